// A copy of a given set of files of a folder into another: each file at its
// relative path (sub-folders made), nothing else of the folder; what the
// targets hold already is told before anything is written; a file that
// cannot be copied is named without waiting on it, and its target keeps what
// it held; a copy undone leaves no folder of its own behind.
#include "common/files/filesetcopy.h"

#include "common/files/filereplacejournal.h"
#include "common/files/safefilewriter.h"
#include "support/filesizelimit.h"
#include "support/freshprocess.h"
#include "support/oddentries.h"
#include "support/testfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

// A project folder as a user keeps it: the project's files, at the top and
// in sub-folders, beside a note, a hidden folder with a key, an earlier
// export and a picture the project does not name. Returns the project's files.
QMap<QString, QByteArray> MakeProjectFolder(const QString& AFolder)
{
    const QMap<QString, QByteArray> Project{
        {QStringLiteral("a.ledprj"), "project"},
        {QStringLiteral("pics/b.png"), "picture b"},
        {QStringLiteral("pics/deep/c.jpg"), "picture c"},
    };
    const QMap<QString, QByteArray> Others{
        {QStringLiteral("notes.txt"), "a note"},
        {QStringLiteral(".ssh/id_rsa"), "a key"},
        {QStringLiteral("exp1/a.ledprj"), "an earlier export"},
        {QStringLiteral("pics/unused.png"), "a picture of no project"},
    };
    for (const auto* Files : {&Project, &Others})
        for (auto It = Files->begin(); It != Files->end(); ++It)
            WriteFile(AFolder + QLatin1Char('/') + It.key(), It.value());
    return Project;
}

} // namespace

// Only the named files go, at the same relative paths, their folders made;
// the other files, hidden ones and other folders of the source stay where
// they are. A copy into a folder inside the source holds the set once,
// however often it runs; a second copy finds every target holding the same
// bytes, which is no replacement.
TEST(FileSetCopy, CopiesTheNamedFilesAndNothingElse)
{
    for (const char* Into : {"exported", "project/exported", "project/pics/exported"}) {
        SCOPED_TRACE(Into);
        QTemporaryDir Dir;
        const QString Source = Dir.filePath(QStringLiteral("project"));
        QMap<QString, QByteArray> Expected = MakeProjectFolder(Source);
        const QStringList Files = Expected.keys();
        Expected.insert(QStringLiteral("pics"), "<folder>");
        Expected.insert(QStringLiteral("pics/deep"), "<folder>");
        const QString Dest = Dir.filePath(QString::fromLatin1(Into));
        for (int Round = 1; Round <= 2; ++Round) {
            SCOPED_TRACE(Round);
            const TFileSetCopy Copy(Source, Files, Dest);
            EXPECT_FALSE(Copy.SameFolder());
            EXPECT_EQ(Copy.Replaced(), QStringList());
            EXPECT_EQ(Copy.Copy(), QStringList());
            EXPECT_EQ(Listing(TreeContent(Dest)), Listing(Expected));
        }
    }
}

// Before anything is written, the copy tells which targets hold something
// else: a file of other bytes, a folder, a named pipe, a link to an endless
// device or to nothing; not a file of the same bytes, nor a free name. What
// holds a target is never opened in a way that waits or reads without end
// (in a process of its own with a bounded wait). One folder reached through
// a link is the same folder: nothing to copy, nothing replaced.
TEST(FileSetCopy, TellsWhatItWouldReplace)
{
    if (!qEnvironmentVariableIsSet("LEDSIGN_FILE_SET_TARGETS")) {
        FreshProcess::ExpectCasePasses("LEDSIGN_FILE_SET_TARGETS", QStringLiteral("1"),
                                       QStringLiteral("FileSetCopy.TellsWhatItWouldReplace"));
        return;
    }
    TFileSizeLimit Full(1024 * 1024);
    QTemporaryDir Dir;
    const QString Source = Dir.filePath(QStringLiteral("source/"));
    const QString Dest = Dir.filePath(QStringLiteral("dest/"));
    const QStringList Files = {QStringLiteral("other.txt"), QStringLiteral("same.txt"), QStringLiteral("free.txt"),
                               QStringLiteral("sub/folder.txt"), QStringLiteral("pipe.txt"),
                               QStringLiteral("device.txt"), QStringLiteral("gone.txt")};
    for (const QString& Name : Files)
        WriteFile(Source + Name, "source " + Name.toUtf8());
    WriteFile(Dest + QStringLiteral("other.txt"), "other bytes");
    WriteFile(Dest + QStringLiteral("same.txt"), "source same.txt");
    ASSERT_TRUE(MakeOddEntry(TOddEntry::Folder, Dest + QStringLiteral("sub/folder.txt")));
    ASSERT_TRUE(MakeOddEntry(TOddEntry::Pipe, Dest + QStringLiteral("pipe.txt")));
    ASSERT_TRUE(MakeOddEntry(TOddEntry::Device, Dest + QStringLiteral("device.txt")));
    ASSERT_TRUE(MakeOddEntry(TOddEntry::Dangling, Dest + QStringLiteral("gone.txt")));
    // A name whose source is not there replaces nothing.
    const QStringList WithMissing = Files + QStringList{QStringLiteral("missing.txt")};
    WriteFile(Dest + QStringLiteral("missing.txt"), "kept");

    const TFileSetCopy Copy(Source, WithMissing, Dest);
    EXPECT_EQ(Copy.Replaced(), (QStringList{QStringLiteral("other.txt"), QStringLiteral("sub/folder.txt"),
                                            QStringLiteral("pipe.txt"), QStringLiteral("device.txt"),
                                            QStringLiteral("gone.txt")}));

    const QString Linked = Dir.filePath(QStringLiteral("linked"));
    ASSERT_TRUE(QFile::link(Source, Linked));
    const QMap<QString, QByteArray> Before = TreeContent(Source);
    const TFileSetCopy Itself(Source, Files, Linked + QStringLiteral("/"));
    EXPECT_TRUE(Itself.SameFolder());
    EXPECT_EQ(Itself.Replaced(), QStringList());
    EXPECT_EQ(Itself.Copy(), QStringList());
    EXPECT_EQ(Listing(TreeContent(Source)), Listing(Before));
}

// Each file that cannot be copied is named once and the others are copied:
// a file that is not there, one that holds no regular file (a named pipe, a
// link to an endless device or to nothing, a folder; never waited on nor
// read without end), a target whose folder cannot be made (below a file)
// and a target that cannot be written (a full disk); each such target keeps
// what it held. In a process of its own with a bounded wait.
TEST(FileSetCopy, NamesEveryFileItCannotCopyWithoutWaiting)
{
    if (!qEnvironmentVariableIsSet("LEDSIGN_FILE_SET_SOURCES")) {
        FreshProcess::ExpectCasePasses("LEDSIGN_FILE_SET_SOURCES", QStringLiteral("1"),
                                       QStringLiteral("FileSetCopy.NamesEveryFileItCannotCopyWithoutWaiting"));
        return;
    }
    TFileSizeLimit Full(1024 * 1024);
    QTemporaryDir Dir;
    const QString Source = Dir.filePath(QStringLiteral("source/"));
    const QString Dest = Dir.filePath(QStringLiteral("dest/"));
    WriteFile(Source + QStringLiteral("good.txt"), "good");
    WriteFile(Source + QStringLiteral("pics/good.png"), "good picture");
    WriteFile(Source + QStringLiteral("blocked/x.txt"), "below a file");
    WriteFile(Source + QStringLiteral("full.txt"), "a full disk");
    ASSERT_TRUE(MakeOddEntry(TOddEntry::Pipe, Source + QStringLiteral("pipe")));
    ASSERT_TRUE(MakeOddEntry(TOddEntry::Device, Source + QStringLiteral("zero")));
    ASSERT_TRUE(MakeOddEntry(TOddEntry::Dangling, Source + QStringLiteral("gone")));
    ASSERT_TRUE(MakeOddEntry(TOddEntry::Folder, Source + QStringLiteral("folder")));
    WriteFile(Dest + QStringLiteral("blocked"), "a file where a folder would go");
    WriteFile(Dest + QStringLiteral("full.txt"), "old");
    WriteFile(Dest + QStringLiteral("pipe"), "old pipe");
    const QStringList Failing = {QStringLiteral("missing.txt"), QStringLiteral("pipe"), QStringLiteral("zero"),
                                 QStringLiteral("gone"), QStringLiteral("folder"), QStringLiteral("blocked/x.txt"),
                                 QStringLiteral("full.txt")};
    const QStringList Files = QStringList{QStringLiteral("good.txt"), QStringLiteral("pics/good.png")} + Failing;
    const QMap<QString, QByteArray> Before = TreeContent(Dest);

    const QString FullTarget = Dest + QStringLiteral("full.txt");
    TSafeFileWriter::SetFailureHook([FullTarget](TSafeFileWriter::TStep AStep, const QString& ATarget) {
        return AStep == TSafeFileWriter::TStep::Write && ATarget == FullTarget;
    });
    const QStringList Failures = TFileSetCopy(Source, Files, Dest).Copy();
    TSafeFileWriter::SetFailureHook({});

    ASSERT_EQ(Failures.size(), Failing.size()) << Failures.join(u'|').toStdString();
    for (int I = 0; I < Failing.size(); ++I) {
        SCOPED_TRACE(Failing[I].toStdString());
        const QString Named = QFileInfo(Failing[I] == QLatin1String("blocked/x.txt") ? Dest + QStringLiteral("blocked")
                                        : Failing[I] == QLatin1String("full.txt")     ? FullTarget
                                                                                      : Source + Failing[I])
                                  .absoluteFilePath();
        EXPECT_TRUE(Failures[I].contains(QDir::toNativeSeparators(Named))) << Failures[I].toStdString();
    }
    QMap<QString, QByteArray> Expected = Before;
    Expected.insert(QStringLiteral("good.txt"), "good");
    Expected.insert(QStringLiteral("pics"), "<folder>");
    Expected.insert(QStringLiteral("pics/good.png"), "good picture");
    EXPECT_EQ(Listing(TreeContent(Dest)), Listing(Expected));
}

// A copy undone through its journal leaves the destination as it was: the
// files it wrote are gone, the ones it replaced are back (a link to nothing
// too), and the folders it made (the destination itself too) are removed;
// folders that were there stay.
TEST(FileSetCopy, ACopyUndoneLeavesNothingOfItsOwnBehind)
{
    const struct
    {
        const char* Name;
        bool DestThere;
    } Cases[] = {{"into a new folder", false}, {"over an earlier copy", true}};
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        QTemporaryDir Dir;
        const QString Source = Dir.filePath(QStringLiteral("project"));
        const QStringList Files = MakeProjectFolder(Source).keys();
        const QString Dest = Dir.filePath(QStringLiteral("out/new/deeper"));
        if (Case.DestThere) {
            WriteFile(Dest + QStringLiteral("/pics/b.png"), "an older picture b");
            WriteFile(Dest + QStringLiteral("/a.ledprj"), "an older project");
            ASSERT_TRUE(QDir().mkpath(Dest + QStringLiteral("/pics/deep")));
            ASSERT_TRUE(MakeOddEntry(TOddEntry::Dangling, Dest + QStringLiteral("/pics/deep/c.jpg")));
        }
        const QMap<QString, QByteArray> Before = TreeContent(Dir.path());
        {
            TFileReplaceJournal Journal;
            const TFileSetCopy Copy(Source, Files, Dest);
            EXPECT_EQ(Copy.Copy(), QStringList());
            ASSERT_TRUE(QFileInfo::exists(Dest + QStringLiteral("/pics/deep/c.jpg")));
            EXPECT_TRUE(Journal.Rollback().empty());
            Copy.RemoveMadeFolders();
        }
        EXPECT_EQ(Listing(TreeContent(Dir.path())), Listing(Before));
    }
}

// A file is read where it was judged to lie: one that is swapped, after it
// was judged and before it is read (at the copy's first step), for a link
// out of the folder, or whose folder is swapped so, is refused as lying
// outside the folder, naming where it leads; nothing of the outside file
// arrives, and the other files are copied.
TEST(FileSetCopy, AFileSwappedForALinkOutAfterItWasJudgedIsNotRead)
{
    const struct
    {
        const char* Name;
        // Swaps the source's "pics/a.png" in ASource for a link into AOutside.
        std::function<void(const QString& ASource, const QString& AOutside)> Swap;
        const char* LeadsTo;
    } Cases[] = {
        {"the file",
         [](const QString& ASource, const QString& AOutside) {
             QFile::remove(ASource + QStringLiteral("pics/a.png"));
             QFile::link(AOutside + QStringLiteral("key.png"), ASource + QStringLiteral("pics/a.png"));
         },
         "key.png"},
        {"its folder",
         [](const QString& ASource, const QString& AOutside) {
             QDir().rename(ASource + QStringLiteral("pics"), ASource + QStringLiteral("pics-away"));
             QFile::link(AOutside + QStringLiteral("private"), ASource + QStringLiteral("pics"));
         },
         "private/a.png"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        QTemporaryDir Dir;
        const QString Source = Dir.filePath(QStringLiteral("project/"));
        const QString Outside = Dir.filePath(QStringLiteral("outside/"));
        const QString Dest = Dir.filePath(QStringLiteral("dest/"));
        WriteFile(Source + QStringLiteral("pics/a.png"), "picture a");
        WriteFile(Source + QStringLiteral("b.png"), "picture b");
        WriteFile(Outside + QStringLiteral("key.png"), "a key from outside");
        WriteFile(Outside + QStringLiteral("private/a.png"), "a private file from outside");
        const QString Swapped = Dest + QStringLiteral("pics/a.png");
        bool Done = false;
        TSafeFileWriter::SetFailureHook([&](TSafeFileWriter::TStep AStep, const QString& ATarget) {
            if (AStep == TSafeFileWriter::TStep::Write && ATarget == Swapped && !Done) {
                Done = true;
                Case.Swap(Source, Outside);
            }
            return false;
        });
        const QStringList Failures = TFileSetCopy(Source, {QStringLiteral("pics/a.png"), QStringLiteral("b.png")}, Dest).Copy();
        TSafeFileWriter::SetFailureHook({});
        EXPECT_TRUE(Done);
        ASSERT_EQ(Failures.size(), 1) << Failures.join(u'|').toStdString();
        const QString LeadsTo = QFileInfo(Outside + QLatin1String(Case.LeadsTo)).canonicalFilePath();
        EXPECT_TRUE(Failures.front().contains(QDir::toNativeSeparators(Source + QStringLiteral("pics/a.png"))))
            << Failures.front().toStdString();
        EXPECT_TRUE(Failures.front().contains(
            QStringLiteral("它在文件夹之外（指向 %1）").arg(QDir::toNativeSeparators(LeadsTo))))
            << Failures.front().toStdString();
        // The folder made for the file stays, empty.
        EXPECT_EQ(Listing(TreeContent(Dest)),
                  Listing(QMap<QString, QByteArray>{{QStringLiteral("b.png"), "picture b"},
                                                    {QStringLiteral("pics"), "<folder>"}}));
    }
}
