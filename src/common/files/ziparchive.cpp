#include "common/files/ziparchive.h"

#include <QBuffer>
#include <QFileDevice>

#include <minizip/unzip.h>

#include <algorithm>

// The device minizip reads the archive from, and the buffer that holds the
// bytes of an archive given in memory.
struct TZipArchive::TSource
{
    QIODevice* Device = nullptr;
    QBuffer Buffer;
};

namespace {

// minizip's access to the archive: every call goes to the device that
// minizip's "open" hands out, which is the one the archive was given.
voidpf ZCALLBACK OpenSource(voidpf AOpaque, const void*, int)
{
    return AOpaque;
}

uLong ZCALLBACK ReadSource(voidpf, voidpf AStream, void* ABuffer, uLong ASize)
{
    const qint64 Read = static_cast<QIODevice*>(AStream)->read(static_cast<char*>(ABuffer), qint64(ASize));
    return Read < 0 ? 0 : uLong(Read);
}

uLong ZCALLBACK WriteSource(voidpf, voidpf, const void*, uLong)
{
    return 0;
}

ZPOS64_T ZCALLBACK TellSource(voidpf, voidpf AStream)
{
    return ZPOS64_T(static_cast<QIODevice*>(AStream)->pos());
}

// A position outside the archive's bytes (an offset of a damaged directory)
// fails here, as the end of the bytes would.
long ZCALLBACK SeekSource(voidpf, voidpf AStream, ZPOS64_T AOffset, int AOrigin)
{
    QIODevice* Device = static_cast<QIODevice*>(AStream);
    const qint64 Size = Device->size();
    qint64 Base = 0;
    if (AOrigin == ZLIB_FILEFUNC_SEEK_CUR)
        Base = Device->pos();
    else if (AOrigin == ZLIB_FILEFUNC_SEEK_END)
        Base = Size;
    else if (AOrigin != ZLIB_FILEFUNC_SEEK_SET)
        return -1;
    if (Base < 0 || Base > Size || AOffset > ZPOS64_T(Size - Base))
        return -1;
    return Device->seek(Base + qint64(AOffset)) ? 0 : -1;
}

// The device belongs to the archive's owner (or to the archive): minizip's
// close leaves it open.
int ZCALLBACK CloseSource(voidpf, voidpf)
{
    return 0;
}

int ZCALLBACK SourceError(voidpf, voidpf AStream)
{
    const auto* File = qobject_cast<const QFileDevice*>(static_cast<QIODevice*>(AStream));
    return File && File->error() != QFileDevice::NoError ? 1 : 0;
}

// The most bytes asked of minizip in one read (its count is an unsigned int).
constexpr qint64 KPieceBytes = qint64(1) << 24;

} // namespace

TZipArchive::TZipArchive(QIODevice& ADevice) : FSource(std::make_unique<TSource>())
{
    FSource->Device = &ADevice;
    Open();
}

TZipArchive::TZipArchive(const QByteArray& ABytes) : FSource(std::make_unique<TSource>())
{
    FSource->Buffer.setData(ABytes);
    if (FSource->Buffer.open(QIODevice::ReadOnly))
        FSource->Device = &FSource->Buffer;
    Open();
}

TZipArchive::~TZipArchive()
{
    if (FZip)
        unzClose(FZip);
}

void TZipArchive::Open()
{
    if (!FSource->Device || !FSource->Device->isOpen() || FSource->Device->isSequential())
        return;
    zlib_filefunc64_def Access{OpenSource,   ReadSource,  WriteSource,         TellSource,
                               SeekSource,   CloseSource, SourceError, FSource->Device};
    // The name is not used: "open" hands out the device.
    FZip = unzOpen2_64("", &Access);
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
    if (!FZip)
        return Result;
    for (int Status = unzGoToFirstFile(FZip); Status == UNZ_OK; Status = unzGoToNextFile(FZip)) {
        TEntry Entry;
        if (TakeCurrent(Entry))
            Result.append(Entry);
    }
    return Result;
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
