// New-then-replace writing: a failure at any step keeps the old file and
// leaves nothing behind; a journal undoes or keeps a group of replacements as
// a whole; the program's own writers go through it on a full disk.
#include "common/files/filereplacejournal.h"
#include "common/config/inifile.h"
#include "common/files/safefilewriter.h"
#include "support/englishtexts.h"
#include "support/filesizelimit.h"
#include "support/freshprocess.h"
#include "support/oddentries.h"
#include "support/unprivilegedfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>

#include <sys/stat.h>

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
                  QStringLiteral("无法写入“%1”：%2").arg(QDir::toNativeSeparators(Target), Reason).toStdString());
        EXPECT_EQ(ReadAll(Target), "old content");
        EXPECT_EQ(Entries(), (QStringList{QStringLiteral("source.dat"), QStringLiteral("target.dat")}));
    }
}

// A copy within a bound copies a file of the bound's size, and fails at once
// with the reason for a larger one: nothing is written and the target stays
// as it was.
TEST_F(SafeFileWriter, ACopyBeyondItsBoundFailsBeforeWritingAnything)
{
    const QString Target = File(QStringLiteral("target.dat"));
    for (const qint64 Size : {qint64(1024), qint64(1025)}) {
        SCOPED_TRACE(Size);
        const QString Source = File(QStringLiteral("source.dat"));
        Put(Source, QByteArray(Size, 's'));
        Put(Target, "old content");
        QString Message;
        try {
            TSafeFileWriter::CopyFile(Source, Target, 1024);
        } catch (const EFileWriteError& Error) {
            Message = Error.Message();
        }
        if (Size <= 1024) {
            EXPECT_TRUE(Message.isEmpty()) << Message.toStdString();
            EXPECT_EQ(ReadAll(Target), QByteArray(Size, 's'));
            continue;
        }
        EXPECT_TRUE(Message.contains(QStringLiteral("它大于 1024 字节"))) << Message.toStdString();
        EXPECT_EQ(ReadAll(Target), "old content");
        EXPECT_EQ(Entries(), (QStringList{QStringLiteral("source.dat"), QStringLiteral("target.dat")}));
    }
}

// A copy reads only a regular file: of a named pipe (whose opening waits for
// a writer), a link to an endless device or a folder it fails at once with
// the reason, and the target stays as it was. The cases run in a process of
// their own with a bounded wait, and no file may grow past 1 MB there: a
// copy that blocks or writes without end fails the test.
TEST_F(SafeFileWriter, ACopyOfWhatIsNoRegularFileFailsAtOnce)
{
    if (!qEnvironmentVariableIsSet("LEDSIGN_COPY_NOT_REGULAR")) {
        FreshProcess::ExpectCasePasses("LEDSIGN_COPY_NOT_REGULAR", QStringLiteral("1"),
                                       QStringLiteral("SafeFileWriter.ACopyOfWhatIsNoRegularFileFailsAtOnce"));
        return;
    }
    TFileSizeLimit Full(1024 * 1024);
    const QString Source = File(QStringLiteral("source.dat"));
    const QString Target = File(QStringLiteral("target.dat"));
    const struct
    {
        const char* Name;
        std::function<bool()> Make;
        QString Reason; // part of the message
    } Cases[] = {
        {"a named pipe", [&] { return ::mkfifo(QFile::encodeName(Source).constData(), 0600) == 0; },
         QStringLiteral("不是普通文件")},
        {"a link to an endless device", [&] { return QFile::link(QStringLiteral("/dev/zero"), Source); },
         QStringLiteral("不是普通文件")},
        {"a folder", [&] { return QDir().mkpath(Source); }, QStringLiteral("它是文件夹")},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        Put(Target, "old content");
        ASSERT_TRUE(Case.Make());
        QString Message;
        try {
            TSafeFileWriter::CopyFile(Source, Target);
        } catch (const EFileWriteError& Error) {
            Message = Error.Message();
        }
        EXPECT_TRUE(Message.contains(QDir::toNativeSeparators(Source))) << Message.toStdString();
        EXPECT_TRUE(Message.contains(Case.Reason)) << Message.toStdString();
        EXPECT_EQ(ReadAll(Target), "old content");
        EXPECT_EQ(QDir(FDir.path()).entryList({QStringLiteral(".*.new")}, QDir::Files | QDir::Hidden), QStringList());
        QFile::remove(Source);
        QDir(Source).removeRecursively();
    }
}

// A replaced regular file keeps its mode; a file that replaces no regular
// file (nothing, a named pipe, a link to a device or to nothing) gets the
// usual mode of a new file, never that of what the name pointed to.
TEST_F(SafeFileWriter, ANewFileTakesOnlyARegularTargetsMode)
{
    enum class TKind { Nothing, Regular, LinkToRegular, Pipe, Device, Dangling };
    const struct
    {
        const char* Name;
        TKind Kind;
        mode_t Mode;
    } Cases[] = {
        {"nothing", TKind::Nothing, 0644},
        {"a regular file", TKind::Regular, 0600},
        {"a link to a regular file", TKind::LinkToRegular, 0640},
        {"a named pipe", TKind::Pipe, 0644},
        {"a link to /dev/zero", TKind::Device, 0644},
        {"a link to nothing", TKind::Dangling, 0644},
    };
    // The usual mask, whatever the test runs under.
    struct TMask
    {
        mode_t Previous = ::umask(022);
        ~TMask() { ::umask(Previous); }
    } Mask;
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        QTemporaryDir Root;
        const QString Target = Root.filePath(QStringLiteral("Languages.ini"));
        const QString Linked = Root.filePath(QStringLiteral("linked.ini"));
        switch (Case.Kind) {
        case TKind::Nothing:
            break;
        case TKind::Regular:
            Put(Target, "old");
            ASSERT_EQ(::chmod(QFile::encodeName(Target).constData(), Case.Mode), 0);
            break;
        case TKind::LinkToRegular:
            Put(Linked, "old");
            ASSERT_EQ(::chmod(QFile::encodeName(Linked).constData(), Case.Mode), 0);
            ASSERT_TRUE(QFile::link(Linked, Target));
            break;
        case TKind::Pipe:
            ASSERT_TRUE(MakeOddEntry(TOddEntry::Pipe, Target));
            break;
        case TKind::Device:
            ASSERT_TRUE(MakeOddEntry(TOddEntry::Device, Target));
            break;
        case TKind::Dangling:
            ASSERT_TRUE(MakeOddEntry(TOddEntry::Dangling, Target));
            break;
        }
        TSafeFileWriter::WriteFile(Target, "new");
        struct stat Written = {};
        ASSERT_EQ(::lstat(QFile::encodeName(Target).constData(), &Written), 0);
        EXPECT_TRUE(S_ISREG(Written.st_mode));
        EXPECT_EQ(Written.st_mode & 07777, Case.Mode) << std::oct << (Written.st_mode & 07777);
        EXPECT_EQ(ReadAll(Target), "new");
    }
}

// Any file a user can read can be copied, keeping its mode, by a user who
// may not write it: a read-only picture, a file of a read-only folder, over
// a target or to a new name, in a journal or not. What changes the copy
// before it takes the name (ABeforeReplace) finds it writable.
TEST_F(SafeFileWriter, AReadOnlyFileIsCopiedWithItsModeByAnOrdinaryUser)
{
    const struct
    {
        const char* Name;
        mode_t Mode;
        bool OverTarget;
        bool InJournal;
    } Cases[] = {
        {"0444 to a new name", 0444, false, false},
        {"0444 over a target", 0444, true, false},
        {"0400 in a journal", 0400, true, true},
        {"0644 to a new name", 0644, false, true},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        QTemporaryDir Root;
        const QString Medium = Root.filePath(QStringLiteral("medium"));
        const QString Copies = Root.filePath(QStringLiteral("copies"));
        ASSERT_TRUE(QDir().mkpath(Medium));
        ASSERT_TRUE(QDir().mkpath(Copies));
        const QString Source = Medium + QStringLiteral("/r.png");
        const QString Target = Copies + QStringLiteral("/r.png");
        Put(Source, "picture");
        if (Case.OverTarget)
            Put(Target, "older");
        // The copy's user owns the copies' folder and may only read the medium.
        ASSERT_EQ(::chmod(QFile::encodeName(Source).constData(), Case.Mode | 0004), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(Medium).constData(), 0555), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(Copies).constData(), 0777), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(Root.path()).constData(), 0755), 0);
        if (Case.OverTarget) {
            ASSERT_EQ(::chmod(QFile::encodeName(Target).constData(), 0666), 0);
        }
        QByteArray SeenBeforeReplace;
        {
            const TUnprivilegedFiles Unprivileged;
            std::optional<TFileReplaceJournal> Journal;
            if (Case.InJournal)
                Journal.emplace();
            EXPECT_NO_THROW(TSafeFileWriter::CopyFile(Source, Target, TRegularFileReader::KNoLimit,
                                                      [&](const QString& ANewFile, QFileDevice::Permissions&) {
                                                          QFile New(ANewFile);
                                                          EXPECT_TRUE(New.open(QIODevice::ReadWrite));
                                                          SeenBeforeReplace = New.readAll();
                                                      }));
            if (Journal)
                Journal->Commit();
        }
        EXPECT_EQ(SeenBeforeReplace, "picture");
        EXPECT_EQ(ReadAll(Target), "picture");
        struct stat Copied = {};
        ASSERT_EQ(::lstat(QFile::encodeName(Target).constData(), &Copied), 0);
        EXPECT_EQ(Copied.st_mode & 07777, (Case.Mode | 0004)) << std::oct << (Copied.st_mode & 07777);
        EXPECT_EQ(QDir(Copies).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("r.png")});
        ::chmod(QFile::encodeName(Medium).constData(), 0755);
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

namespace {

// The folder AFolder turns read-only while the object lives, as a disk the
// system remounts read-only: Lock() takes its write permission away and
// makes the calling thread access files as an ordinary user (see
// TUnprivilegedFiles); the end of the object gives both back.
class TFolderTurningReadOnly
{
public:
    explicit TFolderTurningReadOnly(const QString& AFolder) : FFolder(AFolder) {}
    ~TFolderTurningReadOnly()
    {
        FUnprivileged.reset();
        QFile::setPermissions(FFolder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    void Lock()
    {
        QFile::setPermissions(FFolder, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther
                                           | QFileDevice::ExeOther);
        FUnprivileged.emplace();
    }

private:
    QString FFolder;
    std::optional<TUnprivilegedFiles> FUnprivileged;
};

} // namespace

// A file that cannot be removed, or whose old file cannot be kept aside to
// be replaced (the folder turned read-only just before), is named with the
// system's reason, in the program's language; the file stays as it was.
TEST_F(SafeFileWriter, WhatCannotBeRemovedOrKeptAsideIsNamedWithTheSystemsReason)
{
    const QString Folder = File(QStringLiteral("folder"));
    ASSERT_TRUE(QDir().mkpath(Folder));
    const QString Target = Folder + QStringLiteral("/a.dat");
    const QString Native = QDir::toNativeSeparators(Target);
    const QString Reason = QString::fromLocal8Bit(std::strerror(EACCES));
    const struct
    {
        const char* Name;
        bool English;
        std::function<void()> Action;
        QString Message;
    } Cases[] = {
        {"removed", false, [&] { TSafeFileWriter::Remove(Target); },
         QStringLiteral("无法删除“%1”：%2").arg(Native, Reason)},
        {"removed in a journal", false,
         [&] {
             TFileReplaceJournal Journal;
             TSafeFileWriter::Remove(Target);
         },
         QStringLiteral("无法删除“%1”：%2").arg(Native, Reason)},
        {"replaced in a journal", false,
         [&] {
             TFileReplaceJournal Journal;
             TSafeFileWriter::WriteFile(Target, "new content");
         },
         QStringLiteral("无法写入“%1”：原来的文件无法移到一旁保留（%2）").arg(Native, Reason)},
        {"removed, in English", true, [&] { TSafeFileWriter::Remove(Target); },
         QStringLiteral("Cannot remove \"%1\": %2").arg(Native, Reason)},
        {"replaced in a journal, in English", true,
         [&] {
             TFileReplaceJournal Journal;
             TSafeFileWriter::WriteFile(Target, "new content");
         },
         QStringLiteral("Cannot write \"%1\": the old file cannot be kept aside (%2)").arg(Native, Reason)},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        std::optional<TEnglishTexts> English;
        if (Case.English)
            English.emplace();
        Put(Target, "old content");
        QString Message;
        {
            TFolderTurningReadOnly ReadOnly(Folder);
            TSafeFileWriter::SetFailureHook([&](TSafeFileWriter::TStep AStep, const QString& AFile) {
                if (AFile == Target && (AStep == TSafeFileWriter::TStep::Remove || AStep == TSafeFileWriter::TStep::Replace))
                    ReadOnly.Lock();
                return false;
            });
            try {
                Case.Action();
            } catch (const EFileWriteError& Error) {
                Message = Error.Message();
            }
            TSafeFileWriter::SetFailureHook({});
        }
        EXPECT_EQ(Message.toStdString(), Case.Message.toStdString());
        EXPECT_EQ(ReadAll(Target), "old content");
        // The new file a failed replacement could not remove goes now.
        for (const QString& Name : QDir(Folder).entryList({QStringLiteral(".*.new")}, QDir::Files | QDir::Hidden))
            QFile::remove(Folder + QLatin1Char('/') + Name);
    }
}

// A journal's commit removes the old files it kept aside; those it cannot
// remove (the folder turned read-only) stay under their hidden names, and the
// commit names them in the order they were kept aside. An inner journal
// hands its own to the outer one.
TEST_F(SafeFileWriter, ACommitNamesTheOldCopiesItCouldNotRemove)
{
    const QString Folder = File(QStringLiteral("folder"));
    ASSERT_TRUE(QDir().mkpath(Folder));
    const QString Replaced = Folder + QStringLiteral("/replaced");
    const QString Removed = Folder + QStringLiteral("/removed");
    const auto Copies = [&] {
        return QDir(Folder).entryList({QStringLiteral(".*.old")}, QDir::Files | QDir::Hidden, QDir::Name);
    };
    for (const bool Blocked : {false, true}) {
        SCOPED_TRACE(Blocked ? "the folder read-only" : "the folder writable");
        Put(Replaced, "old");
        Put(Removed, "kept");
        QStringList Left;
        {
            TFolderTurningReadOnly ReadOnly(Folder);
            TFileReplaceJournal Journal;
            TSafeFileWriter::WriteFile(Replaced, "new");
            {
                TFileReplaceJournal Inner;
                TSafeFileWriter::Remove(Removed);
                EXPECT_EQ(Inner.Commit(), QStringList());
            }
            ASSERT_EQ(Copies().size(), 2);
            if (Blocked)
                ReadOnly.Lock();
            Left = Journal.Commit();
        }
        EXPECT_EQ(ReadAll(Replaced), "new");
        EXPECT_FALSE(QFileInfo::exists(Removed));
        if (!Blocked) {
            EXPECT_EQ(Left, QStringList());
            EXPECT_EQ(Copies(), QStringList());
            continue;
        }
        ASSERT_EQ(Left.size(), 2);
        EXPECT_TRUE(QFileInfo(Left[0]).fileName().startsWith(QStringLiteral(".replaced."))) << Left[0].toStdString();
        EXPECT_TRUE(QFileInfo(Left[1]).fileName().startsWith(QStringLiteral(".removed."))) << Left[1].toStdString();
        QStringList Named{QFileInfo(Left[0]).fileName(), QFileInfo(Left[1]).fileName()};
        Named.sort();
        EXPECT_EQ(Copies(), Named);
        for (const QString& Copy : Left)
            QFile::remove(Copy);
    }
}

// A rename onto its target that fails inside a journal (a network or FUSE
// file system refuses it, a folder turns read-only part way) leaves the
// target as it was: the old file kept aside for it takes its name back, and
// neither the commit nor a rollback loses it; a target the journal replaced
// before keeps the journal's newer file until a rollback. Where the old file
// cannot take its name back either, the failure names only its reason: the
// journal tells where the old file is once it ends. Before a commit it names
// the target and the hidden file (Stranded), and the commit leaves it there
// and names it; a rollback puts it back, and nothing names it.
TEST_F(SafeFileWriter, ARenameThatFailsInAJournalLeavesTheTargetAsItWas)
{
    using TStep = TSafeFileWriter::TStep;
    const struct
    {
        const char* Name;
        bool ReplacedBefore;
        bool PutBackFails;
        bool Committed;
    } Cases[] = {
        {"committed", false, false, true},
        {"rolled back", false, false, false},
        {"replaced before in the journal, committed", true, false, true},
        {"replaced before in the journal, rolled back", true, false, false},
        {"not put back, committed", false, true, true},
        {"not put back, rolled back", false, true, false},
    };
    const QString Target = File(QStringLiteral("a.dat"));
    const QString Native = QDir::toNativeSeparators(Target);
    const QString Reason = QString::fromLocal8Bit(std::strerror(ENOSPC));
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        for (const QString& Name : Entries())
            QFile::remove(File(Name));
        Put(Target, "old");
        QString Message;
        QStringList Left;
        QString Kept;
        {
            TFileReplaceJournal Journal;
            if (Case.ReplacedBefore)
                TSafeFileWriter::WriteFile(Target, "first");
            const QByteArray Held = ReadAll(Target);
            TSafeFileWriter::SetFailureHook([&](TStep AStep, const QString& AFile) {
                return AFile == Target && (AStep == TStep::Replace || (AStep == TStep::Restore && Case.PutBackFails));
            });
            try {
                TSafeFileWriter::WriteFile(Target, "second");
            } catch (const EFileWriteError& Error) {
                Message = Error.Message();
            }
            TSafeFileWriter::SetFailureHook({});
            if (Case.PutBackFails) {
                EXPECT_FALSE(QFileInfo::exists(Target));
                const QStringList Old = QDir(FDir.path()).entryList({QStringLiteral(".a.dat.*.old")}, QDir::Files | QDir::Hidden);
                ASSERT_EQ(Old.size(), 1) << Entries().join(u'|').toStdString();
                Kept = File(Old.front());
                EXPECT_EQ(ReadAll(Kept), "old");
            } else {
                // Only the old file of the earlier replacement is kept aside.
                EXPECT_EQ(ReadAll(Target), Held);
                EXPECT_EQ(Entries().size(), Case.ReplacedBefore ? 2 : 1) << Entries().join(u'|').toStdString();
            }
            const std::vector<TFileReplaceJournal::TNotRestored> Stranded = Journal.Stranded();
            if (Case.PutBackFails) {
                ASSERT_EQ(Stranded.size(), 1u);
                EXPECT_EQ(Stranded.front().Target, Target);
                EXPECT_EQ(Stranded.front().Kept, Kept);
                EXPECT_EQ(TFileReplaceJournal::NotRestoredLines(Stranded),
                          QStringList{QStringLiteral("%1（原来的文件保存为 %2）").arg(Native, QDir::toNativeSeparators(Kept))});
            } else {
                EXPECT_TRUE(Stranded.empty());
            }
            if (Case.Committed)
                Left = Journal.Commit();
            else
                EXPECT_TRUE(Journal.Rollback().empty());
        }
        EXPECT_EQ(Message.toStdString(), QStringLiteral("无法写入“%1”：%2").arg(Native, Reason).toStdString());
        if (Case.PutBackFails && Case.Committed) {
            EXPECT_EQ(Left, QStringList{Kept});
            EXPECT_EQ(Entries(), QStringList{QFileInfo(Kept).fileName()});
            EXPECT_EQ(ReadAll(Kept), "old");
            continue;
        }
        EXPECT_EQ(Left, QStringList());
        EXPECT_EQ(ReadAll(Target), Case.Committed && Case.ReplacedBefore ? "first" : "old");
        EXPECT_EQ(Entries(), QStringList{QStringLiteral("a.dat")});
    }
}
