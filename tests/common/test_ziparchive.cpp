// Reading a zip archive from bytes in memory or from a device opened by the
// caller: entries by their path, each read within a limit and its checksum
// checked; bytes that hold no zip archive give nothing.
#include "common/files/ziparchive.h"

#include "support/largezipdirectory.h"
#include "support/xlsxfixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The bytes of a zip archive of AEntries (path, data), each deflated.
QByteArray ZipBytes(const QList<QPair<QString, QByteArray>>& AEntries)
{
    QTemporaryDir Dir;
    const QString File = Dir.filePath(QStringLiteral("a.zip"));
    if (!XlsxFixture::WriteZip(File, AEntries))
        return {};
    QFile Zip(File);
    return Zip.open(QIODevice::ReadOnly) ? Zip.readAll() : QByteArray();
}

const QByteArray KLarge(1000, 'b');

TEST(ZipArchive, ReadsAnEntryWithinItsLimitFromBytesOrADevice)
{
    const QByteArray Bytes =
        ZipBytes({{QStringLiteral("a.txt"), QByteArray("alpha")}, {QStringLiteral("sub/b.bin"), KLarge}});
    ASSERT_FALSE(Bytes.isEmpty());
    QTemporaryDir Dir;
    QFile File(Dir.filePath(QStringLiteral("b.zip")));
    ASSERT_TRUE(File.open(QIODevice::ReadWrite));
    ASSERT_EQ(File.write(Bytes), Bytes.size());

    TZipArchive FromBytes(Bytes);
    TZipArchive FromDevice(File);
    for (TZipArchive* Zip : {&FromBytes, &FromDevice}) {
        SCOPED_TRACE(Zip == &FromBytes ? "bytes" : "device");
        ASSERT_TRUE(Zip->IsOpen());
        const QList<TZipArchive::TEntry> Entries = Zip->Entries();
        ASSERT_EQ(Entries.size(), 2);
        EXPECT_EQ(Entries.at(0).Name, QStringLiteral("a.txt"));
        EXPECT_EQ(Entries.at(1).Size, quint64(KLarge.size()));
        EXPECT_FALSE(Zip->Find(QStringLiteral("A.TXT"))); // case counts
        EXPECT_FALSE(Zip->Find(QStringLiteral("missing")));

        const std::optional<TZipArchive::TEntry> Large = Zip->Find(QStringLiteral("sub/b.bin"));
        ASSERT_TRUE(Large);
        QByteArray Data = "left over";
        EXPECT_EQ(Zip->Read(*Large, KLarge.size() - 1, Data), TZipArchive::TStatus::TooLarge);
        EXPECT_TRUE(Data.isEmpty());
        EXPECT_EQ(Zip->Read(*Large, KLarge.size(), Data), TZipArchive::TStatus::Read);
        EXPECT_EQ(Data, KLarge);
        // As stored: deflated, far smaller.
        EXPECT_EQ(Zip->ReadStored(*Large, KLarge.size(), Data), TZipArchive::TStatus::Read);
        EXPECT_EQ(Data.size(), qsizetype(Large->StoredSize));
        EXPECT_LT(Data.size(), KLarge.size());
        // The entry read before another one still reads.
        EXPECT_EQ(Zip->Read(Entries.at(0), 5, Data), TZipArchive::TStatus::Read);
        EXPECT_EQ(Data, QByteArray("alpha"));
    }
}

TEST(ZipArchive, GivesNothingOfBytesThatAreNoArchiveAndRefusesADamagedEntry)
{
    for (const QByteArray& Bytes : {QByteArray(), QByteArray("PK\x03\x04 not a zip"), QByteArray(70000, 'z')}) {
        TZipArchive Zip(Bytes);
        EXPECT_FALSE(Zip.IsOpen());
        EXPECT_TRUE(Zip.Entries().isEmpty());
        EXPECT_FALSE(Zip.Find(QStringLiteral("a.txt")));
    }
    // A byte of the stored data changed: the entry inflates to other bytes,
    // which the checksum tells.
    const QByteArray Text = "The quick brown fox jumps over the lazy dog.";
    QByteArray Bytes = ZipBytes({{QStringLiteral("a.txt"), Text}});
    // Within the data, which follows the local header (30 bytes and the name).
    const qsizetype Data = 30 + qsizetype(qstrlen("a.txt")) + 5;
    ASSERT_GT(Bytes.size(), Data + 1);
    Bytes[Data] = char(Bytes[Data] ^ 0x01);
    TZipArchive Zip(Bytes);
    ASSERT_TRUE(Zip.IsOpen());
    const std::optional<TZipArchive::TEntry> Entry = Zip.Find(QStringLiteral("a.txt"));
    ASSERT_TRUE(Entry);
    QByteArray Read;
    EXPECT_EQ(Zip.Read(*Entry, Text.size(), Read), TZipArchive::TStatus::Damaged);
    EXPECT_TRUE(Read.isEmpty());
}


// A file opened unbuffered, as the regular-file reader opens it, counting
// the reads that reach it.
class TCountingFile : public QFile
{
public:
    using QFile::QFile;
    int Reads = 0;
    qint64 Bytes = 0;

protected:
    qint64 readData(char* AData, qint64 AMaxSize) override
    {
        ++Reads;
        const qint64 Got = QFile::readData(AData, AMaxSize);
        Bytes += std::max<qint64>(Got, 0);
        return Got;
    }
};

// minizip asks for an archive's directory and headers a few bytes at a
// time: the archive reads its device in blocks, so that listing and reading
// an archive of many entries takes a handful of reads of the file, not one
// for every field; what it reads is unchanged.
TEST(ZipArchive, ReadsItsDeviceInBlocks)
{
    QList<QPair<QString, QByteArray>> Entries;
    for (int I = 0; I < 40; ++I)
        Entries.append({QStringLiteral("xl/part%1.xml").arg(I), QByteArray(200, char('a' + I % 26))});
    const QByteArray Bytes = ZipBytes(Entries);
    ASSERT_FALSE(Bytes.isEmpty());
    QTemporaryDir Dir;
    const QString Name = Dir.filePath(QStringLiteral("many.zip"));
    {
        QFile Out(Name);
        ASSERT_TRUE(Out.open(QIODevice::WriteOnly));
        ASSERT_EQ(Out.write(Bytes), Bytes.size());
    }
    TCountingFile File(Name);
    ASSERT_TRUE(File.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
    TZipArchive Zip(File);
    ASSERT_TRUE(Zip.IsOpen());
    ASSERT_EQ(Zip.Entries().size(), 40);
    for (const int I : {0, 39, 17}) {
        const std::optional<TZipArchive::TEntry> Entry = Zip.Find(QStringLiteral("xl/part%1.xml").arg(I));
        ASSERT_TRUE(Entry);
        QByteArray Data;
        ASSERT_EQ(Zip.Read(*Entry, 1000, Data), TZipArchive::TStatus::Read);
        EXPECT_EQ(Data, Entries.at(I).second);
    }
    EXPECT_LE(File.Reads, 10);
}

// The directory of an archive counts against a bound (its records with
// their names, extra fields and comments, and the end record): an archive
// whose directory goes beyond it is refused as no archive, after reading no
// more of it than the bound, whether the directory's records are long or
// merely claimed; one within it opens. The long fields are holes of a
// sparse file.
TEST(ZipArchive, ADirectoryBeyondItsBoundIsRefusedWithoutReadingItAll)
{
    using LargeZipDirectory::TLongField;
    const QList<QPair<QByteArray, QByteArray>> Entries{{"a.txt", "alpha"}, {"banner.gif", "GIF89a"}};
    constexpr qint64 Bound = 16 * 1024 * 1024;
    const struct
    {
        const char* Name;
        LargeZipDirectory::TLayout Layout;
        bool Opens;
    } Cases[] = {
        {"2 GB of comments", {32768, TLongField::Comment, 65535}, false},
        {"64 MB of names", {1024, TLongField::Name, 65535}, false},
        {"64 MB of extra fields", {1024, TLongField::Extra, 65535}, false},
        {"2^40 entries claimed", {0, TLongField::Comment, 0, quint64(1) << 40}, false},
        {"13 MB of comments", {200, TLongField::Comment, 65535}, true},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        QTemporaryDir Dir;
        const QString Name = Dir.filePath(QStringLiteral("long.zip"));
        ASSERT_TRUE(LargeZipDirectory::Write(Name, Entries, Case.Layout));
        TCountingFile File(Name);
        ASSERT_TRUE(File.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
        TZipArchive Zip(File);
        EXPECT_EQ(Zip.IsOpen(), Case.Opens);
        EXPECT_EQ(Zip.IsDirectoryTooLarge(), !Case.Opens);
        if (Case.Opens) {
            // The end record, the two entries' records and the fillers' (named "f").
            EXPECT_EQ(Zip.DirectorySize(), TZipArchive::EndRecordSize + 2 * TZipArchive::DirectoryRecordSize + 5 + 10 +
                                               Case.Layout.Fillers *
                                                   (TZipArchive::DirectoryRecordSize + 1 + Case.Layout.FieldBytes));
        }
        const QList<TZipArchive::TEntry> Listed = Zip.Entries();
        EXPECT_EQ(Listed.size(), Case.Opens ? Entries.size() + Case.Layout.Fillers : 0);
        // The bound, the record that passes it, and the search for the end
        // record (a block each).
        if (!Case.Opens) {
            EXPECT_LE(File.Bytes, Bound + 4 * 64 * 1024);
        }
    }
}

} // namespace
