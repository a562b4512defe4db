// A copy of a project, made by Save As into another folder, by Export or by
// Import through the main window's commands, is exact: each item of the copy
// shows a copy of the bytes its original showed, nothing is read from outside
// the project folder (judged by where a file really is, not by how its name
// is spelled, also where a file is swapped for a link once the copy judged
// it), and the project copied from is left exactly as it was. One table of
// folder layouts runs through the three commands (a layout may leave one
// out); the copies are then opened in a fresh process, with the folders they
// were copied from moved away and the copies moved elsewhere, as a user who
// takes a copy to another machine opens it. A project saved in place first
// is opened there too, from its moved folder.
#include "common/config/apppaths.h"
#include "common/config/systemconfighandler.h"
#include "common/core/messageboxes.h"
#include "common/files/safefilewriter.h"
#include "model/program/programinfo.h"
#include "model/program/programlist.h"
#include "model/project/projectdocument.h"
#include "model/project/projecthandler.h"
#include "model/regionkinds/pictureregioninfo.h"
#include "model/regionkinds/rtfregion.h"
#include "model/regionkinds/rtfregionlist.h"
#include "model/regions/regionbaseinfo.h"
#include "model/regions/regionlist.h"
#include "model/screen/ledfactory.h"
#include "model/screen/ledfactorylist.h"
#include "model/screen/monitorinfo.h"
#include "support/freshprocess.h"
#include "support/picturefixtures.h"
#include "support/testfiles.h"
#include "support/unprivilegedfiles.h"
#include "ui/mainwindowfixture.h"
#include "ui/pictureproject.h"
#include "ui/mainwindow/projectcontroller.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

enum class TCommand { SaveAs, Export, Import };

const char* CommandName(TCommand ACommand)
{
    switch (ACommand) {
    case TCommand::SaveAs:
        return "Save As";
    case TCommand::Export:
        return "Export";
    case TCommand::Import:
        return "Import";
    }
    return "";
}

// The bytes that stand out wherever they arrive: every file outside the
// project folder ends with them.
const QByteArray KOutsideMark = "OUTSIDE-THE-PROJECT-FOLDER";

// A small PNG picture of its own colour AIndex, followed by AMark (which a
// reader of PNG pictures passes over).
QByteArray Picture(int AIndex, const QByteArray& AMark = QByteArray())
{
    return PictureFixtures::OwnColourPng(AIndex) + AMark;
}

QString Digest(const QByteArray& ABytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(ABytes, QCryptographicHash::Sha1).toHex());
}

// Every entry below AFolder (hidden ones too, links not followed) by its
// path relative to it: a folder by its mode, a file by its mode and a digest
// of its bytes, a link by where it leads.
QMap<QString, QString> FolderState(const QString& AFolder)
{
    QMap<QString, QString> State;
    QDirIterator It(AFolder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (It.hasNext()) {
        const QString Path = It.next();
        struct stat Entry = {};
        if (::lstat(QFile::encodeName(Path).constData(), &Entry) != 0)
            continue;
        const QString Mode = QString::number(Entry.st_mode & 07777, 8);
        QString Value;
        if (S_ISLNK(Entry.st_mode))
            Value = QStringLiteral("link to ") + QFileInfo(Path).symLinkTarget();
        else if (S_ISDIR(Entry.st_mode))
            Value = QStringLiteral("folder ") + Mode;
        else
            Value = QStringLiteral("file ") + Mode + QLatin1Char(' ') + Digest(ReadFile(Path));
        State.insert(QDir(AFolder).relativeFilePath(Path), Value);
    }
    return State;
}

// What of ABefore is no longer so in AAfter, and what AAfter has that
// ABefore had not outside AMayAdd (a folder relative to both; empty: none).
QStringList Changes(const QMap<QString, QString>& ABefore, const QMap<QString, QString>& AAfter,
                    const QString& AMayAdd = QString())
{
    QStringList Lines;
    for (auto It = ABefore.begin(); It != ABefore.end(); ++It)
        if (AAfter.value(It.key()) != It.value())
            Lines << QStringLiteral("%1 was %2, is %3").arg(It.key(), It.value(), AAfter.value(It.key(), QStringLiteral("gone")));
    for (auto It = AAfter.begin(); It != AAfter.end(); ++It) {
        const bool Allowed = !AMayAdd.isNull() && (AMayAdd.isEmpty() || It.key() == AMayAdd ||
                                                   It.key().startsWith(AMayAdd + QLatin1Char('/')));
        if (!ABefore.contains(It.key()) && !Allowed)
            Lines << QStringLiteral("%1 arrived (%2)").arg(It.key(), It.value());
    }
    return Lines;
}

// The files below AFolder (links not followed) that hold bytes from
// outside the project folder, and the links below it that lead out of it.
QStringList ArrivedFromOutside(const QString& AFolder)
{
    QStringList Lines;
    const QString Real = QFileInfo(AFolder).canonicalFilePath();
    QDirIterator It(AFolder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (It.hasNext()) {
        const QFileInfo Entry(It.next());
        if (Entry.isSymLink()) {
            const QString Target = Entry.canonicalFilePath();
            if (!Target.startsWith(Real + QLatin1Char('/')))
                Lines << Entry.filePath() + QStringLiteral(" leads out to ") + Entry.symLinkTarget();
        } else if (Entry.isFile() && ReadFile(Entry.filePath()).contains(KOutsideMark)) {
            Lines << Entry.filePath() + QStringLiteral(" holds a file from outside");
        }
    }
    return Lines;
}

// The bytes each picture item of the project file AFileName shows (empty for
// none), its folder taken as the project folder.
QStringList ItemDigests(const QString& AFileName)
{
    QStringList Digests;
    PictureProject::ReadAfresh(AFileName, [&Digests](const TLedFactoryList& AScreens) {
        for (const QString& File : PictureProject::ItemFiles(AScreens))
            Digests << (QFileInfo(File).isFile() ? Digest(ReadFile(File)) : QString());
    });
    return Digests;
}

// Lets an ordinary user reach AFolder and read and write every folder and
// file below it.
void OpenToAll(const QString& AFolder)
{
    QFile::setPermissions(AFolder, QFileDevice::Permissions(0x7777));
    QDirIterator It(AFolder, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (It.hasNext())
        QFile::setPermissions(It.next(), QFileDevice::Permissions(0x7777));
    QDirIterator Files(AFolder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (Files.hasNext())
        QFile::setPermissions(Files.next(), QFileDevice::Permissions(0x6666));
}

void MakeLink(const QString& ATarget, const QString& ALink)
{
    QDir().mkpath(QFileInfo(ALink).absolutePath());
    ASSERT_TRUE(QFile::link(ATarget, ALink)) << ALink.toStdString();
}

// An item of a layout's project: the name its row holds, and the bytes it
// shows; Travels when a copy brings those bytes along (a file outside the
// project folder, or missing, is not: the copy shows nothing of it once the
// folder it was copied from is away).
struct TItem
{
    QString Row;
    QByteArray Bytes;
    bool Travels = true;
};

// The folders of one case below its root: "src" the project folder,
// "outside" a folder beside it, "dest" where the copy goes.
struct TCaseFolders
{
    QString Root;
    QString Source() const { return Root + QStringLiteral("src/"); }
    QString Outside() const { return Root + QStringLiteral("outside/"); }
};

// A layout: makes its project (returning its file and items) and tells
// where each command copies it to (relative to the case's root) and whether
// the command must refuse.
struct TLayout
{
    const char* Name;
    std::function<QString(const TCaseFolders&, QList<TItem>&)> Make;
    std::function<QString(TCommand)> Destination = [](TCommand) { return QStringLiteral("dest"); };
    std::function<bool(TCommand)> Refused = [](TCommand) { return false; };
    // Run without the power of root over file modes.
    bool Unprivileged = false;
    // Whether the layout runs through the command.
    std::function<bool(TCommand)> Runs = [](TCommand) { return true; };
    // The project is saved in place (Project > Save) before the command;
    // opened from its folder once the folder has moved, it shows what it
    // showed.
    bool SavedInPlace = false;
    // A file of the project (relative to its folder) that is swapped for a
    // link to SwappedFor (relative to the file's folder) at the first step
    // of its copy, once the copy has judged where it lies; empty: none.
    QString SwappedAtCopy = {};
    QString SwappedFor = {};
};

// Writes ABytes into AFolder + ARelative and returns the item whose row
// names it so.
TItem Put(const QString& AFolder, const QString& ARelative, const QByteArray& ABytes, const QString& ARow = QString())
{
    WriteFile(AFolder + ARelative, ABytes);
    return {ARow.isEmpty() ? ARelative : ARow, ABytes, true};
}

QList<TLayout> Layouts()
{
    return {
        {"names that clash with the free names a copy takes",
         [](const TCaseFolders& AFolders, QList<TItem>& AItems) {
             AItems << Put(AFolders.Source(), QStringLiteral("pics/a.png"), Picture(1))
                    << Put(AFolders.Source(), QStringLiteral("pics/a_1.png"), Picture(2));
             // The destination holds another picture of the first one's name.
             WriteFile(AFolders.Root + QStringLiteral("dest/pics/a.png"), Picture(3));
             const QString File = AFolders.Source() + QStringLiteral("show.ledprj");
             PictureProject::Save(File, QStringLiteral("屏幕"), {AItems[0].Row, AItems[1].Row});
             return File;
         }},
        {"a destination inside the project folder",
         [](const TCaseFolders& AFolders, QList<TItem>& AItems) {
             AItems << Put(AFolders.Source(), QStringLiteral("a.png"), Picture(1))
                    << Put(AFolders.Source(), QStringLiteral("pics/a.png"), Picture(2));
             const QString File = AFolders.Source() + QStringLiteral("show.ledprj");
             PictureProject::Save(File, QStringLiteral("屏幕"), {AItems[0].Row, AItems[1].Row});
             return File;
         },
         [](TCommand) { return QStringLiteral("src/pics"); },
         // Their copy would replace the project's own pics/a.png.
         [](TCommand ACommand) { return ACommand != TCommand::SaveAs; }},
        {"links that lead out of the folder, to a file and to a folder",
         [](const TCaseFolders& AFolders, QList<TItem>& AItems) {
             const QByteArray Key = Picture(1, KOutsideMark);
             WriteFile(AFolders.Outside() + QStringLiteral("key.png"), Key);
             MakeLink(QStringLiteral("../../outside/key.png"), AFolders.Source() + QStringLiteral("pics/a.png"));
             AItems << TItem{QStringLiteral("pics/a.png"), Key, false};
             const QByteArray Private = Picture(2, KOutsideMark);
             WriteFile(AFolders.Outside() + QStringLiteral("private/b.png"), Private);
             MakeLink(QStringLiteral("../outside/private"), AFolders.Source() + QStringLiteral("linked"));
             AItems << TItem{QStringLiteral("linked/b.png"), Private, false};
             // A link that stays in the folder is the file it leads to.
             AItems << Put(AFolders.Source(), QStringLiteral("pics/c.png"), Picture(3));
             MakeLink(QStringLiteral("c.png"), AFolders.Source() + QStringLiteral("pics/d.png"));
             AItems << TItem{QStringLiteral("pics/d.png"), Picture(3), true};
             const QString File = AFolders.Source() + QStringLiteral("show.ledprj");
             PictureProject::Save(File, QStringLiteral("屏幕"), {AItems[0].Row, AItems[1].Row, AItems[2].Row, AItems[3].Row});
             return File;
         }},
        {"read-only files and folders",
         [](const TCaseFolders& AFolders, QList<TItem>& AItems) {
             AItems << Put(AFolders.Source(), QStringLiteral("pics/r.png"), Picture(1))
                    << Put(AFolders.Source(), QStringLiteral("s.png"), Picture(2));
             const QString File = AFolders.Source() + QStringLiteral("show.ledprj");
             PictureProject::Save(File, QStringLiteral("屏幕"), {AItems[0].Row, AItems[1].Row});
             return File;
         },
         [](TCommand) { return QStringLiteral("dest"); }, [](TCommand) { return false; }, true},
        {"a missing file",
         [](const TCaseFolders& AFolders, QList<TItem>& AItems) {
             AItems << TItem{QStringLiteral("pics/gone.png"), QByteArray(), false}
                    << Put(AFolders.Source(), QStringLiteral("pics/b.png"), Picture(2));
             const QString File = AFolders.Source() + QStringLiteral("show.ledprj");
             PictureProject::Save(File, QStringLiteral("屏幕"), {AItems[0].Row, AItems[1].Row});
             return File;
         }},
        {"a project first saved into the folder that holds its pictures",
         [](const TCaseFolders& AFolders, QList<TItem>& AItems) {
             // Its pictures were chosen by their full names from the folder
             // "show", where Save As then puts the project.
             const QString Show = AFolders.Root + QStringLiteral("show/");
             AItems << Put(Show, QStringLiteral("pics/a.png"), Picture(1), Show + QStringLiteral("pics/a.png"))
                    << Put(Show, QStringLiteral("b.png"), Picture(2), Show + QStringLiteral("b.png"));
             const QString File = AFolders.Source() + QStringLiteral("start.ledprj");
             PictureProject::Save(File, QStringLiteral("屏幕"), {AItems[0].Row, AItems[1].Row});
             return File;
         },
         [](TCommand ACommand) { return ACommand == TCommand::SaveAs ? QStringLiteral("show") : QStringLiteral("dest"); }},
        {"a project naming the pictures of its folder by full names through a link to it, saved in place",
         [](const TCaseFolders& AFolders, QList<TItem>& AItems) {
             // The pictures were chosen through a link to the folder; the
             // file was written elsewhere, then put into the folder.
             const QString Alias = AFolders.Root + QStringLiteral("alias/");
             MakeLink(QStringLiteral("src"), AFolders.Root + QStringLiteral("alias"));
             AItems << Put(AFolders.Source(), QStringLiteral("pics/a.png"), Picture(1), Alias + QStringLiteral("pics/a.png"))
                    << Put(AFolders.Source(), QStringLiteral("b.png"), Picture(2), Alias + QStringLiteral("b.png"));
             const QString Older = AFolders.Root + QStringLiteral("older/show.ledprj");
             PictureProject::Save(Older, QStringLiteral("屏幕"), {AItems[0].Row, AItems[1].Row});
             const QString File = AFolders.Source() + QStringLiteral("show.ledprj");
             EXPECT_TRUE(QFile::rename(Older, File));
             return File;
         },
         [](TCommand) { return QStringLiteral("dest"); }, [](TCommand) { return false; }, false,
         [](TCommand) { return true; }, true},
        {"a destination whose folder is a link into the project folder",
         [](const TCaseFolders& AFolders, QList<TItem>& AItems) {
             AItems << Put(AFolders.Source(), QStringLiteral("pics/a.png"), Picture(1))
                    << Put(AFolders.Source(), QStringLiteral("other/a.png"), Picture(2));
             // The copy of pics/a.png would replace the project's own other/a.png.
             MakeLink(QStringLiteral("../src/other"), AFolders.Root + QStringLiteral("dest/pics"));
             const QString File = AFolders.Source() + QStringLiteral("show.ledprj");
             PictureProject::Save(File, QStringLiteral("屏幕"), {AItems[0].Row, AItems[1].Row});
             return File;
         },
         [](TCommand) { return QStringLiteral("dest"); }, [](TCommand) { return true; }, false,
         // Save As gives the copy a free name there, as in any folder of the
         // destination: its copy then leads into the project folder, which
         // does not travel with it.
         [](TCommand ACommand) { return ACommand != TCommand::SaveAs; }},
        {"a file swapped for a link out of the folder once the copy judged it",
         [](const TCaseFolders& AFolders, QList<TItem>& AItems) {
             WriteFile(AFolders.Outside() + QStringLiteral("key.png"), Picture(1, KOutsideMark));
             AItems << Put(AFolders.Source(), QStringLiteral("pics/a.png"), Picture(1))
                    << Put(AFolders.Source(), QStringLiteral("b.png"), Picture(2));
             // Not copied: the copy finds a link out where it judged the file.
             AItems[0].Travels = false;
             const QString File = AFolders.Source() + QStringLiteral("show.ledprj");
             PictureProject::Save(File, QStringLiteral("屏幕"), {AItems[0].Row, AItems[1].Row});
             return File;
         },
         // Save As fails as a whole where a file cannot be copied.
         [](TCommand) { return QStringLiteral("dest"); }, [](TCommand ACommand) { return ACommand == TCommand::SaveAs; },
         false, [](TCommand) { return true; }, false, QStringLiteral("pics/a.png"), QStringLiteral("../../outside/key.png")},
    };
}

// What a case leaves for the fresh process: its copy and the digest each
// item must show (empty: none).
struct TCopyToOpen
{
    QString File;
    QStringList Digests;
    // The name of the project copied from in its folder.
    QString Project;
};

class ProjectCopies : public ChosenFilesFixture
{
protected:
    // Runs ALayout through ACommand in the folder ARoot; returns what is wrong
    // (empty when nothing is) and, for a copy, what the fresh process opens.
    QStringList RunCase(const TLayout& ALayout, TCommand ACommand, const QString& ARoot,
                        std::optional<TCopyToOpen>& AToOpen)
    {
        QStringList Problems;
        const TCaseFolders Folders{ARoot};
        QList<TItem> Items;
        const QString Project = ALayout.Make(Folders, Items);
        const QString SourceFolder = QFileInfo(Project).absolutePath();
        const QString Dest = ARoot + ALayout.Destination(ACommand);
        QDir().mkpath(Dest);
        QString Opened = Project;
        if (ACommand == TCommand::Import) {
            // The project folder the import goes into is the open project's.
            Opened = Dest + QStringLiteral("/open.ledprj");
            PictureProject::Save(Opened, QStringLiteral("屏幕"), {});
        }
        OpenToAll(ARoot);
        if (ALayout.SavedInPlace) {
            FChosenFile = Project;
            FForm->Project().ActionOpenProjectExecute();
            if (FForm->Document().FileName() != Project || !FForm->Project().ActionSaveProjectExecute())
                return {QStringLiteral("%1 was not saved in place").arg(Project)};
        }
        if (ALayout.Unprivileged) {
            // As a user keeps files no one may change: a medium that is read only.
            for (const QString& Folder : {SourceFolder + QStringLiteral("/pics"), SourceFolder}) {
                for (const QFileInfo& File : QDir(Folder).entryInfoList(QDir::Files))
                    QFile::setPermissions(File.filePath(), QFileDevice::Permissions(0x4444));
                QFile::setPermissions(Folder, QFileDevice::Permissions(0x5555));
            }
        }
        QMap<QString, QString> SourceBefore = FolderState(SourceFolder);
        const QMap<QString, QString> OutsideBefore = FolderState(Folders.Outside());
        const QMap<QString, QString> DestBefore = FolderState(Dest);
        // A link of the destination that leads out before the copy is the layout's.
        const QStringList FromOutsideBefore = ArrivedFromOutside(Dest);
        // The file swapped at the first step of its copy: only the swap
        // changes the project copied from.
        bool Swapped = false;
        if (!ALayout.SwappedAtCopy.isEmpty()) {
            const QString Swap = SourceFolder + QLatin1Char('/') + ALayout.SwappedAtCopy;
            const QString LeadsTo = QDir::cleanPath(QFileInfo(Swap).absolutePath() + QLatin1Char('/') + ALayout.SwappedFor);
            SourceBefore.insert(ALayout.SwappedAtCopy, QStringLiteral("link to ") + LeadsTo);
            const QString Target = QLatin1Char('/') + ALayout.SwappedAtCopy;
            const QString For = ALayout.SwappedFor;
            TSafeFileWriter::SetFailureHook([&Swapped, Swap, Target, For](TSafeFileWriter::TStep AStep, const QString& ATarget) {
                if (AStep == TSafeFileWriter::TStep::Write && !Swapped && ATarget.endsWith(Target)) {
                    Swapped = true;
                    QFile::remove(Swap);
                    QFile::link(For, Swap);
                }
                return false;
            });
        }
        const auto Unhook = qScopeGuard([] { TSafeFileWriter::SetFailureHook({}); });

        FChosenFile = Opened;
        {
            std::optional<TUnprivilegedFiles> Unprivileged;
            if (ALayout.Unprivileged)
                Unprivileged.emplace();
            FForm->Project().ActionOpenProjectExecute();
            if (FForm->Document().FileName() != Opened)
                return {QStringLiteral("%1 did not open").arg(Opened)};
            FBoxes->ClearRequests();
            switch (ACommand) {
            case TCommand::SaveAs:
                FChosenFile = Dest + QStringLiteral("/copy.ledprj");
                FForm->Project().ActionSaveAsProjectExecute();
                break;
            case TCommand::Export:
                FChosenFolder = Dest;
                FForm->Project().ActionExportProjectExecute();
                break;
            case TCommand::Import:
                FChosenFile = Project;
                FForm->Project().ActionImportProjectExecute();
                break;
            }
        }
        TSafeFileWriter::SetFailureHook({});
        if (!ALayout.SwappedAtCopy.isEmpty() && !Swapped)
            Problems << QStringLiteral("%1 was never copied").arg(ALayout.SwappedAtCopy);
        const QString Copy = ACommand == TCommand::SaveAs ? Dest + QStringLiteral("/copy.ledprj")
                                                           : Dest + QLatin1Char('/') + QFileInfo(Project).fileName();

        // The project copied from is as it was; only a copy into a folder
        // inside it adds to it, and only there.
        const QString DestInSource = QDir(SourceFolder).relativeFilePath(Dest);
        const bool DestInside = !DestInSource.startsWith(QLatin1String(".."));
        const bool Refused = ALayout.Refused(ACommand);
        Problems << Changes(SourceBefore, FolderState(SourceFolder),
                            DestInside && !Refused ? DestInSource : QString());
        Problems << Changes(OutsideBefore, FolderState(Folders.Outside()));
        // Save As never replaces what the destination holds.
        if (ACommand == TCommand::SaveAs || Refused)
            Problems << Changes(DestBefore, FolderState(Dest), Refused ? QString() : QStringLiteral(""));
        for (const QString& Line : ArrivedFromOutside(Dest))
            if (!FromOutsideBefore.contains(Line))
                Problems << Line;
        if (Refused) {
            if (FBoxes->Requests().isEmpty())
                Problems << QStringLiteral("refused without a word");
            if (FForm->Document().FileName() != Opened)
                Problems << QStringLiteral("the open project changed to %1").arg(FForm->Document().FileName());
            return Problems;
        }
        if (FForm->Document().FileName() != (ACommand == TCommand::Export ? Opened : Copy))
            Problems << QStringLiteral("the open project is %1").arg(FForm->Document().FileName());
        if (!QFileInfo(Copy).isFile()) {
            Problems << QStringLiteral("no copy %1; told: %2").arg(Copy, BoxTexts().join(QStringLiteral(" | ")));
            return Problems;
        }
        QStringList Digests;
        for (const TItem& Item : std::as_const(Items))
            Digests << (Item.Travels ? Digest(Item.Bytes) : QString());
        AToOpen = TCopyToOpen{Copy, Digests, QFileInfo(Project).fileName()};
        return Problems;
    }
};

} // namespace

// Every layout through every command it runs: the source is as it was,
// nothing from outside arrives, and (in a fresh process, the source and the
// copy moved apart) each item of the copy, and of a project saved in place,
// shows its own picture.
TEST_F(ProjectCopies, AreExactForEveryLayoutAndCommand)
{
    if (const QString Manifest = qEnvironmentVariable("LEDSIGN_COPIES_TO_OPEN"); !Manifest.isEmpty()) {
        // The fresh process: each copy opened as it lies now.
        TCardModelSetup::Write({TCardModelSetup::Model("M4S")});
        QFile File(Manifest);
        ASSERT_TRUE(File.open(QIODevice::ReadOnly));
        const QJsonArray Copies = QJsonDocument::fromJson(File.readAll()).array();
        ASSERT_FALSE(Copies.isEmpty());
        for (const QJsonValue& Value : Copies) {
            const QJsonObject Copy = Value.toObject();
            QStringList Expected;
            for (const QJsonValue& Digest : Copy.value(QStringLiteral("digests")).toArray())
                Expected << Digest.toString();
            EXPECT_EQ(ItemDigests(Copy.value(QStringLiteral("file")).toString()).join(u' ').toStdString(),
                      Expected.join(u' ').toStdString())
                << Copy.value(QStringLiteral("case")).toString().toStdString();
        }
        return;
    }

    OpenChoosingWindow();
    OpenToAll(FFolder.Path());
    QTemporaryDir Scratch;
    const QString Root = AppPaths::WithSlash(Scratch.path());
    QFile::setPermissions(Root, QFileDevice::Permissions(0x7777));
    QJsonArray ToOpen;
    int Number = 0;
    for (const TLayout& Layout : Layouts()) {
        for (const TCommand Command : {TCommand::SaveAs, TCommand::Export, TCommand::Import}) {
            if (!Layout.Runs(Command))
                continue;
            const QString Case = QStringLiteral("%1, %2").arg(QLatin1String(CommandName(Command)), QLatin1String(Layout.Name));
            const QString CaseRoot = Root + QString::number(++Number) + QLatin1Char('/');
            QDir().mkpath(CaseRoot);
            std::optional<TCopyToOpen> Copy;
            const QStringList Problems = RunCase(Layout, Command, CaseRoot, Copy);
            EXPECT_TRUE(Problems.isEmpty()) << Case.toStdString() << ":\n"
                                            << Problems.join(QLatin1Char('\n')).toStdString();
            if (!Copy)
                continue;
            // The copy moves elsewhere and the project folder it came from
            // goes away: it must hold all it shows.
            const QString File = Copy->File;
            const QString Moved = CaseRoot + QStringLiteral("moved");
            EXPECT_TRUE(QDir().rename(QFileInfo(File).absolutePath(), Moved)) << File.toStdString();
            if (QFileInfo::exists(CaseRoot + QStringLiteral("src"))) {
                EXPECT_TRUE(QDir().rename(CaseRoot + QStringLiteral("src"), CaseRoot + QStringLiteral("src-away")));
            }
            ToOpen.append(QJsonObject{{QStringLiteral("case"), Case},
                                      {QStringLiteral("file"), Moved + QLatin1Char('/') + QFileInfo(File).fileName()},
                                      {QStringLiteral("digests"), QJsonArray::fromStringList(Copy->Digests)}});
            // The project saved in place, its folder moved too.
            if (Layout.SavedInPlace)
                ToOpen.append(QJsonObject{{QStringLiteral("case"), Case + QStringLiteral(", the project saved in place")},
                                          {QStringLiteral("file"), CaseRoot + QStringLiteral("src-away/") + Copy->Project},
                                          {QStringLiteral("digests"), QJsonArray::fromStringList(Copy->Digests)}});
        }
    }
    FForm.reset();
    const QString Manifest = Root + QStringLiteral("copies.json");
    WriteFile(Manifest, QJsonDocument(ToOpen).toJson());
    FreshProcess::ExpectCasePasses("LEDSIGN_COPIES_TO_OPEN", Manifest,
                                   QStringLiteral("ProjectCopies.AreExactForEveryLayoutAndCommand"));
}
