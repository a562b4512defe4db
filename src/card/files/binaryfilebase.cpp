#include "card/files/binaryfilebase.h"

#include "card/files/cardfilemessages.h"
#include "card/files/datastructbinarywriter.h"
#include "card/matrix/dynamicbinarymatrixinfo.h"
#include "common/bufferfactory.h"
#include "common/ibuffer.h"
#include "common/ledexception.h"
#include "common/safefilewriter.h"

#include <QDir>
#include <QFileInfo>

BinaryFileBase::BinaryFileBase(const char* ATag) : FTag(ATag) {}

BinaryFileBase::~BinaryFileBase() = default;

std::unique_ptr<IBuffer> BinaryFileBase::Build(const TBinaryFileBuildOptions& AOptions)
{
    FOptions = AOptions;
    std::unique_ptr<IBuffer> Buffer = AllocateBuffer();
    WriteHeader(*Buffer);
    WriteBody(*Buffer);
    // The card reads the file by its header's length and offsets: a body of
    // another length would make it read past the data or miss some.
    const qint64 Announced = qint64(FBodyLength) + HeaderLength;
    if (Buffer->Size() != Announced)
        throw ELedException(CardFileMessages::LengthMismatch(QString::fromLatin1(FTag), Buffer->Size(), Announced));
    return Buffer;
}

QByteArray BinaryFileBase::BuildBytes(const TBinaryFileBuildOptions& AOptions)
{
    const std::unique_ptr<IBuffer> Buffer = Build(AOptions);
    return Buffer->GetArray().left(Buffer->Size());
}

void BinaryFileBase::LoadFromBuffer(IBuffer& ABuffer)
{
    SeekBody(ABuffer);
    ReadBody(ABuffer);
}

void BinaryFileBase::LoadFromBytes(const QByteArray& ABytes)
{
    const qint64 Capacity = qint64(FBodyLength) + HeaderLength;
    if (ABytes.size() > Capacity)
        throw ELedException(CardFileMessages::ReplyTooLong(ABytes.size(), Capacity));
    std::unique_ptr<IBuffer> Buffer = AllocateBuffer();
    Buffer->PutBytes(ABytes, 0, int(ABytes.size()), false);
    Buffer->Flip();
    SeekBody(*Buffer);
    ReadBody(*Buffer);
}

std::unique_ptr<IBuffer> BinaryFileBase::AllocateBuffer() const
{
    const qint64 Size = qint64(FBodyLength) + HeaderLength;
    if (FBodyLength < 0 || Size > BufferFactory::GetMaxBufferLength())
        throw ELedException(CardFileMessages::BufferTooLarge(Size, BufferFactory::GetMaxBufferLength()));
    std::unique_ptr<IBuffer> Buffer = BufferFactory::Allocate(int(Size));
    Buffer->SetBigEndian(false);
    return Buffer;
}

void BinaryFileBase::SeekBody(IBuffer& ABuffer)
{
    ABuffer.SetPosition(HeaderLength);
}

void BinaryFileBase::WriteHeader(IBuffer& ABuffer) const
{
    for (int I = 0; I < 3; ++I)
        ABuffer.PutByte(I < FTag.size() ? quint8(FTag.at(I)) : 0);
    ABuffer.PutByte(1);
    ABuffer.PutInt32(FBodyLength + HeaderLength);
    ABuffer.PutInt16(0);
}

int BinaryFileBase::WritePlaceholder(IBuffer& ABuffer, qint32 AValue)
{
    const int At = ABuffer.Position();
    ABuffer.PutInt32(AValue);
    return At;
}

void BinaryFileBase::PatchOffset(IBuffer& ABuffer, int APlaceholder)
{
    const int Here = ABuffer.Position();
    const int Size = ABuffer.Size();
    ABuffer.SetPosition(APlaceholder);
    ABuffer.PutInt32(Here);
    ABuffer.SetSize(Size);
    ABuffer.SetPosition(Here);
}

void BinaryFileBase::WriteWords(IBuffer& ABuffer, const TDotWords& AWords) const
{
    if (AWords.empty())
        return;
    // One copy of all the words in the file's order, written at once.
    QByteArray Bytes(qsizetype(AWords.size() * 2), Qt::Uninitialized);
    char* Out = Bytes.data();
    const bool Big = FOptions.BigEndianWords;
    for (quint16 Word : AWords) {
        const char Low = char(Word & 0xFF);
        const char High = char(Word >> 8);
        *Out++ = Big ? High : Low;
        *Out++ = Big ? Low : High;
    }
    ABuffer.PutBytes(Bytes, 0, int(Bytes.size()), false);
}

void BinaryFileBase::WriteWordLists(IBuffer& ABuffer, const TDotWordLists& ALists) const
{
    for (const TDotWords& Words : ALists)
        WriteWords(ABuffer, Words);
}

void BinaryFileBase::WriteWordListsWithOffsets(IBuffer& ABuffer, const QList<int>& APlaceholders,
                                               const TShowParaExList* AExtras, const TDotWordLists& ALists) const
{
    RequireSameCount(APlaceholders.size(), "Offsets", qsizetype(ALists.size()), "DotWords");
    if (AExtras)
        RequireSameCount(AExtras->size(), "ShowParaEx", qsizetype(ALists.size()), "DotWords");
    for (size_t I = 0; I < ALists.size(); ++I) {
        PatchOffset(ABuffer, APlaceholders.at(qsizetype(I)));
        WriteWords(ABuffer, ALists[I]);
        if (AExtras)
            DataStructBinaryWriter::WriteShowParaEx(ABuffer, AExtras->at(qsizetype(I)));
    }
}

void BinaryFileBase::WriteDynamicTables(IBuffer& ABuffer, const DynamicBinaryMatrixInfo& AInfo, int AElementTableAt,
                                        int AIconTableAt) const
{
    RequireSameCount(AInfo.ElementRecords.size(), "ElementRecords", AInfo.LocusLists.size(), "LocusLists");
    RequireSameCount(AInfo.IconRecords.size(), "IconRecords", qsizetype(AInfo.IconDots.size()), "IconDots");
    for (qsizetype K = 0; K < AInfo.ElementRecords.size(); ++K)
        RequireSameCount(AInfo.ElementRecords.at(K).StepCount, "StepCount", AInfo.LocusLists.at(K).size(),
                         "LocusLists");
    PatchOffset(ABuffer, AElementTableAt);
    QList<int> ElementStarts;
    for (const ELEMENTPARADCB& Element : AInfo.ElementRecords) {
        ElementStarts.append(ABuffer.Position());
        DataStructBinaryWriter::WriteElement(ABuffer, Element);
    }
    PatchOffset(ABuffer, AIconTableAt);
    QList<int> IconStarts;
    for (const ICOPARADCB& Icon : AInfo.IconRecords) {
        IconStarts.append(ABuffer.Position());
        DataStructBinaryWriter::WriteIcon(ABuffer, Icon);
    }
    for (qsizetype K = 0; K < ElementStarts.size(); ++K) {
        PatchOffset(ABuffer, ElementStarts.at(K));
        for (const LOCUSPARADCB& Step : AInfo.LocusLists.at(K))
            DataStructBinaryWriter::WriteLocus(ABuffer, Step);
    }
    // The icons' dot words, each pointed at by its icon record.
    WriteWordListsWithOffsets(ABuffer, IconStarts, nullptr, AInfo.IconDots);
}

void BinaryFileBase::RequireSameCount(qsizetype ARecordCount, const char* ARecords, qsizetype ADataCount,
                                      const char* AData) const
{
    if (ARecordCount != ADataCount)
        throw ELedException(CardFileMessages::ListsDiffer(QString::fromLatin1(FTag), QString::fromLatin1(ARecords),
                                                          ARecordCount, QString::fromLatin1(AData), ADataCount));
}

qint16 BinaryFileBase::TableCount(qsizetype ACount, const char* ATable) const
{
    constexpr qsizetype Maximum = 0x7FFF;
    if (ACount > Maximum)
        throw ELedException(
            CardFileMessages::CountTooLarge(QString::fromLatin1(FTag), QString::fromLatin1(ATable), ACount, Maximum));
    return qint16(ACount);
}

void BinaryFileBase::RaiseSystemNotImplemented()
{
    throw ELedException(CardFileMessages::SystemNotImplemented());
}

void BinaryFileBase::RaiseNotImplemented()
{
    throw ELedException(CardFileMessages::NotImplemented());
}

void SaveBinaryFile(BinaryFileBase& AFile, const QString& APath, const TBinaryFileBuildOptions& AOptions)
{
    const QFileInfo Info(APath);
    if (!Info.absoluteDir().exists())
        throw ELedException(CardFileMessages::FolderMissing(QDir::toNativeSeparators(Info.absolutePath())));
    const QByteArray Bytes = AFile.BuildBytes(AOptions);
    try {
        TSafeFileWriter::WriteFile(APath, Bytes);
    } catch (const EFileWriteError&) {
        throw ELedException(CardFileMessages::WriteFailed(QDir::toNativeSeparators(APath)));
    }
}
