// The banner archive: the entries asked for come out by file name only, a
// password is checked, an archive that is missing or no regular file gives
// nothing, and what is read, its directory included, stays within the total
// limit.
#include "ui/app/bannerarchive.h"
#include "support/freshprocess.h"
#include "support/largezipdirectory.h"
#include "support/memorycap.h"
#include "support/oddentries.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <minizip/zip.h>
#include <zlib.h>

namespace
{

// Writes AEntries (name, data) into AFile without encryption.
void WriteZip(const QString& AFile, const QList<QPair<QByteArray, QByteArray>>& AEntries)
{
    zipFile Zip = zipOpen64(AFile.toLocal8Bit().constData(), APPEND_STATUS_CREATE);
    ASSERT_TRUE(Zip);
    for (const auto& [Name, Data] : AEntries) {
        const uLong Crc = crc32(0, reinterpret_cast<const Bytef*>(Data.constData()), uInt(Data.size()));
        zip_fileinfo Info{};
        ASSERT_EQ(zipOpenNewFileInZip3_64(Zip, Name.constData(), &Info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                          Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY,
                                          nullptr, Crc, 0),
                  ZIP_OK);
        ASSERT_EQ(zipWriteInFileInZip(Zip, Data.constData(), unsigned(Data.size())), ZIP_OK);
        ASSERT_EQ(zipCloseFileInZip(Zip), ZIP_OK);
    }
    ASSERT_EQ(zipClose(Zip, nullptr), ZIP_OK);
}

// "banner.GIF" and "sub/banner.txt" encrypted with the password "s3cret",
// as the common zip tool writes them ("zip -P").
const char* const KProtectedArchive =
    "504b03040a0009000000b2068d5d99dc1ab41a0000000e0000000a001c006261"
    "6e6e65722e474946555409000390ec1d6b90ec1d6b75780b0001040000000004"
    "00000000177d86276d69da79d0bee4571528c2142145a875382819970290504b"
    "070899dc1ab41a0000000e000000504b03040a0009000000b2068d5d3bda15d9"
    "21000000150000000e001c007375622f62616e6e65722e747874555409000390"
    "ec1d6b90ec1d6b75780b000104000000000400000000d70a8d9b6fadc492410a"
    "cce015012445b448a99d41249736cb5d6b0ba377f1303f504b07083bda15d921"
    "00000015000000504b01021e030a0009000000b2068d5d99dc1ab41a0000000e"
    "0000000a0018000000000001000000a4810000000062616e6e65722e47494655"
    "5405000390ec1d6b75780b000104000000000400000000504b01021e030a0009"
    "000000b2068d5d3bda15d921000000150000000e0018000000000001000000a4"
    "816e0000007375622f62616e6e65722e747874555405000390ec1d6b75780b00"
    "0104000000000400000000504b05060000000002000200a4000000e700000000"
    "00";

const QStringList KBannerNames{QStringLiteral("banner.gif"), QStringLiteral("banner.txt")};

} // namespace

TEST(BannerArchive, EntriesByFileNameBehindTheirPassword)
{
    QTemporaryDir Folder;
    const QString File = Folder.filePath(QStringLiteral("banner.zip"));
    QFile Protected(File);
    ASSERT_TRUE(Protected.open(QIODevice::WriteOnly));
    Protected.write(QByteArray::fromHex(KProtectedArchive));
    Protected.close();

    const auto Entries = TBannerArchive::ReadEntries(File, QStringLiteral("s3cret"), KBannerNames);
    EXPECT_EQ(Entries.keys(), (QList<QString>{QStringLiteral("banner.gif"), QStringLiteral("banner.txt")}));
    EXPECT_EQ(Entries.value(QStringLiteral("banner.gif")), QByteArray("GIF89a-picture"));

    EXPECT_TRUE(TBannerArchive::ReadEntries(File, QStringLiteral("wrong"), KBannerNames).isEmpty());
    EXPECT_TRUE(TBannerArchive::ReadEntries(File, QString(), KBannerNames).isEmpty());
    EXPECT_TRUE(TBannerArchive::ReadEntries(Folder.filePath(QStringLiteral("none.zip")), QString(), KBannerNames).isEmpty());

    // Without a password; a path in the archive never leads out of it.
    const QString Plain = Folder.filePath(QStringLiteral("plain.zip"));
    WriteZip(Plain, {{"../../Banner.gif", "GIF89a"}});
    EXPECT_EQ(TBannerArchive::ReadEntries(Plain, QString(), KBannerNames).value(QStringLiteral("banner.gif")), QByteArray("GIF89a"));
}

// An archive of large entries that deflate to almost nothing: only the two
// banner entries are inflated, the first of each name, and not beyond the
// total limit.
TEST(BannerArchive, ReadsOnlyTheBannerEntriesWithinTheTotalLimit)
{
    QTemporaryDir Folder;
    const QByteArray Large(TBannerArchive::MaxTotalSize, '\0');
    const QByteArray Half(TBannerArchive::MaxTotalSize / 2 + 1, 'x');

    const QString Many = Folder.filePath(QStringLiteral("many.zip"));
    WriteZip(Many, {{"filler1.bin", Large}, {"filler2.bin", Large}, {"banner.gif", "GIF89a"},
                    {"copy/banner.gif", "second"}, {"banner.txt", "http://127.0.0.1/"}});
    const auto Entries = TBannerArchive::ReadEntries(Many, QString(), KBannerNames);
    EXPECT_EQ(Entries.keys(), KBannerNames);
    EXPECT_EQ(Entries.value(QStringLiteral("banner.gif")), QByteArray("GIF89a"));

    // Two entries of more than half the limit each: the second is left out.
    const QString Big = Folder.filePath(QStringLiteral("big.zip"));
    WriteZip(Big, {{"banner.gif", Half}, {"banner.txt", Half}});
    const auto Capped = TBannerArchive::ReadEntries(Big, QString(), KBannerNames);
    EXPECT_EQ(Capped.keys(), QStringList{QStringLiteral("banner.gif")});
    EXPECT_EQ(Capped.value(QStringLiteral("banner.gif")).size(), Half.size());
}

// An archive name that holds no regular file gives nothing at once: a named
// pipe (whose opening waits for a writer) and a link to an endless device
// are never read. The cases run in a process of their own with a bounded
// wait and a cap on its memory.
TEST(BannerArchive, AnArchiveThatIsNoRegularFileGivesNothing)
{
    if (!qEnvironmentVariableIsSet("LEDSIGN_BANNER_NOT_REGULAR")) {
        FreshProcess::ExpectCasePasses("LEDSIGN_BANNER_NOT_REGULAR", QStringLiteral("1"),
                                       QStringLiteral("BannerArchive.AnArchiveThatIsNoRegularFileGivesNothing"));
        return;
    }
    MemoryCap::Apply();
    for (const TOddEntry Kind : {TOddEntry::Pipe, TOddEntry::Device, TOddEntry::Folder, TOddEntry::Dangling}) {
        SCOPED_TRACE(int(Kind));
        QTemporaryDir Folder;
        const QString File = Folder.filePath(QStringLiteral("banner.zip"));
        ASSERT_TRUE(MakeOddEntry(Kind, File));
        EXPECT_TRUE(TBannerArchive::ReadEntries(File, QString(), KBannerNames).isEmpty());
    }
}

// The archive's directory counts against the total limit: a directory of
// long names or comments beyond it gives nothing (without being read
// whole), and one that leaves too little room for an entry leaves the entry
// out. The long fields are holes of a sparse file.
TEST(BannerArchive, ItsDirectoryCountsAgainstTheTotalLimit)
{
    using LargeZipDirectory::TLongField;
    const QByteArray Picture = "GIF89a" + QByteArray(7 * 1024 * 1024, 'p');
    const struct
    {
        const char* Name;
        LargeZipDirectory::TLayout Layout;
        bool PictureKept;
    } Cases[] = {
        {"2 GB of comments", {32768, TLongField::Comment, 65535}, false},
        {"64 MB of names", {1024, TLongField::Name, 65535}, false},
        {"10 MB of comments beside 7 MB of picture", {160, TLongField::Comment, 65535}, false},
        {"6 MB of comments beside 7 MB of picture", {96, TLongField::Comment, 65535}, true},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        QTemporaryDir Folder;
        const QString File = Folder.filePath(QStringLiteral("banner.zip"));
        ASSERT_TRUE(LargeZipDirectory::Write(File, {{"banner.txt", "http://127.0.0.1/"}, {"banner.gif", Picture}},
                                             Case.Layout));
        const auto Entries = TBannerArchive::ReadEntries(File, QString(), KBannerNames);
        EXPECT_EQ(Entries.contains(QStringLiteral("banner.gif")), Case.PictureKept);
        if (Case.PictureKept) {
            EXPECT_EQ(Entries.value(QStringLiteral("banner.gif")), Picture);
        }
    }
}
