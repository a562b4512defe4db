#include "card/files/sefbinaryfile.h"

#include "card/files/cardfilemessages.h"
#include "card/files/records/datastructbinarywriter.h"
#include "common/buffers/bufferfactory.h"
#include "common/core/ledexception.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

SEFBinaryFile::SEFBinaryFile(const TMonitorInfo* AMonitor, const QString& APath)
    : BinaryFileBase("SEF"), FMonitor(AMonitor), FPath(APath)
{
    const QFileInfo Info(APath);
    if (!Info.isFile())
        throw ELedException(CardFileMessages::ScanFileUnreadable(QDir::toNativeSeparators(APath)));
    if (Info.size() < HeaderLength || Info.size() > BufferFactory::GetMaxBufferLength())
        throw ELedException(CardFileMessages::ScanFileSize(QDir::toNativeSeparators(APath), Info.size(),
                                                           qMax<qint64>(HeaderLength, qMin<qint64>(Info.size(),
                                                                    BufferFactory::GetMaxBufferLength()))));
    SetBodyLength(qint32(Info.size() - HeaderLength));
}

void SEFBinaryFile::WriteBody(IBuffer& ABuffer)
{
    QFile File(FPath);
    if (!File.open(QIODevice::ReadOnly))
        throw ELedException(CardFileMessages::ScanFileUnreadable(QDir::toNativeSeparators(FPath)));
    const QByteArray Bytes = File.readAll();
    if (Bytes.size() != qint64(BodyLength()) + HeaderLength)
        throw ELedException(CardFileMessages::ScanFileSize(QDir::toNativeSeparators(FPath), Bytes.size(),
                                                           qint64(BodyLength()) + HeaderLength));
    DataStructBinaryWriter::WriteBytes(ABuffer, Bytes.mid(HeaderLength));
}

void SEFBinaryFile::ReadBody(IBuffer&) {}
