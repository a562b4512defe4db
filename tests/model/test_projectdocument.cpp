// The project document: its screens announce through its notifier, any
// change marks it modified, and a new file name or modified flag is
// signalled once.
#include "model/project/projectdocument.h"

#include "common/config/apppaths.h"
#include "common/config/systemconfighandler.h"
#include "model/screen/monitorinfo.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(ProjectDocument, ChangesMarkItModifiedAndStateChangesAreSignalledOnce)
{
    TProjectDocument Document;
    int Signals = 0;
    QObject::connect(&Document, &TProjectDocument::StateChanged, [&] { ++Signals; });
    EXPECT_FALSE(Document.Modified());
    EXPECT_TRUE(Document.FileName().isEmpty());
    EXPECT_FALSE(Document.DataModule().IsConnected());

    // A screen added announces through the document's notifier, and so do
    // its own changes later.
    int Events = 0;
    Document.Notifier().Subscribe([&](const TChangeEvent&) { ++Events; });
    auto* Screen = new TLedFactory();
    Document.Screens().Add(Screen);
    EXPECT_EQ(Events, 1);
    EXPECT_TRUE(Document.Modified());
    EXPECT_EQ(Signals, 1);
    Screen->MonitorInfo()->SetName(QStringLiteral("Hall"));
    EXPECT_EQ(Events, 2);
    EXPECT_EQ(Signals, 1); // already modified

    Document.SetModified(false);
    Document.SetModified(false);
    EXPECT_EQ(Signals, 2);
    Screen->MonitorInfo()->SetName(QStringLiteral("Foyer"));
    EXPECT_TRUE(Document.Modified());
    EXPECT_EQ(Signals, 3);

    Document.SetFileName(QStringLiteral("a.ledprj"));
    Document.SetFileName(QStringLiteral("a.ledprj"));
    EXPECT_EQ(Document.FileName(), QStringLiteral("a.ledprj"));
    EXPECT_EQ(Signals, 4);
    Document.SetFileName(QString());
}

// The project folder is the folder of the document's file, whatever set it
// before; an empty name gives the default project folder back.
TEST(ProjectDocument, TheProjectFolderIsTheFolderOfItsFile)
{
    TSystemConfigHandler& Config = *GSystemConfigHandler();
    const QString Default = Config.GetProjectFolder();
    QTemporaryDir Folder;
    const QString Other = Folder.filePath(QStringLiteral("elsewhere"));
    TProjectDocument Document;
    Document.SetFileName(Folder.filePath(QStringLiteral("p.ledprj")));
    EXPECT_EQ(Config.GetProjectFolder(), AppPaths::WithSlash(Folder.path()));
    EXPECT_EQ(QFileInfo(Config.NewRtfFileName()).absolutePath(), QFileInfo(Folder.path()).absoluteFilePath());

    // Reading another folder's rows moves it; the document puts it back.
    Config.SetProjectFolderOverride(Other);
    Document.ApplyProjectFolder();
    EXPECT_EQ(Config.GetProjectFolder(), AppPaths::WithSlash(Folder.path()));
    Config.SetProjectFolderOverride(Other);
    Document.SetFileName(Document.FileName());
    EXPECT_EQ(Config.GetProjectFolder(), AppPaths::WithSlash(Folder.path()));

    Document.SetFileName(QString());
    EXPECT_EQ(Config.GetProjectFolder(), Default);
}
