// A project imported from a medium no one may write (a CD, a write-protected
// share: folders 0555, files 0444) is the project the user goes on editing:
// its project file comes into the project folder writable by its owner, so
// that the window's Save goes in, while its pictures keep their modes. An
// export copies the project file as it is, its mode too. Run through the
// window's own commands by an ordinary user, without root's power over
// file modes.
#include "common/config/apppaths.h"
#include "common/core/messageboxes.h"
#include "model/program/programlist.h"
#include "model/project/projectdocument.h"
#include "model/project/projecthandler.h"
#include "model/screen/ledfactory.h"
#include "model/screen/ledfactorylist.h"
#include "support/picturefixtures.h"
#include "support/testfiles.h"
#include "support/unprivilegedfiles.h"
#include "ui/mainwindowfixture.h"
#include "ui/pictureproject.h"
#include "ui/mainwindow/insertcontroller.h"
#include "ui/mainwindow/projectcontroller.h"

#include <QDirIterator>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// The mode bits of APath (links not followed); -1 when it is not there.
int ModeOf(const QString& APath)
{
    struct stat Entry = {};
    if (::lstat(QFile::encodeName(APath).constData(), &Entry) != 0)
        return -1;
    return int(Entry.st_mode & 07777);
}

std::string Octal(int AMode)
{
    return AMode < 0 ? std::string("none") : QString::number(AMode, 8).toStdString();
}

// Lets an ordinary user reach AFolder and read and write every folder and
// file below it.
void OpenToAll(const QString& AFolder)
{
    QFile::setPermissions(AFolder, QFileDevice::Permissions(0x7777));
    QDirIterator It(AFolder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (It.hasNext()) {
        const QFileInfo Entry(It.next());
        QFile::setPermissions(Entry.filePath(), QFileDevice::Permissions(Entry.isDir() ? 0x7777 : 0x6666));
    }
}

// Makes AFolder and everything below it read-only, as on a CD: folders
// 0555, files 0444.
void MakeReadOnlyMedium(const QString& AFolder)
{
    QDirIterator It(AFolder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    QStringList Folders;
    while (It.hasNext()) {
        const QFileInfo Entry(It.next());
        if (Entry.isDir())
            Folders << Entry.filePath();
        else
            QFile::setPermissions(Entry.filePath(), QFileDevice::Permissions(0x4444));
    }
    for (const QString& Folder : std::as_const(Folders))
        QFile::setPermissions(Folder, QFileDevice::Permissions(0x5555));
    QFile::setPermissions(AFolder, QFileDevice::Permissions(0x5555));
}

// The number of programs of each screen of the project file AFileName, read
// afresh.
QList<int> ProgramCounts(const QString& AFileName)
{
    QList<int> Counts;
    PictureProject::ReadAfresh(AFileName, [&Counts](const TLedFactoryList& AScreens) {
        for (const TLedFactory* Screen : AScreens)
            Counts << Screen->Programs()->Count();
    });
    return Counts;
}

using ImportedProjectMode = ChosenFilesFixture;

} // namespace

// Imported from a read-only medium into the project folder, a project is
// saved after a change at every Save, and a fresh open finds the change;
// its project file got its owner's write permission and nothing more, its
// pictures kept theirs. So it is where the project folder held a read-only
// copy of the file already, of the same bytes (an earlier import from the
// medium, left alone otherwise as a file of the same bytes is) or of others
// (replaced after Yes). An export of the project file on the medium keeps
// its mode, and so do its pictures.
TEST_F(ImportedProjectMode, AProjectFromAReadOnlyMediumIsSavedAndAnExportKeepsItsMode)
{
    enum class TThere { Nothing, SameBytes, OtherBytes };
    const struct
    {
        const char* Name;
        TThere There; // what the project folder holds under the file's name, read-only
    } Cases[] = {
        {"no copy there", TThere::Nothing},
        {"a read-only copy of the same bytes there", TThere::SameBytes},
        {"a read-only file of other bytes there", TThere::OtherBytes},
    };
    OpenChoosingWindow();
    OpenToAll(FFolder.Path());
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        QTemporaryDir Scratch;
        const QString Root = AppPaths::WithSlash(Scratch.path());
        const QString Medium = Root + QStringLiteral("medium/");
        const QString Work = Root + QStringLiteral("work/");
        const QString Exported = Root + QStringLiteral("exported/");
        PictureFixtures::WriteGood(Medium + QStringLiteral("pics"), QStringLiteral("a.png"));
        PictureFixtures::WriteGood(Medium, QStringLiteral("b.png"));
        const QStringList Pictures = {QStringLiteral("pics/a.png"), QStringLiteral("b.png")};
        PictureProject::Save(Medium + QStringLiteral("show.ledprj"), QStringLiteral("屏幕"), Pictures);
        PictureProject::Save(Work + QStringLiteral("open.ledprj"), QStringLiteral("打开的"), {});
        const QString Imported = Work + QStringLiteral("show.ledprj");
        if (Case.There == TThere::SameBytes) {
            ASSERT_TRUE(QFile::copy(Medium + QStringLiteral("show.ledprj"), Imported));
        } else if (Case.There == TThere::OtherBytes) {
            PictureProject::Save(Imported, QStringLiteral("别的"), {});
        }
        QDir().mkpath(Exported);
        OpenToAll(Root);
        MakeReadOnlyMedium(Medium);
        if (Case.There != TThere::Nothing) {
            ASSERT_TRUE(QFile::setPermissions(Imported, QFileDevice::Permissions(0x4444)));
        }
        const auto Restore = qScopeGuard([&] { OpenToAll(Root); });

        {
            const TUnprivilegedFiles Ordinary;
            FChosenFile = Work + QStringLiteral("open.ledprj");
            FForm->Project().ActionOpenProjectExecute();
            ASSERT_EQ(FForm->Document().FileName(), FChosenFile);

            FBoxes->ClearRequests();
            FChosenFile = Medium + QStringLiteral("show.ledprj");
            FForm->Project().ActionImportProjectExecute();
            ASSERT_EQ(FForm->Document().FileName(), Imported) << BoxTexts().join(u'|').toStdString();
            // Only a file of other bytes is asked about.
            EXPECT_EQ(BoxTexts().size(), Case.There == TThere::OtherBytes ? 1 : 0)
                << BoxTexts().join(u'|').toStdString();
            EXPECT_EQ(Octal(ModeOf(Imported)), "644");
            EXPECT_EQ(ProgramCounts(Imported), QList<int>{1});
            for (const QString& Picture : Pictures)
                EXPECT_EQ(Octal(ModeOf(Work + Picture)), "444") << Picture.toStdString();

            // Two changes, each saved.
            for (int Round = 0; Round < 2; ++Round) {
                SCOPED_TRACE(Round);
                FForm->ProjectTree()->setCurrentItem(FForm->ProjectTree()->topLevelItem(0));
                ASSERT_NE(FForm->Insert().AddProgram(true), nullptr);
                FBoxes->ClearRequests();
                EXPECT_TRUE(FForm->Project().ActionSaveProjectExecute()) << BoxTexts().join(u'|').toStdString();
                EXPECT_TRUE(BoxTexts().isEmpty()) << BoxTexts().join(u'|').toStdString();
                EXPECT_FALSE(FForm->Document().Modified());
            }
        }
        EXPECT_EQ(ProgramCounts(Imported), QList<int>{3});
        EXPECT_EQ(Octal(ModeOf(Imported)), "644");

        // The project file on the medium, opened there and exported: the copy
        // has the file's mode, as the pictures have theirs.
        {
            const TUnprivilegedFiles Ordinary;
            FChosenFile = Medium + QStringLiteral("show.ledprj");
            FForm->Project().ActionOpenProjectExecute();
            ASSERT_EQ(FForm->Document().FileName().toStdString(), FChosenFile.toStdString());
            FBoxes->ClearRequests();
            FChosenFolder = Exported;
            FForm->Project().ActionExportProjectExecute();
            EXPECT_TRUE(BoxTexts().isEmpty()) << BoxTexts().join(u'|').toStdString();
        }
        EXPECT_EQ(Octal(ModeOf(Exported + QStringLiteral("show.ledprj"))), "444");
        for (const QString& Picture : Pictures)
            EXPECT_EQ(Octal(ModeOf(Exported + Picture)), "444") << Picture.toStdString();
        EXPECT_EQ(ProgramCounts(Exported + QStringLiteral("show.ledprj")), QList<int>{1});
        // The next case's window starts on a project of its own folder.
        FChosenFile = FFolder.File(QStringLiteral("start.ledprj"));
        FForm->Project().ActionSaveAsProjectExecute();
        ASSERT_EQ(FForm->Document().FileName(), FChosenFile);
    }
}
