/*
 * Base of the card's binary files. Each file is a header (three tag bytes, a byte 1, the total
 * length in 32 bits, 16 zero bits) followed by a body that a derived class writes. Build sizes one
 * uninitialized storage from the announced body length, writes header and body through a
 * little-endian buffer, and refuses any other resulting size. While a build runs, the buffer and
 * storage pointers let word writes go straight to memory, and FWordRanges records each dot-word
 * stretch so that WithOtherWordOrder can turn them afterwards. Placeholders are 32-bit values,
 * later patched with the position the buffer has reached.
 */
#include "card/files/binaryfilebase.h"

#include "card/files/cardfilemessages.h"
#include "card/files/records/datastructbinarywriter.h"
#include "card/matrix/binary/dynamicbinarymatrixinfo.h"
#include "common/buffers/bufferfactory.h"
#include "common/buffers/bytearraybuffer.h"
#include "common/buffers/defaultbufferallocator.h"
#include "common/buffers/ibuffer.h"
#include "common/core/ledexception.h"
#include "common/files/safefilewriter.h"

#include <QDir>
#include <QFileInfo>
#include <QSysInfo>

#include <algorithm>
#ifdef __linux__
#include <sys/mman.h>
#endif
#include <utility>

namespace {

// Turns every 16-bit word of AWords (ABytes bytes, even) the other way round.
void SwapWordBytes(char* AWords, qsizetype ABytes)
{
    // An odd trailing byte is left as it is; with 5 bytes, only the pairs 0-1 and 2-3 are turned.
    for (qsizetype I = 0; I + 1 < ABytes; I += 2)
        std::swap(AWords[I], AWords[I + 1]);
}

// Asks the kernel to back the whole 2 MiB stretches of a large, not yet
// touched buffer with large pages: a file of tens of megabytes is then
// mapped in a few dozen faults instead of thousands.
void AdviseLargePages(char* AData, qsizetype ALength)
{
#ifdef __linux__
    constexpr quintptr Large = 2 * 1024 * 1024;
    // Buffers under 8 MiB are skipped. Otherwise the range is shrunk inward to 2 MiB boundaries:
    // data at 1 MiB with a length of 10 MiB gives the range from 2 MiB to 10 MiB.
    if (ALength < qsizetype(4 * Large))
        return;
    const quintptr Begin = (quintptr(AData) + Large - 1) & ~(Large - 1);
    const quintptr End = (quintptr(AData) + quintptr(ALength)) & ~(Large - 1);
    if (End > Begin)
        madvise(reinterpret_cast<void*>(Begin), End - Begin, MADV_HUGEPAGE);
#else
    Q_UNUSED(AData);
    Q_UNUSED(ALength);
#endif
}

} // namespace

BinaryFileBase::BinaryFileBase(const char* ATag) : FTag(ATag) {}

BinaryFileBase::~BinaryFileBase() = default;

std::unique_ptr<IBuffer> BinaryFileBase::Build(const TBinaryFileBuildOptions& AOptions)
{
    // The options and word ranges belong to this build only; ranges from an earlier build are
    // dropped.
    FOptions = AOptions;
    FWordRanges.clear();
    const std::shared_ptr<QByteArray> Storage = NewStorage();
    std::unique_ptr<IBuffer> Buffer = BufferOver(Storage);
    FBuildBuffer = Buffer.get();
    FBuildStorage = Storage.get();
    // Clears the build pointers on every exit, exceptions included, so that later word writes to
    // other buffers take the general path.
    struct TBuildEnd
    {
        BinaryFileBase* File;
        ~TBuildEnd()
        {
            File->FBuildBuffer = nullptr;
            File->FBuildStorage = nullptr;
        }
    } BuildEnd{this};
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
    std::unique_ptr<IBuffer> Buffer = Build(AOptions);
    // The buffer's storage, cut to the file: handed out without a copy.
    QByteArray Bytes = Buffer->GetArray();
    const int Size = Buffer->Size();
    Buffer.reset();
    // The storage may be a larger size class than the file, so it is cut to the written size.
    Bytes.truncate(Size);
    return Bytes;
}

QByteArray BinaryFileBase::WithOtherWordOrder(const QByteArray& ABuilt, const TWordRanges& ARanges)
{
    QByteArray Other = ABuilt;
    char* Bytes = Other.data(); // detaches: ABuilt stays as it is
    // A range that falls outside the bytes is skipped rather than turned.
    for (const auto& [Start, Length] : ARanges)
        if (Start >= 0 && Start + Length <= Other.size())
            SwapWordBytes(Bytes + Start, Length);
    return Other;
}

void BinaryFileBase::TurnWords(IBuffer& ABuffer, qsizetype AStart, qsizetype ALength) const
{
    // A request outside the buffer's size does nothing.
    if (AStart < 0 || ALength < 0 || AStart + ALength > ABuffer.Size())
        return;
    // During a build, the storage behind the buffer is turned directly in memory.
    if (&ABuffer == FBuildBuffer && FBuildStorage) {
        SwapWordBytes(FBuildStorage->data() + AStart, ALength);
        return;
    }
    // Any other buffer is turned pair by pair through its interface. Its position and size are
    // saved and restored, so the buffer is left where it was.
    for (qsizetype I = AStart; I + 1 < AStart + ALength; I += 2) {
        const quint8 First = ABuffer.GetByteAt(int(I));
        const quint8 Second = ABuffer.GetByteAt(int(I + 1));
        const int Here = ABuffer.Position();
        const int Size = ABuffer.Size();
        ABuffer.SetPosition(int(I));
        ABuffer.PutByte(Second);
        ABuffer.PutByte(First);
        ABuffer.SetSize(Size);
        ABuffer.SetPosition(Here);
    }
}

void BinaryFileBase::LoadFromBuffer(IBuffer& ABuffer)
{
    SeekBody(ABuffer);
    ReadBody(ABuffer);
}

void BinaryFileBase::LoadFromBytes(const QByteArray& ABytes)
{
    // A reply longer than the file's announced size is refused before any buffer is made.
    const qint64 Capacity = qint64(FBodyLength) + HeaderLength;
    if (ABytes.size() > Capacity)
        throw ELedException(CardFileMessages::ReplyTooLong(ABytes.size(), Capacity));
    std::unique_ptr<IBuffer> Buffer = AllocateBuffer();
    Buffer->PutBytes(ABytes, 0, int(ABytes.size()), false);
    Buffer->Flip();
    SeekBody(*Buffer);
    ReadBody(*Buffer);
}

std::shared_ptr<QByteArray> BinaryFileBase::NewStorage() const
{
    const qint64 Size = qint64(FBodyLength) + HeaderLength;
    // A negative body length, or a total above the factory maximum, is refused before anything is
    // allocated.
    if (FBodyLength < 0 || Size > BufferFactory::GetMaxBufferLength())
        throw ELedException(CardFileMessages::BufferTooLarge(Size, BufferFactory::GetMaxBufferLength()));
    // The allocator's size classes, so that a small body that runs past its
    // length is still caught by Build's length check, which names the file.
    const auto& Classes = DefaultBufferAllocator::SizeClasses;
    // The size rounds up to the smallest size class at least as large, which needs the classes to
    // be in ascending order. A size above the largest class is used as it is.
    const qint64 Capacity = Size <= Classes.back() ? *std::lower_bound(Classes.begin(), Classes.end(), int(Size)) : Size;
    // Not zero-filled: a build writes every byte it announces (Build checks
    // the length, and only patches, which restore the length, write twice).
    auto Storage = std::make_shared<QByteArray>(qsizetype(Capacity), Qt::Uninitialized);
    AdviseLargePages(Storage->data(), Storage->size());
    return Storage;
}

std::unique_ptr<IBuffer> BinaryFileBase::BufferOver(std::shared_ptr<QByteArray> AStorage)
{
    const int Capacity = int(AStorage->size());
    std::unique_ptr<IBuffer> Buffer = std::make_unique<ByteArrayBuffer>(std::move(AStorage), 0, Capacity);
    // Every field is written little-endian; only dot words can be switched to big-endian, through
    // the build option.
    Buffer->SetBigEndian(false);
    return Buffer;
}

std::unique_ptr<IBuffer> BinaryFileBase::AllocateBuffer() const
{
    return BufferOver(NewStorage());
}

void BinaryFileBase::SeekBody(IBuffer& ABuffer)
{
    ABuffer.SetPosition(HeaderLength);
}

void BinaryFileBase::WriteHeader(IBuffer& ABuffer) const
{
    // The tag is padded with zero bytes or cut to three bytes, so "ACF" writes exactly its three
    // letters.
    for (int I = 0; I < 3; ++I)
        ABuffer.PutByte(I < FTag.size() ? quint8(FTag.at(I)) : 0);
    ABuffer.PutByte(1);
    // The total length, header included, is the value Build checks the written size against.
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
    // A placeholder at 20, patched while the buffer stands at 96, gets 96. Position and size are
    // saved and restored, so a patch behind the end leaves the file's length unchanged.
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
    const qsizetype Length = qsizetype(AWords.size() * 2);
    const int Start = ABuffer.Position();
    const bool Big = FOptions.BigEndianWords;
    // The fast path needs the build buffer and a little-endian host, whose quint16 memory is
    // already in the file's byte order.
    if (&ABuffer == FBuildBuffer && FBuildStorage && QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
        // The words' own memory is their little-endian bytes: copied straight
        // into the file, then turned in place when the card wants them
        // big-endian.
        ABuffer.PutBytes(QByteArray::fromRawData(reinterpret_cast<const char*>(AWords.data()), Length), 0,
                         int(Length), false);
        if (Big)
            TurnWords(ABuffer, Start, Length);
    } else {
        // Otherwise each word is split into bytes by hand: 0x1234 becomes 34 12, or 12 34 when
        // big-endian.
        QByteArray Bytes(Length, Qt::Uninitialized);
        char* Out = Bytes.data();
        for (quint16 Word : AWords) {
            const char Low = char(Word & 0xFF);
            const char High = char(Word >> 8);
            *Out++ = Big ? High : Low;
            *Out++ = Big ? Low : High;
        }
        ABuffer.PutBytes(Bytes, 0, int(Bytes.size()), false);
    }
    // Only stretches of the build buffer are recorded, because only there are their positions file
    // offsets that WithOtherWordOrder can use.
    if (&ABuffer == FBuildBuffer)
        FWordRanges.push_back({qsizetype(Start), Length});
}

void BinaryFileBase::WriteWordLists(IBuffer& ABuffer, const TDotWordLists& ALists) const
{
    for (const TDotWords& Words : ALists)
        WriteWords(ABuffer, Words);
}

void BinaryFileBase::WriteWordListsWithOffsets(IBuffer& ABuffer, const QList<int>& APlaceholders,
                                               const TShowParaExList* AExtras, const TDotWordLists& ALists) const
{
    // Placeholders, extras and word lists must pair up one to one; otherwise the build throws a
    // message naming both counts.
    RequireSameCount(APlaceholders.size(), "Offsets", qsizetype(ALists.size()), "DotWords");
    if (AExtras)
        RequireSameCount(AExtras->size(), "ShowParaEx", qsizetype(ALists.size()), "DotWords");
    for (size_t I = 0; I < ALists.size(); ++I) {
        // Each placeholder gets the position where its list's words start.
        PatchOffset(ABuffer, APlaceholders.at(qsizetype(I)));
        WriteWords(ABuffer, ALists[I]);
        if (AExtras)
            DataStructBinaryWriter::WriteShowParaEx(ABuffer, AExtras->at(qsizetype(I)));
    }
}

void BinaryFileBase::WriteDynamicTables(IBuffer& ABuffer, const DynamicBinaryMatrixInfo& AInfo, int AElementTableAt,
                                        int AIconTableAt) const
{
    // Every count is checked before any table is written, so a mismatch throws before these tables
    // add any bytes.
    RequireSameCount(AInfo.ElementRecords.size(), "ElementRecords", AInfo.LocusLists.size(), "LocusLists");
    RequireSameCount(AInfo.IconRecords.size(), "IconRecords", qsizetype(AInfo.IconDots.size()), "IconDots");
    for (qsizetype K = 0; K < AInfo.ElementRecords.size(); ++K)
        RequireSameCount(AInfo.ElementRecords.at(K).StepCount, "StepCount", AInfo.LocusLists.at(K).size(),
                         "LocusLists");
    // Each element record's start is kept, so that its locus steps can be pointed at once the icon
    // records are written.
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
    // The first four bytes of each element record are patched to the offset of its locus steps,
    // which follow all the icon records.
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
    // Counts are stored as signed 16 bits: 32767 is the largest allowed, and 32768 throws.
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
    // A missing folder is reported before the file is built.
    if (!Info.absoluteDir().exists())
        throw ELedException(CardFileMessages::FolderMissing(QDir::toNativeSeparators(Info.absolutePath())));
    const QByteArray Bytes = AFile.BuildBytes(AOptions);
    try {
        TSafeFileWriter::WriteFile(APath, Bytes);
    } catch (const EFileWriteError&) {
        throw ELedException(CardFileMessages::WriteFailed(QDir::toNativeSeparators(APath)));
    }
}
