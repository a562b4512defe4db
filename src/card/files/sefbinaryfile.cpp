/*
 * Reads a scan setting's .SEF file whole in the constructor, so any read or size error is raised
 * there. The body length is set from the file's size, and WriteBody only copies bytes already
 * held.
 */
#include "card/files/sefbinaryfile.h"

#include "card/files/cardfilemessages.h"
#include "card/files/records/datastructbinarywriter.h"
#include "common/buffers/bufferfactory.h"
#include "common/core/ledexception.h"
#include "common/files/boundedread.h"
#include "common/files/regularfilereader.h"

#include <QDir>
#include <QFile>

SEFBinaryFile::SEFBinaryFile(const TMonitorInfo* AMonitor, const QString& APath)
    : BinaryFileBase("SEF"), FMonitor(AMonitor), FPath(APath)
{
    const QString Shown = QDir::toNativeSeparators(APath);
    // Only a regular file is opened: a named pipe in its place would hold
    // the build until something wrote to it, a device never ends.
    QFile File;
    if (!TRegularFileReader::Open(APath, TRegularFileReader::KNoLimit, File).IsRead())
        throw ELedException(CardFileMessages::ScanFileUnreadable(Shown));
    const qint64 Size = File.size();
    // A file that is too small or too large raises an error. The expected size it reports is the
    // file's size clamped to the range from 10 to the maximum buffer length, so a 4-byte file
    // reports 10.
    if (Size < HeaderLength || Size > BufferFactory::GetMaxBufferLength())
        throw ELedException(CardFileMessages::ScanFileSize(
            Shown, Size, qMax<qint64>(HeaderLength, qMin<qint64>(Size, BufferFactory::GetMaxBufferLength()))));
    FBytes = TBoundedRead::ReadAtMost(File, Size);
    // A read that returns fewer bytes than size() reported raises an error with the count actually
    // read.
    if (FBytes.size() != Size)
        throw ELedException(CardFileMessages::ScanFileSize(Shown, FBytes.size(), Size));
    // The body is the file less its 10-byte header; a 138-byte file gives a 128-byte body.
    SetBodyLength(qint32(Size - HeaderLength));
}

void SEFBinaryFile::WriteBody(IBuffer& ABuffer)
{
    DataStructBinaryWriter::WriteBytes(ABuffer, FBytes.mid(HeaderLength));
}

void SEFBinaryFile::ReadBody(IBuffer&) {}
