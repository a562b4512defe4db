// The line-keeping INI reader and writer.
#include "common/config/inifile.h"

#include "common/core/ledexception.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class IniFileTest : public ::testing::Test
{
protected:
    // Writes the bytes exactly as given, so CRLF endings and a byte-order mark reach the file
    // unchanged. File closes when Write returns, before the caller hands the name to TIniFile.
    QString Write(const QByteArray& Content)
    {
        QFile File(FileName());
        EXPECT_TRUE(File.open(QIODevice::WriteOnly));
        File.write(Content);
        return FileName();
    }
    QByteArray Read() const
    {
        QFile File(FileName());
        // A missing or unreadable file reads as empty bytes, so a comparison fails instead of the
        // test stopping on an exception.
        return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
    }
    QString FileName() const { return FDir.filePath(QStringLiteral("test.ini")); }

    // Each test gets a fresh temporary folder. Every helper goes through the one name FileName()
    // builds inside it, so a test can write raw bytes, let TIniFile change them and compare the
    // bytes afterwards.
    QTemporaryDir FDir;
};

} // namespace

TEST_F(IniFileTest, ReadsKeysInFileOrderWithWindowsRules)
{
    // The input mixes lines that are skipped (comments starting with ';' or '#', a line without
    // '=', a blank line) with a padded value, a quoted value, a key repeated in other case and a
    // section name with blanks inside its brackets.
    const TIniFile Ini(Write("; comment\n"
                             "[Defines]\n"
                             "Zeta = z.xml \n"
                             "Alpha=a.xml\n"
                             "# Hidden=h.xml\n"
                             "alpha=second.xml\n"
                             "Mid=\"quoted value\"\n"
                             "no equals sign\n"
                             "\n"
                             "[ Selected ]\n"
                             "Index=x7\n"));
    // Section and key names match without regard to case. The repeated "alpha" keeps the first
    // key's place and value, and values come back trimmed and without their quotes.
    EXPECT_EQ(Ini.ReadSection(QStringLiteral("defines")),
              (QStringList{QStringLiteral("Zeta"), QStringLiteral("Alpha"), QStringLiteral("Mid")}));
    EXPECT_EQ(Ini.ReadSectionValues(QStringLiteral("Defines")),
              (QStringList{QStringLiteral("Zeta=z.xml"), QStringLiteral("Alpha=a.xml"),
                           QStringLiteral("Mid=quoted value")}));
    EXPECT_EQ(Ini.ReadString(QStringLiteral("DEFINES"), QStringLiteral("ALPHA"), QString()), QStringLiteral("a.xml"));
    EXPECT_TRUE(Ini.SectionExists(QStringLiteral("Selected")));
    // "x7" does not read as an integer, so the default -4 comes back rather than 0 or a partial
    // number.
    EXPECT_EQ(Ini.ReadInteger(QStringLiteral("Selected"), QStringLiteral("Index"), -4), -4);
    EXPECT_EQ(Ini.ReadString(QStringLiteral("Selected"), QStringLiteral("Missing"), QStringLiteral("d")),
              QStringLiteral("d"));
    // Lines that are not well-formed are skipped without being reported in LoadError.
    EXPECT_TRUE(Ini.LoadError().isEmpty());
}

TEST_F(IniFileTest, WritingAValueChangesOnlyItsLine)
{
    const QByteArray Original = "\xEF\xBB\xBF; languages\r\n"
                                "[Defines]\r\n"
                                "Zeta=z.xml\r\n"
                                "Alpha=a.xml\r\n"
                                "\r\n"
                                "[Selected]\r\n"
                                "Index = 0\r\n"
                                "Other=1\r\n";
    TIniFile Ini(Write(Original));
    Ini.WriteInteger(QStringLiteral("Selected"), QStringLiteral("Index"), 2);
    QByteArray Expected = Original;
    // Only the written key's line is replaced, now "Key=value" without blanks. The byte-order
    // mark, the CRLF endings, the comment and every other line stay byte for byte.
    Expected.replace("Index = 0", "Index=2");
    EXPECT_EQ(Read(), Expected);
    // A fresh TIniFile rereads the file from disk, so this shows the write reached the file and
    // not only the object's copy.
    EXPECT_EQ(TIniFile(FileName()).ReadInteger(QStringLiteral("Selected"), QStringLiteral("Index"), -1), 2);
}

TEST_F(IniFileTest, AddsMissingKeysAndSectionsWithoutMovingOthers)
{
    TIniFile Ini(Write("[Defines]\nB=b.xml\nA=a.xml\n\n[Last]\nX=1\n"));
    Ini.WriteString(QStringLiteral("Defines"), QStringLiteral("C"), QStringLiteral("c.xml"));
    Ini.WriteInteger(QStringLiteral("Selected"), QStringLiteral("Index"), 1);
    // The new key goes right after the section's last key, before the blank line that ends the
    // section. The new section is added at the end after a blank line, and both use the file's own
    // LF endings.
    EXPECT_EQ(Read(), QByteArray("[Defines]\nB=b.xml\nA=a.xml\nC=c.xml\n\n[Last]\nX=1\n\n[Selected]\nIndex=1\n"));
}

TEST_F(IniFileTest, MissingFileReadsEmptyAndIsCreatedOnWrite)
{
    TIniFile Ini(FileName());
    EXPECT_TRUE(Ini.LoadError().isEmpty());
    EXPECT_TRUE(Ini.ReadSection(QStringLiteral("Defines")).isEmpty());
    Ini.WriteInteger(QStringLiteral("Selected"), QStringLiteral("Index"), 3);
    // A file made from nothing gets CRLF line endings, unlike the earlier cases that keep the
    // endings they found.
    EXPECT_EQ(Read(), QByteArray("[Selected]\r\nIndex=3\r\n"));
}

TEST_F(IniFileTest, FailedWritesThrowAndKeepTheFile)
{
    const QByteArray Original = "[Selected]\nIndex=0\n";
    TIniFile Ini(Write(Original));
    // A value holding a line break would add a "[X]" section line to the file, so the write throws
    // ELedException and the value read back stays 0.
    EXPECT_THROW(Ini.WriteString(QStringLiteral("Selected"), QStringLiteral("Index"), QStringLiteral("1\n[X]")),
                 ELedException);
    EXPECT_EQ(Ini.ReadInteger(QStringLiteral("Selected"), QStringLiteral("Index"), -1), 0);

    QFile::setPermissions(FileName(), QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    // With the file read-only the write throws, and the bytes on disk stay as they were.
    EXPECT_THROW(Ini.WriteInteger(QStringLiteral("Selected"), QStringLiteral("Index"), 5), ELedException);
    EXPECT_EQ(Read(), Original);
    // Gives write permission back to the owner before the temporary folder is cleaned up.
    QFile::setPermissions(FileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}
