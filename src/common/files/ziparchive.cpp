#include "common/files/ziparchive.h"

#include <QBuffer>

#include <minizip/unzip.h>

#include <algorithm>
#include <cstring>

// The device minizip reads the archive from, and the buffer that holds the
// bytes of an archive given in memory. minizip reads an archive's directory
// and headers a field at a time, a few bytes each: the source reads the
// device ahead in blocks and hands those bytes out, so that a file opened
// unbuffered is not asked once for every field. The archive is the device's
// bytes as far as its size when it was opened.
struct TZipArchive::TSource
{
    // Bytes read ahead of minizip in one read of the device.
    static constexpr qint64 KBlockBytes = 64 * 1024;

    QIODevice* Device = nullptr;
    QBuffer Buffer;
    qint64 Size = 0;
    // minizip's place in the archive.
    qint64 Pos = 0;
    // The bytes read ahead, from BlockStart on.
    QByteArray Block;
    qint64 BlockStart = 0;
    bool Failed = false;

    // Up to ACount bytes from Pos into AData; the count given.
    qint64 Read(char* AData, qint64 ACount)
    {
        qint64 Done = 0;
        ACount = std::min(ACount, Size - Pos);
        while (Done < ACount) {
            const qint64 InBlock = Pos - BlockStart;
            if (InBlock >= 0 && InBlock < Block.size()) {
                const qint64 Step = std::min(ACount - Done, Block.size() - InBlock);
                std::memcpy(AData + Done, Block.constData() + InBlock, size_t(Step));
                Done += Step;
                Pos += Step;
                continue;
            }
            // What is larger than a block goes straight where it is asked for.
            if (ACount - Done >= KBlockBytes) {
                if (!Device->seek(Pos)) {
                    Failed = true;
                    break;
                }
                const qint64 Got = Device->read(AData + Done, ACount - Done);
                if (Got <= 0) {
                    Failed = Got < 0;
                    break;
                }
                Done += Got;
                Pos += Got;
                continue;
            }
            // A read just before the bytes held takes the block that ends
            // with it (minizip looks for the end records backwards from the
            // archive's end, a kilobyte at a time): such a search reads each
            // byte once. Any other read takes the block that starts with it.
            qint64 Start = Pos;
            if (Pos < BlockStart && !Block.isEmpty())
                Start = std::max<qint64>(0, Pos + (ACount - Done) - KBlockBytes);
            if (!Device->seek(Start)) {
                Failed = true;
                break;
            }
            Block.resize(qsizetype(std::min(KBlockBytes, Size - Start)));
            const qint64 Got = Device->read(Block.data(), Block.size());
            Block.resize(qsizetype(std::max<qint64>(Got, 0)));
            BlockStart = Start;
            // Bytes gone since the archive was opened end it there.
            if (Got <= Pos - Start) {
                Failed = Got < 0;
                break;
            }
        }
        return Done;
    }
};

namespace {

// minizip's access to the archive: every call goes to the source that
// minizip's "open" hands out, which is the one the archive was given.
voidpf ZCALLBACK OpenSource(voidpf AOpaque, const void*, int)
{
    return AOpaque;
}

uLong ZCALLBACK ReadSource(voidpf, voidpf AStream, void* ABuffer, uLong ASize)
{
    return uLong(static_cast<TZipArchive::TSource*>(AStream)->Read(static_cast<char*>(ABuffer), qint64(ASize)));
}

uLong ZCALLBACK WriteSource(voidpf, voidpf, const void*, uLong)
{
    return 0;
}

ZPOS64_T ZCALLBACK TellSource(voidpf, voidpf AStream)
{
    return ZPOS64_T(static_cast<TZipArchive::TSource*>(AStream)->Pos);
}

// A position outside the archive's bytes (an offset of a damaged directory)
// fails here, as the end of the bytes would.
long ZCALLBACK SeekSource(voidpf, voidpf AStream, ZPOS64_T AOffset, int AOrigin)
{
    auto* Source = static_cast<TZipArchive::TSource*>(AStream);
    qint64 Base = 0;
    if (AOrigin == ZLIB_FILEFUNC_SEEK_CUR)
        Base = Source->Pos;
    else if (AOrigin == ZLIB_FILEFUNC_SEEK_END)
        Base = Source->Size;
    else if (AOrigin != ZLIB_FILEFUNC_SEEK_SET)
        return -1;
    if (Base < 0 || Base > Source->Size || AOffset > ZPOS64_T(Source->Size - Base))
        return -1;
    Source->Pos = Base + qint64(AOffset);
    return 0;
}

// The device belongs to the archive's owner (or to the archive): minizip's
// close leaves it open.
int ZCALLBACK CloseSource(voidpf, voidpf)
{
    return 0;
}

int ZCALLBACK SourceError(voidpf, voidpf AStream)
{
    return static_cast<TZipArchive::TSource*>(AStream)->Failed ? 1 : 0;
}

// The most bytes asked of minizip in one read (its count is an unsigned int).
constexpr qint64 KPieceBytes = qint64(1) << 24;

} // namespace

TZipArchive::TZipArchive(QIODevice& ADevice, qint64 AMaxDirectorySize) : FSource(std::make_unique<TSource>())
{
    FSource->Device = &ADevice;
    Open(AMaxDirectorySize);
}

TZipArchive::TZipArchive(const QByteArray& ABytes, qint64 AMaxDirectorySize) : FSource(std::make_unique<TSource>())
{
    FSource->Buffer.setData(ABytes);
    if (FSource->Buffer.open(QIODevice::ReadOnly))
        FSource->Device = &FSource->Buffer;
    Open(AMaxDirectorySize);
}

TZipArchive::~TZipArchive()
{
    if (FZip)
        unzClose(FZip);
}

void TZipArchive::Open(qint64 AMaxDirectorySize)
{
    if (!FSource->Device || !FSource->Device->isOpen() || FSource->Device->isSequential())
        return;
    FSource->Size = FSource->Device->size();
    zlib_filefunc64_def Access{OpenSource, ReadSource,  WriteSource, TellSource,
                               SeekSource, CloseSource, SourceError, FSource.get()};
    // The name is not used: "open" hands out the device.
    FZip = unzOpen2_64("", &Access);
    if (FZip && !CountDirectory(AMaxDirectorySize)) {
        unzClose(FZip);
        FZip = nullptr;
        FDirectoryTooLarge = true;
        FDirectorySize = 0;
    }
}

bool TZipArchive::CountDirectory(qint64 AMaxDirectorySize)
{
    // It fails only for an archive that is not open.
    unz_global_info64 Global{};
    unzGetGlobalInfo64(FZip, &Global);
    FDirectorySize = EndRecordSize + qint64(Global.size_comment);
    if (FDirectorySize > AMaxDirectorySize)
        return false;
    // The entries the end record claims need their records at least: an
    // archive that claims more than fit is refused before any is read.
    if (Global.number_entry > quint64(AMaxDirectorySize - FDirectorySize) / DirectoryRecordSize)
        return false;
    // Each step to the next record reads that record only: the records
    // before it are counted by where it starts, and the walk ends as soon
    // as they are more than the bound.
    const qint64 Head = FDirectorySize;
    int Status = unzGoToFirstFile(FZip);
    if (Status != UNZ_OK)
        return true; // nothing is listed
    const ZPOS64_T First = unzGetOffset64(FZip);
    ZPOS64_T Current = First;
    while (Status == UNZ_OK) {
        Current = unzGetOffset64(FZip);
        FDirectorySize = Head + qint64(Current - First);
        if (FDirectorySize > AMaxDirectorySize)
            return false;
        Status = unzGoToNextFile(FZip);
    }
    // The last record listed counts too: the last of the directory, or the
    // one before a record that cannot be read (and is not listed).
    if (Status != UNZ_END_OF_LIST_OF_FILE && unzSetOffset64(FZip, Current) != UNZ_OK)
        return true;
    unz_file_info64 Last{};
    if (unzGetCurrentFileInfo64(FZip, &Last, nullptr, 0, nullptr, 0, nullptr, 0) == UNZ_OK)
        FDirectorySize += DirectoryRecordSize + qint64(Last.size_filename) + qint64(Last.size_file_extra) +
                          qint64(Last.size_file_comment);
    return FDirectorySize <= AMaxDirectorySize;
}

bool TZipArchive::TakeCurrent(TEntry& AEntry)
{
    unz_file_info64 Info{};
    if (unzGetCurrentFileInfo64(FZip, &Info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        return false;
    // A name is at most 65535 bytes (its length is 16 bits).
    QByteArray Name(qsizetype(Info.size_filename), '\0');
    if (!Name.isEmpty() &&
        unzGetCurrentFileInfo64(FZip, nullptr, Name.data(), uLong(Name.size()), nullptr, 0, nullptr, 0) != UNZ_OK)
        return false;
    unz64_file_pos Position{};
    if (unzGetFilePos64(FZip, &Position) != UNZ_OK)
        return false;
    AEntry = TEntry();
    AEntry.Name = QString::fromUtf8(Name);
    AEntry.Size = Info.uncompressed_size;
    AEntry.StoredSize = Info.compressed_size;
    AEntry.Method = int(Info.compression_method);
    AEntry.Encrypted = Info.flag & 1;
    AEntry.SizesAfterData = Info.flag & 8;
    AEntry.Crc = quint32(Info.crc);
    AEntry.DosDateTime = quint32(Info.dosDate);
    AEntry.FDirectoryOffset = Position.pos_in_zip_directory;
    AEntry.FNumber = Position.num_of_file;
    return true;
}

QList<TZipArchive::TEntry> TZipArchive::Entries()
{
    QList<TEntry> Result;
    VisitEntries([&Result](const TEntry& AEntry) {
        Result.append(AEntry);
        return true;
    });
    return Result;
}

void TZipArchive::VisitEntries(const std::function<bool(const TEntry&)>& AVisit)
{
    if (!FZip)
        return;
    for (int Status = unzGoToFirstFile(FZip); Status == UNZ_OK; Status = unzGoToNextFile(FZip)) {
        TEntry Entry;
        if (TakeCurrent(Entry) && !AVisit(Entry))
            return;
    }
}

std::optional<TZipArchive::TEntry> TZipArchive::Find(const QString& AName)
{
    TEntry Entry;
    // 1: names are compared with their case.
    if (!FZip || unzLocateFile(FZip, AName.toUtf8().constData(), 1) != UNZ_OK || !TakeCurrent(Entry))
        return std::nullopt;
    return Entry;
}

TZipArchive::TStatus TZipArchive::Read(const TEntry& AEntry, qint64 AMaxBytes, QByteArray& AData)
{
    return ReadEntry(AEntry, false, AMaxBytes, AData);
}

TZipArchive::TStatus TZipArchive::ReadStored(const TEntry& AEntry, qint64 AMaxBytes, QByteArray& AData)
{
    return ReadEntry(AEntry, true, AMaxBytes, AData);
}

TZipArchive::TStatus TZipArchive::ReadEntry(const TEntry& AEntry, bool ARaw, qint64 AMaxBytes, QByteArray& AData)
{
    AData.clear();
    const quint64 Size = ARaw ? AEntry.StoredSize : AEntry.Size;
    if (Size > quint64(std::max<qint64>(AMaxBytes, 0)))
        return TStatus::TooLarge;
    if (!FZip || (!ARaw && AEntry.Encrypted))
        return TStatus::Damaged;
    unz64_file_pos Position{AEntry.FDirectoryOffset, AEntry.FNumber};
    if (unzGoToFilePos64(FZip, &Position) != UNZ_OK ||
        unzOpenCurrentFile2(FZip, nullptr, nullptr, ARaw ? 1 : 0) != UNZ_OK)
        return TStatus::Damaged;
    // minizip never hands out more than the directory's size of an entry:
    // the buffer of that size (within the limit) is filled, or the entry is
    // cut short.
    QByteArray Data(qsizetype(Size), Qt::Uninitialized);
    qint64 Done = 0;
    while (Done < qint64(Size)) {
        const int Got =
            unzReadCurrentFile(FZip, Data.data() + Done, unsigned(std::min<qint64>(qint64(Size) - Done, KPieceBytes)));
        if (Got <= 0)
            break;
        Done += Got;
    }
    // Closing checks the checksum of an inflated entry read whole.
    const int Closed = unzCloseCurrentFile(FZip);
    if (Done != qint64(Size) || (!ARaw && Closed != UNZ_OK))
        return TStatus::Damaged;
    AData = Data;
    return TStatus::Read;
}
