// Reads the entries of a zip archive through minizip from a device that the
// caller opened (a file opened by TRegularFileReader) or from bytes held in
// memory, never by name: whatever the archive's name held was settled by
// whoever opened or read it, so a named pipe or a device put there is never
// waited on nor read without end. Every read of an entry stays within a
// limit the caller gives, and the archive's directory within a bound it is
// opened with: an archive whose directory is larger (long names, extra
// fields or comments, or more entries than its bytes could hold) is refused
// when it is opened, after reading no more of it than the bound.
//
// Threads: an archive is used from one thread at a time.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QIODevice;

class TZipArchive
{
public:
    // One entry as the archive's directory tells it.
    struct TEntry
    {
        // Its path inside the archive, as stored (read as UTF-8).
        QString Name;
        // Bytes once inflated, and as stored (compressed, and for an
        // encrypted entry with its 12-byte encryption header).
        quint64 Size = 0;
        quint64 StoredSize = 0;
        // The compression method: 0 stored, 8 deflated.
        int Method = 0;
        bool Encrypted = false;
        // Its sizes and checksum follow its data (general purpose flag bit 3).
        bool SizesAfterData = false;
        quint32 Crc = 0;
        // Its time in DOS form (date in the high half).
        quint32 DosDateTime = 0;

    private:
        friend class TZipArchive;
        // Where the entry is told in the directory.
        quint64 FDirectoryOffset = 0;
        quint64 FNumber = 0;
    };

    enum class TStatus {
        Read,
        // More bytes than the limit, as the directory tells it.
        TooLarge,
        // It cannot be read whole, its checksum is wrong, or (Read) it is
        // encrypted or compressed by a method minizip does not know.
        Damaged,
    };

    // Bytes of a directory record without its name, extra field and
    // comment, and of the end record without the archive's comment.
    static constexpr qint64 DirectoryRecordSize = 46;
    static constexpr qint64 EndRecordSize = 22;
    // The largest directory opened unless the caller gives another bound,
    // in bytes: far beyond the directory of any archive the program reads
    // (a workbook of ten thousand pictures has one below 1 MB).
    static constexpr qint64 DefaultMaxDirectorySize = 16 * 1024 * 1024;

    // The archive on ADevice (open for reading, random access), which must
    // outlive it; the device's position is the archive's from now on. Its
    // directory counts at most AMaxDirectorySize bytes (see DirectorySize).
    explicit TZipArchive(QIODevice& ADevice, qint64 AMaxDirectorySize = DefaultMaxDirectorySize);
    // The archive held in ABytes (shared, not copied).
    explicit TZipArchive(const QByteArray& ABytes, qint64 AMaxDirectorySize = DefaultMaxDirectorySize);
    ~TZipArchive();
    TZipArchive(const TZipArchive&) = delete;
    TZipArchive& operator=(const TZipArchive&) = delete;

    // False when the bytes hold no zip archive (no directory found) or its
    // directory is larger than the bound: every other operation then finds
    // nothing.
    bool IsOpen() const { return FZip != nullptr; }
    // The archive was refused because its directory is larger than the bound.
    bool IsDirectoryTooLarge() const { return FDirectoryTooLarge; }
    // The bytes the directory counts: each record with its name, extra field
    // and comment, and the end record with the archive's comment (records
    // past one that cannot be read are not counted, as they are not
    // listed). 0 when the archive is not open.
    qint64 DirectorySize() const { return FDirectorySize; }

    // Every entry, in the directory's order.
    QList<TEntry> Entries();
    // Hands AVisit every entry in the directory's order until it returns
    // false; holds one entry at a time.
    void VisitEntries(const std::function<bool(const TEntry&)>& AVisit);
    // The first entry whose path is AName (case counts); nothing when none is.
    std::optional<TEntry> Find(const QString& AName);

    // AEntry's bytes, inflated and their checksum checked, into AData: at
    // most AMaxBytes of them. AData is empty unless the result is Read.
    TStatus Read(const TEntry& AEntry, qint64 AMaxBytes, QByteArray& AData);
    // AEntry's bytes as stored (still compressed, and encrypted where the
    // entry is), at most AMaxBytes of them; nothing is checked.
    TStatus ReadStored(const TEntry& AEntry, qint64 AMaxBytes, QByteArray& AData);

    // Where minizip's reads of the archive go (the archive's own source
    // file uses it; nothing else needs it).
    struct TSource;

private:
    void Open(qint64 AMaxDirectorySize);
    // Walks the directory counting its bytes into FDirectorySize; false as
    // soon as they are more than AMaxDirectorySize.
    bool CountDirectory(qint64 AMaxDirectorySize);
    // Makes the entry the directory stands on AEntry; false when its
    // information cannot be read.
    bool TakeCurrent(TEntry& AEntry);
    TStatus ReadEntry(const TEntry& AEntry, bool ARaw, qint64 AMaxBytes, QByteArray& AData);

    std::unique_ptr<TSource> FSource;
    void* FZip = nullptr;
    bool FDirectoryTooLarge = false;
    qint64 FDirectorySize = 0;
};
