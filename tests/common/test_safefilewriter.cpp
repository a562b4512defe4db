// New-then-replace writing: a failure at any step keeps the old file and
// leaves nothing behind; a journal undoes or keeps a group of replacements as
// a whole; the program's own writers go through it on a full disk.
#include "common/files/filereplacejournal.h"
#include "common/config/inifile.h"
#include "common/files/safefilewriter.h"
#include "support/filesizelimit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cerrno>
#include <cstring>
#include <functional>

namespace {

QByteArray ReadAll(const QString& APath)
{
    QFile File(APath);
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray("<missing>");
}

void Put(const QString& APath, const QByteArray& ABytes)
{
    QFile File(APath);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    ASSERT_EQ(File.write(ABytes), ABytes.size());
}

// Clears the failure hook however the test ends.
struct TFailAt
{
    explicit TFailAt(TSafeFileWriter::TStep AStep)
    {
        TSafeFileWriter::SetFailureHook([AStep](TSafeFileWriter::TStep Step, const QString&) { return Step == AStep; });
    }
    ~TFailAt() { TSafeFileWriter::SetFailureHook({}); }
};

} // namespace

class SafeFileWriter : public ::testing::Test
{
protected:
    QString File(const QString& AName) const { return FDir.filePath(AName); }
    QStringList Entries() const { return QDir(FDir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }
    QTemporaryDir FDir;
};

TEST_F(SafeFileWriter, AFailureAtAnyStepKeepsTheOldFileAndLeavesNothing)
{
    using TStep = TSafeFileWriter::TStep;
    const struct
    {
        const char* Name;
        TStep Step;
    } Cases[] = {{"open", TStep::Open},   {"write", TStep::Write},  {"flush", TStep::Flush},
                 {"sync", TStep::Sync},   {"replace", TStep::Replace}};
    const QString Target = File(QStringLiteral("a.dat"));
    Put(Target, "old content");
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TFailAt Fail(Case.Step);
        EXPECT_THROW(TSafeFileWriter::WriteFile(Target, "new content"), EFileWriteError);
        EXPECT_EQ(ReadAll(Target), "old content");
        EXPECT_EQ(Entries(), QStringList{QStringLiteral("a.dat")});
    }
    TSafeFileWriter::WriteFile(Target, "new content");
    EXPECT_EQ(ReadAll(Target), "new content");
    TSafeFileWriter::WriteFile(File(QStringLiteral("b.dat")), QByteArray());
    EXPECT_EQ(Entries(), (QStringList{QStringLiteral("a.dat"), QStringLiteral("b.dat")}));
}

TEST_F(SafeFileWriter, AFullDiskFailsTheWriteInsteadOfTruncatingTheFile)
{
    const QString Target = File(QStringLiteral("Languages.ini"));
    Put(Target, "[Languages]\r\nCurrent=English\r\n");
    TIniFile Ini(Target);
    const QString Long(8192, QLatin1Char('x'));
    {
        TFileSizeLimit Full(1024);
        EXPECT_THROW(Ini.WriteString(QStringLiteral("Languages"), QStringLiteral("Other"), Long), ELedException);
    }
    EXPECT_EQ(ReadAll(Target), "[Languages]\r\nCurrent=English\r\n");
    EXPECT_EQ(Entries(), QStringList{QStringLiteral("Languages.ini")});
}

// A disk that fills up in the middle of a write (here: the process may not
// grow a file past 1 KB) is reported with the system's own reason, for a
// write and for a copy, and the target stays as it was.
TEST_F(SafeFileWriter, AFullDiskNamesTheSystemsReason)
{
    const QByteArray Large(64 * 1024, 'x');
    const QString Source = File(QStringLiteral("source.dat"));
    Put(Source, Large);
    const QString Target = File(QStringLiteral("target.dat"));
    Put(Target, "old content");
    const QString Reason = QString::fromLocal8Bit(std::strerror(EFBIG));
    const struct
    {
        const char* Name;
        std::function<void()> Write;
    } Cases[] = {
        {"write", [&] { TSafeFileWriter::WriteFile(Target, Large); }},
        {"copy", [&] { TSafeFileWriter::CopyFile(Source, Target); }},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        QString Message;
        {
            TFileSizeLimit Full(1024);
            try {
                Case.Write();
            } catch (const EFileWriteError& Error) {
                Message = Error.Message();
            }
        }
        EXPECT_EQ(Message.toStdString(),
                  QStringLiteral("Cannot write \"%1\": %2").arg(QDir::toNativeSeparators(Target), Reason).toStdString());
        EXPECT_EQ(ReadAll(Target), "old content");
        EXPECT_EQ(Entries(), (QStringList{QStringLiteral("source.dat"), QStringLiteral("target.dat")}));
    }
}

TEST_F(SafeFileWriter, AJournalUndoesOrKeepsItsFilesAsAWhole)
{
    const QString Replaced = File(QStringLiteral("replaced"));
    const QString Removed = File(QStringLiteral("removed"));
    const QString Created = File(QStringLiteral("created"));
    for (const bool Keep : {false, true}) {
        SCOPED_TRACE(Keep ? "committed" : "undone");
        Put(Replaced, "old");
        Put(Removed, "kept");
        QFile::remove(Created);
        {
            TFileReplaceJournal Journal;
            TSafeFileWriter::WriteFile(Replaced, "first");
            TSafeFileWriter::WriteFile(Replaced, "second");
            TSafeFileWriter::Remove(Removed);
            {
                // An inner journal hands its files to the outer one.
                TFileReplaceJournal Inner;
                TSafeFileWriter::WriteFile(Created, "new");
                Inner.Commit();
            }
            EXPECT_EQ(ReadAll(Replaced), "second");
            EXPECT_FALSE(QFileInfo::exists(Removed));
            if (Keep)
                Journal.Commit();
        }
        EXPECT_EQ(ReadAll(Replaced), Keep ? "second" : "old");
        EXPECT_EQ(ReadAll(Removed), Keep ? "<missing>" : "kept");
        EXPECT_EQ(ReadAll(Created), Keep ? "new" : "<missing>");
        const QStringList Expected = Keep ? QStringList{QStringLiteral("created"), QStringLiteral("replaced")}
                                          : QStringList{QStringLiteral("removed"), QStringLiteral("replaced")};
        EXPECT_EQ(Entries(), Expected);
    }
}
