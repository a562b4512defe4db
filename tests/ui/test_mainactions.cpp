// The main window's project and insert commands driven offscreen: screens
// through the screen-parameter dialog, programs and regions within the card
// model's limits, saving, reopening, new, open, reset, import and export.
#include "common/text/languagehandler.h"
#include "common/core/messageboxes.h"
#include "common/core/recordingmessageboxes.h"
#include "common/config/apppaths.h"
#include "common/config/systemconfighandler.h"
#include "common/log/loghandler.h"
#include "common/files/regularfilereader.h"
#include "common/files/safefilewriter.h"
#include "common/graphics/picturefilecheck.h"
#include "model/screen/cardmodelfilewriter.h"
#include "model/screen/cardmodelinfohandler.h"
#include "model/regionkinds/charregioninfo.h"
#include "model/screen/controlcardinfo.h"
#include "model/project/projectdocument.h"
#include "common/graphics/flashborderpatterns.h"
#include "model/screen/ledfactory.h"
#include "model/screen/ledfactorylist.h"
#include "model/screen/communicationparameter.h"
#include "model/screen/monitorinfo.h"
#include "model/screen/serialportparameterinfo.h"
#include "model/program/backgrounddata.h"
#include "model/program/programinfo.h"
#include "model/program/programlist.h"
#include "model/project/projectfiles.h"
#include "model/project/projecthandler.h"
#include "model/storage/dm.h"
#include "model/regions/regionbaseinfo.h"
#include "model/regions/regionflashborder.h"
#include "model/regions/regioninfo.h"
#include "model/regions/regionlist.h"
#include "model/regions/regiontype.h"
#include "model/regionkinds/pictureregioninfo.h"
#include "model/regionkinds/rtfregionlist.h"
#include "model/regionkinds/systemrtfregion.h"
#include "model/regionkinds/rtfregion.h"
#include "model/regionkinds/textregioninfo.h"
#include "render/richtext/signolerichedit.h"
#include "render/tables/gridtable.h"
#include "render/pictures/resourcehelper.h"
#include "support/daylogs.h"
#include "support/freshprocess.h"
#include "support/lockprobe.h"
#include "support/oddentries.h"
#include "support/picturefixtures.h"
#include "support/tempappfolder.h"
#include "support/testfiles.h"
#include "ui/cardmodelsetup.h"
#include "ui/pictureproject.h"
#include "ui/screen/dlgmonitorsetting.h"
#include "ui/screen/dlgsystemresources.h"
#include "ui/canvas/framemonitor.h"
#include "ui/mainwindow/insertcontroller.h"
#include "ui/mainwindow/mainform.h"
#include "ui/mainwindow/projectcontroller.h"
#include "ui/mainwindow/projecttree.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QPainter>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSpinBox>
#include <gtest/gtest.h>
#include <cerrno>
#include <cstdio>
#include <iostream>
#include <string>
#include <unistd.h>
#include <cstring>
#include <functional>
#include <utility>

namespace
{

// Per kind: two text regions, one of each other kind.
TCardModelInfo Model(const char* AName, int APrograms, int ARegions)
{
    TCardModelInfo Info = TCardModelSetup::Model(AName, APrograms, ARegions);
    Info.MaxTextRegionCount = 2;
    Info.MaxPictureRegionCount = 1;
    Info.MaxClockRegionCount = 1;
    Info.MaxWatchRegionCount = 1;
    Info.CanAddFlashText = true;
    Info.CanAddDynamicBackground = true;
    Info.MaxFlashTextRegionCount = 1;
    Info.MaxTimingRegionCount = 1;
    Info.MaxTemperatureRegionCount = 1;
    return Info;
}

class MainActionsTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        GSystemConfigHandler()->SetProjectFolderOverride(QString());
        MessageBoxes::Install(FBoxes);
        FBoxes->SetAnswer(idYes);
        // "M4S" (the configured default): 3 programs, 8 regions per program;
        // "MC2": 1 program, 2 regions, no clock.
        TCardModelInfo Tiny = Model("MC2", 1, 2);
        Tiny.CanAddClock = false;
        Tiny.CanAddFlashText = false;
        Tiny.CanAddDynamicBackground = false;
        TCardModelSetup::Write({Model("M4S", 3, 8), Tiny});
    }

    void TearDown() override
    {
        FForm.reset();
        SetBorderPatternLoader({});
        GSystemConfigHandler()->SetProjectFolderOverride(QString());
        TCardModelInfoHandler::SetGlobal(nullptr);
        TLanguageHandler::SetGlobal(nullptr);
        MessageBoxes::Install(nullptr);
    }

    // A created window; AShow opens the last project (or the default one).
    TMainForm& CreateForm(bool AShow = true)
    {
        FForm = std::make_unique<TMainForm>();
        EXPECT_TRUE(FForm->FormCreate());
        FForm->Insert().SetMonitorDialogHook([this](TdlgMonitorSetting& ADialog) { return RunDialog(ADialog); });
        FForm->Project().SetFileDialogHook([this](TProjectController::TFileDialogKind AKind, const QString&, const QString&) {
            ++FFileDialogs;
            return AKind == TProjectController::TFileDialogKind::Export ? FChosenFolder : FChosenFile;
        });
        if (AShow)
            FForm->show();
        return *FForm;
    }

    // A new window that opens AFileName, leaving the last project's changes
    // unsaved; its questions are answered Yes after.
    TMainForm& OpenInNewWindow(const QString& AFileName)
    {
        TMainForm& Form = CreateForm();
        FBoxes->SetAnswer(idNo);
        FChosenFile = AFileName;
        Form.Project().ActionOpenProjectExecute();
        FBoxes->SetAnswer(idYes);
        return Form;
    }

    // The screen dialog as a user fills it: model, size, OK (or Cancel).
    bool RunDialog(TdlgMonitorSetting& ADialog)
    {
        ++FDialogs;
        FDialogTitle = ADialog.windowTitle();
        if (!FDialogAccepts)
            return false;
        ADialog.show();
        ADialog.cmbCardModel()->setCurrentIndex(ADialog.cmbCardModel()->findText(FDialogModel));
        ADialog.edtMonitorWidth()->setValue(FDialogWidth);
        ADialog.edtMonitorHeight()->setValue(FDialogHeight);
        ADialog.btnOK()->click();
        return ADialog.result() == QDialog::Accepted;
    }

    // Closes the next modal dialog once it shows.
    static void CloseNextModal()
    {
        QTimer::singleShot(0, [] {
            if (QWidget* Modal = QApplication::activeModalWidget())
                Modal->close();
        });
    }

    QString TextFmt(const char* AKey, const char* ADefault, int AValue) const
    {
        return GLanguageHandler()->GetTextFmt(QStringLiteral("TMainForm"), QString::fromLatin1(AKey),
                                              QString::fromUtf8(ADefault), {AValue});
    }

    // Why a save into AFileName is refused after another program wrote into
    // it, in the window's language.
    static QString WrittenElsewhereText(const QString& AFileName)
    {
        return GLanguageHandler()->GetMessageFmt(
            QStringLiteral("Comm.ProjectFileWrittenElsewhere"),
            QStringLiteral("另一个程序在本程序打开或上次保存之后写入了工程文件 %s，保存会覆盖它写入的内容，因此工程没有保存。"
                           "请另存为其他文件。"),
            {QDir::toNativeSeparators(AFileName)});
    }

    // The question to save changes, in the window's language.
    static QString ChangesPrompt()
    {
        return GLanguageHandler()->GetMessage(QStringLiteral("Comm.ProjectChangedPrompt"),
                                              QStringLiteral("工程内容也改变，保存吗？"));
    }

    QStringList BoxTexts() const
    {
        QStringList Texts;
        for (const TMessageBoxRequest& Request : FBoxes->Requests())
            Texts.append(Request.Text);
        return Texts;
    }

    // The project as text: "name WxH model[program[region:type@x,y,wxh ...]]".
    static QString ProjectText(const TLedFactoryList& AScreens)
    {
        QStringList Screens;
        for (const TLedFactory* Screen : AScreens) {
            const TMonitorInfo* Info = Screen->MonitorInfo();
            QStringList Programs;
            for (const TProgramInfo* Program : *Screen->Programs()) {
                QStringList Regions;
                for (const TRegionInfo* Region : *Program->Regions()) {
                    const TRegionBaseInfo* Base = Region->BaseInfo();
                    Regions.append(QStringLiteral("%1:%2@%3,%4,%5x%6")
                                       .arg(Base->Name())
                                       .arg(int(Region->Type()))
                                       .arg(Base->X())
                                       .arg(Base->Y())
                                       .arg(Base->Width())
                                       .arg(Base->Height()));
                    // A picture region's items by their file names.
                    if (const auto* Pictures = dynamic_cast<const TPictureRegionInfo*>(Region)) {
                        QStringList Items;
                        for (int Item = 0; Item < Pictures->Items().Count(); ++Item)
                            Items << QFileInfo(Pictures->Items().Items(Item)->FileName()).fileName();
                        Regions.last() += QLatin1Char('{') + Items.join(QLatin1Char('/')) + QLatin1Char('}');
                    }
                }
                Programs.append(Program->Name() + QLatin1Char('[') + Regions.join(QLatin1Char(' ')) + QLatin1Char(']'));
            }
            Screens.append(QStringLiteral("%1 %2x%3 %4[%5]")
                               .arg(Info->Name())
                               .arg(Info->Width())
                               .arg(Info->Height())
                               .arg(Info->ControlCardInfo()->Model(), Programs.join(QLatin1Char(','))));
        }
        return Screens.join(QLatin1Char(';'));
    }

    static QString ProjectFileText(const QString& AFileName)
    {
        TLedFactoryList Screens;
        TProjectDocument OtherProject;
        TProjectHandler(OtherProject.DataModule()).OpenProject(Screens, AFileName);
        const QString Text = ProjectText(Screens);
        return Text;
    }

    // The variable that tells a fresh process which files to check, and in
    // which file they are listed with what each should hold.
    static constexpr const char* KSavedFilesVariable = "LEDSIGN_WINDOW_SAVED";

    // Runs the case ACase of this suite again in a fresh process, which finds
    // in each file of ASaved ("file<TAB>ProjectText" lines) what its window
    // held (ExpectSavedFilesHoldWhatTheirWindowsHeld).
    void ExpectAFreshProcessFindsTheSavedFiles(const QStringList& ASaved, const QString& ACase)
    {
        const QString List = FFolder.File(QStringLiteral("saved %1.txt").arg(ACase));
        {
            QFile Out(List);
            ASSERT_TRUE(Out.open(QIODevice::WriteOnly));
            Out.write(ASaved.join(QLatin1Char('\n')).toUtf8());
        }
        FreshProcess::ExpectCasePasses(KSavedFilesVariable, List, QStringLiteral("MainActionsTest.") + ACase);
    }

    // The fresh process's side: each file listed holds what its window held,
    // and finds every picture it names.
    static void ExpectSavedFilesHoldWhatTheirWindowsHeld()
    {
        QFile List(qEnvironmentVariable(KSavedFilesVariable));
        ASSERT_TRUE(List.open(QIODevice::ReadOnly));
        const QStringList Lines = QString::fromUtf8(List.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        ASSERT_FALSE(Lines.isEmpty());
        for (const QString& Line : Lines) {
            const QString File = Line.section(QLatin1Char('\t'), 0, 0);
            SCOPED_TRACE(File.toStdString());
            EXPECT_TRUE(ProjectFileText(File) == Line.section(QLatin1Char('\t'), 1));
            EXPECT_EQ(MissingPictures(File).join(u'|').toStdString(), "");
        }
    }

    // The pictures the project file AFileName names that are not where it
    // says (a relative name taken from the file's folder), as a reader of
    // the file finds them.
    static QStringList MissingPictures(const QString& AFileName)
    {
        TLedFactoryList Screens;
        TProjectDocument Reader;
        TProjectHandler(Reader.DataModule()).OpenProject(Screens, AFileName);
        const QString Folder = QFileInfo(AFileName).absolutePath() + QLatin1Char('/');
        QStringList Missing;
        for (const TLedFactory* Screen : Screens)
            for (const TProgramInfo* Program : *Screen->Programs())
                for (const TRegionInfo* Region : *Program->Regions())
                    if (const auto* Pictures = dynamic_cast<const TPictureRegionInfo*>(Region))
                        for (int Item = 0; Item < Pictures->Items().Count(); ++Item) {
                            const QString Name = Pictures->Items().Items(Item)->FileName();
                            if (!QFileInfo::exists(QFileInfo(Name).isAbsolute() ? Name : Folder + Name))
                                Missing << Name;
                        }
        return Missing;
    }

    // Copies the folder AFrom with everything in it to ATo.
    static void CopyTree(const QString& AFrom, const QString& ATo)
    {
        QDirIterator It(AFrom, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (It.hasNext()) {
            const QString From = It.next();
            const QString To = ATo + From.mid(AFrom.size());
            ASSERT_TRUE(QDir().mkpath(QFileInfo(To).absolutePath()));
            ASSERT_TRUE(QFile::copy(From, To)) << To.toStdString();
        }
    }

    // The variable that tells a run of the test program to be the other
    // program that holds the file it names open (HoldOpenUntilTold).
    static constexpr const char* KHoldOpenVariable = "LEDSIGN_HOLD_OPEN";

    // The other program's side: opens the file named by KHoldOpenVariable
    // with a connection of its own, puts it into WAL mode and reads it, says
    // "held" on a line of its own, and keeps it open until a line comes on
    // its input; then closes it, as the last user of a file in WAL mode does
    // (where no other process holds a lock of the file, SQLite moves the log
    // into the file and removes "-wal" and "-shm").
    static void HoldOpenUntilTold()
    {
        const QString File = qEnvironmentVariable(KHoldOpenVariable);
        std::unique_ptr<TSqlConnection> Db = Tdm::OpenKeyed(File, false, false);
        Db->ExecuteScript(QStringLiteral("PRAGMA journal_mode=WAL; select count(*) from ScreenInfo;"));
        std::fputs("held\n", stdout);
        std::fflush(stdout);
        std::string Line;
        std::getline(std::cin, Line);
        Db.reset();
    }

    // The table of the window's own work and another copy's writes (below),
    // on a file in the rollback journal or, with AWal, one that arrived in
    // WAL mode; ATestName is the test's own name, for its fresh process.
    void OnlyAnotherCopysSaveRefusesTheWindowsSave(bool AWal, const char* ATestName);

    // Another copy of the program opens AFileName, renames its first screen
    // and saves it; returns the project it saved (ProjectText).
    static QString SaveAsAnotherCopy(const QString& AFileName)
    {
        TProjectDocument OtherCopy;
        TLedFactoryList Screens;
        TProjectHandler(OtherCopy.DataModule()).OpenProject(Screens, AFileName);
        Screens.GetItem(0)->MonitorInfo()->SetName(QStringLiteral("the other copy's"));
        TProjectHandler(OtherCopy.DataModule()).SaveProject(Screens, AFileName);
        return ProjectText(Screens);
    }

    // Another copy of the program opens AFileName, adds a program and saves
    // it, and its save fails on the way (as on a full disk) after its rows
    // had spilled out of its page cache into the file: the save is rolled
    // back, and the file holds what it held before.
    static void FailASaveAsAnotherCopy(const QString& AFileName)
    {
        TProjectDocument OtherCopy;
        TLedFactoryList Screens;
        TProjectHandler(OtherCopy.DataModule()).OpenProject(Screens, AFileName);
        const QString Before = ProjectText(Screens);
        auto* Program = new TProgramInfo(nullptr, Screens.GetItem(0)->MonitorInfo()->Width(),
                                         Screens.GetItem(0)->MonitorInfo()->Height());
        Program->SetScreen(Screens.GetItem(0)->MonitorInfo());
        Screens.GetItem(0)->Programs()->Add(Program);
        OtherCopy.DataModule().Connection().ExecuteScript(QStringLiteral("PRAGMA cache_size=4"));
        TSafeFileWriter::SetFailureHook([&](TSafeFileWriter::TStep AStep, const QString& AName) {
            return AStep == TSafeFileWriter::TStep::Sync && AName == AFileName;
        });
        const auto Unhook = qScopeGuard([] { TSafeFileWriter::SetFailureHook({}); });
        EXPECT_THROW(TProjectHandler(OtherCopy.DataModule()).SaveProject(Screens, AFileName), ELedException);
        EXPECT_EQ(ProjectFileText(AFileName).toStdString(), Before.toStdString());
    }

    // Saves a project of one screen named AName into AFileName.
    static void SaveOneScreenProject(const QString& AFileName, const QString& AName)
    {
        TLedFactoryList Screens;
        auto* Screen = new TLedFactory();
        Screen->MonitorInfo()->SetName(AName);
        Screens.Add(Screen);
        TProjectDocument OtherProject;
        TProjectHandler(OtherProject.DataModule()).SaveProject(Screens, AFileName);
    }

    // Saves into AFileName a project of one screen named AName whose picture
    // region shows the pictures APictures (relative to the file's folder,
    // where they are written).
    static void SavePictureProject(const QString& AFileName, const QString& AName, const QStringList& APictures)
    {
        const QString Folder = QFileInfo(AFileName).absolutePath() + QLatin1Char('/');
        for (const QString& Picture : APictures)
            PictureFixtures::WriteGood(QFileInfo(Folder + Picture).absolutePath(), QFileInfo(Picture).fileName());
        PictureProject::Save(AFileName, AName, APictures);
    }

    // Gives the open project of AForm a program whose picture region shows
    // ACount pictures "pics/p00.png", "pics/p01.png", ... written into the
    // project folder, and saves it. Returns the pictures' paths relative to
    // the folder.
    static QStringList GivePictures(TMainForm& AForm, int ACount)
    {
        AForm.Insert().AddProgram(true);
        auto* Region = dynamic_cast<TPictureRegionInfo*>(AForm.Insert().AddRegion(int(TRegionType::Picture), true));
        EXPECT_NE(Region, nullptr);
        const QString Folder = GSystemConfigHandler()->GetProjectFolder();
        QStringList Pictures;
        for (int I = 0; Region && I < ACount; ++I) {
            const QString Name = QStringLiteral("p%1.png").arg(I, 2, 10, QLatin1Char('0'));
            const QString Picture = PictureFixtures::WriteGood(Folder + QStringLiteral("pics"), Name);
            EXPECT_NE(Region->AddItem(TRtfRegion::TypePicture, Picture, false, false), nullptr);
            Pictures << QStringLiteral("pics/") + Name;
        }
        EXPECT_TRUE(AForm.Project().ActionSaveProjectExecute());
        return Pictures;
    }

    // The tree's node texts, depth first.
    static QStringList TreeTexts(const TProjectTree& ATree)
    {
        QStringList Texts;
        std::function<void(const QTreeWidgetItem*, int)> Walk = [&](const QTreeWidgetItem* ANode, int ADepth) {
            Texts.append(QString(ADepth, QLatin1Char('-')) + ANode->text(0));
            for (int I = 0; I < ANode->childCount(); ++I)
                Walk(ANode->child(I), ADepth + 1);
        };
        for (int I = 0; I < ATree.topLevelItemCount(); ++I)
            Walk(ATree.topLevelItem(I), 0);
        return Texts;
    }

    // The open project's file that an import could not put back, and where
    // what it held is kept.
    struct TFileNotPutBack
    {
        QString Mine;   // the open project's file, which is not there
        QString Kept;   // the hidden file beside it that holds what it held
        QString Theirs; // what it held: another copy's work (ProjectText)
    };
    // Saves the project of AForm as "Mine/mine.ledprj", which another copy
    // of the program then saves into, and imports a project of that name,
    // which replaces it after Yes: the rename onto it fails, and the import's
    // undo cannot put it back either (a network or FUSE file system refusing
    // renames). The message boxes hold the import's.
    TFileNotPutBack ImportWhoseUndoCannotPutTheOpenFileBack(TMainForm& AForm)
    {
        TFileNotPutBack Left;
        Left.Mine = FFolder.File(QStringLiteral("Mine/mine.ledprj"));
        FChosenFile = Left.Mine;
        AForm.Project().ActionSaveAsProjectExecute();
        EXPECT_EQ(AForm.Document().FileName(), Left.Mine);
        Left.Theirs = SaveAsAnotherCopy(Left.Mine);
        const QString Imported = FFolder.File(QStringLiteral("Elsewhere/mine.ledprj"));
        SaveOneScreenProject(Imported, QStringLiteral("imported"));
        const auto Unhook = qScopeGuard([] { TSafeFileWriter::SetFailureHook({}); });
        const QString Mine = Left.Mine;
        TSafeFileWriter::SetFailureHook([Mine](TSafeFileWriter::TStep AStep, const QString& AName) {
            return (AStep == TSafeFileWriter::TStep::Replace || AStep == TSafeFileWriter::TStep::Restore) &&
                   QFileInfo(AName).absoluteFilePath() == Mine;
        });
        FChosenFile = Imported;
        FBoxes->ClearRequests();
        AForm.Project().ActionImportProjectExecute();
        const QStringList Kept = QDir(QFileInfo(Mine).absolutePath())
                                     .entryList({QStringLiteral(".mine.ledprj.*.old")}, QDir::Files | QDir::Hidden);
        EXPECT_EQ(Kept.size(), 1) << Kept.join(u' ').toStdString();
        if (!Kept.isEmpty())
            Left.Kept = QFileInfo(Mine).absolutePath() + QLatin1Char('/') + Kept.front();
        return Left;
    }

    TTempAppFolder FFolder{true};
    std::shared_ptr<TRecordingMessageBoxes> FBoxes = std::make_shared<TRecordingMessageBoxes>();
    std::unique_ptr<TMainForm> FForm;
    int FDialogs = 0;
    QString FDialogTitle;
    bool FDialogAccepts = true;
    QString FDialogModel = QStringLiteral("M4S");
    int FDialogWidth = 256;
    int FDialogHeight = 32;
    int FFileDialogs = 0;
    QString FChosenFile;
    QString FChosenFolder;
};

// A screen through the dialog, a program and one region of every kind the
// model builds; saved, opened again in a new window: the same project and
// the same tree.
TEST_F(MainActionsTest, InsertedScreensProgramsAndRegionsSaveAndReopen)
{
    TMainForm& Form = CreateForm();
    ASSERT_EQ(Form.Document().Screens().Count(), 1);

    Form.Insert().ActionAddMonitorExecute();
    EXPECT_EQ(FDialogs, 1);
    ASSERT_EQ(Form.Document().Screens().Count(), 2);
    TLedFactory* Screen = Form.Document().Screens().GetItem(1);
    EXPECT_EQ(Screen->MonitorInfo()->Width(), 256);
    EXPECT_EQ(Screen->MonitorInfo()->Height(), 32);
    EXPECT_EQ(Screen->MonitorInfo()->ControlCardInfo()->Model(), QStringLiteral("M4S"));
    EXPECT_EQ(Form.CurrentScreen(), Screen);
    EXPECT_EQ(Form.FrameMonitor()->LedFactory(), Screen);

    Form.Insert().ActionAddProgramExecute();
    ASSERT_EQ(Screen->Programs()->Count(), 1);
    for (const int Type : {0, 1, 2, 3, 4, 5, 6, 7}) {
        Form.ProjectTree()->SelectNode(Form.ProjectTree()->topLevelItem(1)->child(0));
        // The picture region's new rich-text item is not written.
        if (Type == int(TRegionType::Picture))
            CloseNextModal();
        Form.Insert().ActionAddRegionExecute(Type);
    }
    TProgramInfo* Program = Screen->Programs()->GetItem(0);
    ASSERT_EQ(Program->Regions()->Count(), 8);
    EXPECT_TRUE(BoxTexts().isEmpty()) << BoxTexts().join(QLatin1Char('|')).toStdString();
    // The last region added is selected, on the canvas too.
    EXPECT_EQ(Form.ProjectTree()->currentItem(), Form.ProjectTree()->topLevelItem(1)->child(0)->child(7));
    EXPECT_TRUE(Program->Regions()->GetItem(7)->IsSelected());
    EXPECT_TRUE(Form.Document().Modified());

    ASSERT_TRUE(Form.Project().ActionSaveProjectExecute());
    EXPECT_FALSE(Form.Document().Modified());
    const QString Expected = ProjectText(Form.Document().Screens());
    const QStringList Tree = TreeTexts(*Form.ProjectTree());
    const QString FileName = Form.Document().FileName();
    FForm.reset();

    EXPECT_EQ(ProjectFileText(FileName), Expected);
    TMainForm& Reopened = CreateForm();
    EXPECT_EQ(Reopened.Document().FileName(), FileName);
    EXPECT_EQ(ProjectText(Reopened.Document().Screens()), Expected);
    EXPECT_EQ(TreeTexts(*Reopened.ProjectTree()), Tree);
}

// A reopened project selects its first region; the canvas shows that region
// selected and above the regions it overlaps.
TEST_F(MainActionsTest, AReopenedProjectShowsItsSelectedRegionOnTop)
{
    TMainForm& Form = CreateForm();
    Form.Insert().ActionAddProgramExecute();
    for (const int Type : {int(TRegionType::Text), int(TRegionType::Clock), int(TRegionType::Watch)})
        Form.Insert().ActionAddRegionExecute(Type);
    ASSERT_TRUE(Form.Project().ActionSaveProjectExecute());
    FForm.reset();

    TMainForm& Reopened = CreateForm();
    QApplication::processEvents();
    TProgramInfo* Program = Reopened.CurrentScreen()->GetCurrentProgram();
    ASSERT_TRUE(Program);
    ASSERT_EQ(Program->Regions()->Count(), 3);
    TRegionInfo* First = Program->Regions()->GetItem(0);
    EXPECT_EQ(Reopened.ProjectTree()->currentItem(), Reopened.ProjectTree()->NodeOfRegion(First));
    EXPECT_TRUE(First->IsSelected());
    auto* View = dynamic_cast<QWidget*>(First->RegionImage());
    ASSERT_TRUE(View && View->parentWidget());
    QWidget* Top = View->parentWidget()->childAt(View->geometry().center());
    while (Top && Top->parentWidget() != View->parentWidget())
        Top = Top->parentWidget();
    EXPECT_EQ(Top, View);
}

TEST_F(MainActionsTest, CardModelLimitsRefuseWhatTheyMust)
{
    struct TCase
    {
        const char* Name;
        const char* Model;
        std::function<void(TMainForm&)> Action;
        std::function<QStringList(MainActionsTest&)> Boxes;
        int Programs;
        int Regions; // in the first program
    };
    const TCase Cases[] = {
        {"programs up to the model's count, then the warning", "M4S",
         [](TMainForm& F) {
             for (int I = 0; I < 4; ++I)
                 F.Insert().AddProgram(true);
         },
         [](MainActionsTest& T) { return QStringList{T.TextFmt("Messages.MaxProgramCountInfo", "最大支持%d个节目！", 3)}; },
         3, 0},
        {"regions per program", "MC2",
         [](TMainForm& F) {
             for (const int Type : {0, 5, 6})
                 F.Insert().AddRegion(Type, false);
         },
         [](MainActionsTest& T) { return QStringList{T.TextFmt("Messages.MaxRegionCountInfo", "最大支持%d个区域！", 2)}; },
         1, 2},
        {"regions per kind", "M4S",
         [](TMainForm& F) {
             for (const int Type : {1, 1, 0, 0, 0})
                 F.Insert().AddRegion(Type, false);
         },
         [](MainActionsTest& T) {
             return QStringList{T.TextFmt("Messages.MaxRegionDetailCountInfo", "该区域最大支持%d个！", 1),
                                T.TextFmt("Messages.MaxRegionDetailCountInfo", "该区域最大支持%d个！", 2)};
         },
         1, 3},
        {"variable regions have no per-kind limit", "M4S",
         [](TMainForm& F) {
             for (int I = 0; I < 3; ++I)
                 F.Insert().AddRegion(7, false);
         },
         [](MainActionsTest&) { return QStringList(); }, 1, 3},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        FForm.reset();
        QFile::remove(GSystemConfigHandler()->GetDefaultProjectFile());
        FDialogModel = QString::fromLatin1(Case.Model);
        // An empty project: the first insert makes the screen through the dialog.
        TMainForm& Form = CreateForm(false);
        Case.Action(Form);
        EXPECT_EQ(FDialogs > 0, true);
        EXPECT_EQ(BoxTexts(), Case.Boxes(*this));
        ASSERT_EQ(Form.Document().Screens().Count(), 1);
        TLedFactory* Screen = Form.Document().Screens().GetItem(0);
        EXPECT_EQ(Screen->MonitorInfo()->ControlCardInfo()->Model(), FDialogModel);
        EXPECT_EQ(Screen->Programs()->Count(), Case.Programs);
        EXPECT_EQ(Screen->Programs()->GetItem(0)->Regions()->Count(), Case.Regions);
        FBoxes->ClearRequests();
        FDialogs = 0;
    }
}

TEST_F(MainActionsTest, KindsTheModelDoesNotAllowAreDisabled)
{
    FDialogModel = QStringLiteral("MC2");
    TMainForm& Form = CreateForm();
    EXPECT_TRUE(Form.Action(QStringLiteral("ActionAddClock"))->isEnabled());
    Form.Insert().ActionAddMonitorExecute();
    ASSERT_EQ(Form.CurrentScreen(), Form.Document().Screens().GetItem(1));
    EXPECT_FALSE(Form.Action(QStringLiteral("ActionAddClock"))->isEnabled());
    EXPECT_FALSE(Form.Action(QStringLiteral("ActionAddFlashText"))->isEnabled());
    EXPECT_FALSE(Form.Action(QStringLiteral("ActionAddAnimateBackground"))->isEnabled());
    EXPECT_TRUE(Form.Action(QStringLiteral("ActionAddText"))->isEnabled());
    // Back on the first screen the clock is allowed again.
    Form.ProjectTree()->SelectNode(Form.ProjectTree()->topLevelItem(0));
    EXPECT_TRUE(Form.Action(QStringLiteral("ActionAddClock"))->isEnabled());
    EXPECT_TRUE(Form.Action(QStringLiteral("ActionAddFlashText"))->isEnabled());
    EXPECT_TRUE(Form.Action(QStringLiteral("ActionAddAnimateBackground"))->isEnabled());
}

// Ctrl+1 (and its tool button) selects the current program's node, wherever
// the selection was, and asks for its dynamic-background options.
TEST_F(MainActionsTest, DynamicBackgroundCommandGoesToTheCurrentProgram)
{
    TMainForm& Form = CreateForm();
    QAction* Action = Form.Action(QStringLiteral("ActionAddAnimateBackground"));
    ASSERT_TRUE(Action);
    EXPECT_EQ(Action->shortcut(), QKeySequence(QStringLiteral("Ctrl+1")));
    EXPECT_TRUE(Form.Insert().ToolBarActions().contains(Action));

    QList<TProgramInfo*> Requested;
    QObject::connect(&Form.Insert(), &TInsertController::DynamicBackgroundRequested,
                     [&Requested](TProgramInfo* AProgram) { Requested.append(AProgram); });
    Form.Insert().ActionAddProgramExecute();
    Form.Insert().ActionAddRegionExecute(0);
    TProgramInfo* Program = Form.CurrentScreen()->GetCurrentProgram();
    ASSERT_TRUE(Program);
    ASSERT_NE(Form.ProjectTree()->currentItem(), Form.ProjectTree()->NodeOfProgram(Program));
    Action->trigger();
    EXPECT_EQ(Form.ProjectTree()->currentItem(), Form.ProjectTree()->NodeOfProgram(Program));
    EXPECT_EQ(Requested, QList<TProgramInfo*>{Program});
}

// A new region is a square at the top left of the area inside the program's
// flash border, as large as that area's shorter side; variable regions take
// the first free index.
TEST_F(MainActionsTest, NewRegionsAreSquaresInsideTheFlashBorder)
{
    SetBorderPatternLoader([](int, int) {
        QImage Pattern(16, 2, QImage::Format_RGB32);
        Pattern.fill(Qt::red);
        return Pattern;
    });
    TMainForm& Form = CreateForm();
    TProgramInfo* Program = Form.Insert().AddProgram(true);
    ASSERT_NE(Program, nullptr);
    TRegionInfo* Plain = Form.Insert().AddRegion(0, true);
    ASSERT_NE(Plain, nullptr);
    EXPECT_EQ(QRect(Plain->BaseInfo()->X(), Plain->BaseInfo()->Y(), Plain->BaseInfo()->Width(), Plain->BaseInfo()->Height()),
              QRect(0, 0, 64, 64));

    Program->FlashBorder()->SetEnabled(true);
    TRegionInfo* Bordered = Form.Insert().AddRegion(7, true);
    ASSERT_NE(Bordered, nullptr);
    EXPECT_EQ(QRect(Bordered->BaseInfo()->X(), Bordered->BaseInfo()->Y(), Bordered->BaseInfo()->Width(),
                    Bordered->BaseInfo()->Height()),
              QRect(2, 2, 60, 60));
    EXPECT_EQ(Bordered->RegionIndex(), 0);
    TRegionInfo* Second = Form.Insert().AddRegion(7, true);
    ASSERT_NE(Second, nullptr);
    EXPECT_EQ(Second->RegionIndex(), 1);
}

// A new variable region takes an index no other variable region of its
// program uses, however many there are: with 0 to 100 in use it gets 101.
TEST_F(MainActionsTest, ANewVariableRegionNeverSharesAnIndex)
{
    TCardModelSetup::Write({Model("M4S", 3, 200)});
    TMainForm& Form = CreateForm();
    TProgramInfo* Program = Form.Insert().AddProgram(true);
    ASSERT_NE(Program, nullptr);
    for (int Index = 100; Index >= 0; --Index) {
        auto Region = std::make_unique<TCharRegionInfo>(nullptr, nullptr, 64, 64);
        Region->SetRegionIndex(Index);
        Program->Regions()->Add(Region.release());
    }
    TRegionInfo* Added = Form.Insert().AddRegion(int(TRegionType::Char), false);
    ASSERT_NE(Added, nullptr);
    EXPECT_EQ(Added->RegionIndex(), 101);
    EXPECT_EQ(Program->GetFreeCharRegionIndex(), 102);
}

// With screens named after 1 and 3, a new screen tries 3, then 1, then 2.
TEST_F(MainActionsTest, NewScreenNamesSkipNamesInUse)
{
    TMainForm& Form = CreateForm();
    const QString Format = GLanguageHandler()->GetText(QStringLiteral("TMainForm"), QStringLiteral("Messages.MonitorName"),
                                                       QStringLiteral("显示屏%d"));
    const QString One = QString(Format).replace(QStringLiteral("%d"), QStringLiteral("1"));
    const QString Two = QString(Format).replace(QStringLiteral("%d"), QStringLiteral("2"));
    const QString Three = QString(Format).replace(QStringLiteral("%d"), QStringLiteral("3"));
    ASSERT_NE(Form.Insert().AddScreen(true, false, false), nullptr);
    ASSERT_TRUE(Form.ProjectTree()->RenameNode(Form.ProjectTree()->topLevelItem(1), Three));
    ASSERT_EQ(Form.ProjectTree()->GetScreenNames(), QStringList({One, Three}));
    TLedFactory* Added = Form.Insert().AddScreen(true, false, false);
    ASSERT_NE(Added, nullptr);
    EXPECT_EQ(Added->MonitorInfo()->Name(), Two);
}

// A new screen's serial port is one this computer has; loading keeps what
// a project stored.
TEST_F(MainActionsTest, NewScreensTakeTheFirstSerialPortOfTheSystem)
{
    TMainForm& Form = CreateForm();
    const struct
    {
        QStringList Ports;
        const char* Expected;
    } Cases[] = {{{QStringLiteral("/dev/ttyS0"), QStringLiteral("/dev/ttyUSB0")}, "/dev/ttyS0"},
                 {{QStringLiteral("/dev/ttyUSB3")}, "/dev/ttyUSB3"},
                 {{}, "/dev/ttyS0"}};
    for (const auto& Case : Cases) {
        Form.Insert().SetSerialPortLister([&Case] { return Case.Ports; });
        TLedFactory* Added = Form.Insert().AddScreen(true, false, false);
        ASSERT_NE(Added, nullptr);
        EXPECT_EQ(Added->MonitorInfo()->CommunicationParameter()->SerialPortParameterInfo()->PortName(),
                  QString::fromLatin1(Case.Expected));
    }
}

TEST_F(MainActionsTest, OpenChecksTheAnswerAndTheFile)
{
    const QString Other = FFolder.File(QStringLiteral("Elsewhere/other.ledprj"));
    {
        TLedFactoryList Screens;
        auto* Screen = new TLedFactory();
        Screen->MonitorInfo()->SetName(QStringLiteral("别的"));
        Screen->MonitorInfo()->SetWidth(96);
        Screens.Add(Screen);
        TProjectDocument OtherProject;
        TProjectHandler(OtherProject.DataModule()).SaveProject(Screens, Other);
    }
    TMainForm& Form = CreateForm();
    const QString Default = Form.Document().FileName();
    Form.Insert().AddProgram(true);
    ASSERT_TRUE(Form.Document().Modified());

    // Cancel in the save question: nothing happens, not even the file choice.
    FBoxes->SetAnswer(idCancel);
    FChosenFile = Other;
    Form.Project().ActionOpenProjectExecute();
    EXPECT_EQ(FFileDialogs, 0);
    EXPECT_EQ(Form.Document().FileName(), Default);
    EXPECT_TRUE(Form.Document().Modified());

    // The open file again: nothing; the changes stay unsaved.
    FBoxes->SetAnswer(idNo);
    FChosenFile = Default;
    Form.Project().ActionOpenProjectExecute();
    EXPECT_EQ(Form.Document().Screens().GetItem(0)->Programs()->Count(), 1);
    EXPECT_TRUE(Form.Document().Modified());

    // A file that is no project: the open project stays.
    const QString Junk = FFolder.File(QStringLiteral("Elsewhere/junk.ledprj"));
    QFile JunkFile(Junk);
    ASSERT_TRUE(JunkFile.open(QIODevice::WriteOnly));
    JunkFile.write("no project");
    JunkFile.close();
    FBoxes->ClearRequests();
    FChosenFile = Junk;
    Form.Project().ActionOpenProjectExecute();
    // The question (the changes are still unsaved), then why the file did not open.
    ASSERT_EQ(BoxTexts().size(), 2);
    EXPECT_EQ(BoxTexts().front(), ChangesPrompt());
    EXPECT_EQ(Form.Document().FileName(), Default);
    ASSERT_EQ(Form.Document().Screens().Count(), 1);
    EXPECT_EQ(Form.Document().Screens().GetItem(0)->Programs()->Count(), 1);
    EXPECT_TRUE(Form.Project().ActionSaveProjectExecute());

    // Another project: opened, the last project and the project folder follow.
    FChosenFile = Other;
    Form.Project().ActionOpenProjectExecute();
    EXPECT_EQ(Form.Document().FileName(), Other);
    EXPECT_EQ(GSystemConfigHandler()->GetLastProjectFileName(), Other);
    EXPECT_EQ(QDir(GSystemConfigHandler()->GetProjectFolder()).absolutePath(), QFileInfo(Other).absolutePath());
    ASSERT_EQ(Form.Document().Screens().Count(), 1);
    EXPECT_EQ(Form.Document().Screens().GetItem(0)->MonitorInfo()->Name(), QStringLiteral("别的"));
    EXPECT_EQ(Form.ProjectTree()->topLevelItem(0)->text(0), QStringLiteral("别的"));
    EXPECT_FALSE(Form.Document().Modified());
}

// The project folder (where new item files go, what Export copies, where
// Import lands) is the open project's own folder, however the project came:
// at start, after the fallback to the default project, New, Reset, Open,
// Save As and Import; a file that does not open leaves it as it was.
TEST_F(MainActionsTest, TheProjectFolderIsTheOpenProjectsFolder)
{
    const auto Folder = [] { return QDir(GSystemConfigHandler()->GetProjectFolder()).absolutePath(); };
    const auto NewFilesFolder = [] { return QFileInfo(GSystemConfigHandler()->NewRtfFileName()).absolutePath(); };
    const QString DefaultFolder = QFileInfo(GSystemConfigHandler()->GetDefaultProjectFile()).absolutePath();
    const QString InA = FFolder.File(QStringLiteral("A/a.ledprj"));
    SaveOneScreenProject(InA, QStringLiteral("甲"));
    const auto WriteFile = [](const QString& AName, const QByteArray& ABytes) {
        QDir().mkpath(QFileInfo(AName).absolutePath());
        QFile File(AName);
        ASSERT_TRUE(File.open(QIODevice::WriteOnly));
        File.write(ABytes);
    };

    // The last project is missing, in a folder that is gone.
    ASSERT_TRUE(GSystemConfigHandler()->SetLastProjectFileName(FFolder.File(QStringLiteral("Gone/gone.ledprj"))));
    CreateForm();
    EXPECT_EQ(QFileInfo(FForm->Document().FileName()).absolutePath(), DefaultFolder);
    EXPECT_EQ(Folder(), DefaultFolder);
    EXPECT_EQ(NewFilesFolder(), DefaultFolder);
    FChosenFolder = FFolder.File(QStringLiteral("ExportedMissing"));
    FBoxes->ClearRequests();
    FForm->Project().ActionExportProjectExecute();
    EXPECT_TRUE(FBoxes->Requests().isEmpty()) << BoxTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(QFileInfo::exists(FChosenFolder + QLatin1Char('/') + QFileInfo(FForm->Document().FileName()).fileName()));
    FForm.reset();

    // The last project is a damaged file beside files of the user's.
    const QString Damaged = FFolder.File(QStringLiteral("B/damaged.ledprj"));
    WriteFile(Damaged, QByteArray(4096, 'x'));
    WriteFile(FFolder.File(QStringLiteral("B/notes.txt")), "the user's notes");
    ASSERT_TRUE(GSystemConfigHandler()->SetLastProjectFileName(Damaged));
    CreateForm();
    EXPECT_EQ(Folder(), DefaultFolder);
    EXPECT_EQ(NewFilesFolder(), DefaultFolder);
    FChosenFolder = FFolder.File(QStringLiteral("ExportedDamaged"));
    FForm->Project().ActionExportProjectExecute();
    EXPECT_TRUE(QFileInfo::exists(FChosenFolder + QLatin1Char('/') + QFileInfo(FForm->Document().FileName()).fileName()));
    EXPECT_FALSE(QFileInfo::exists(FChosenFolder + QStringLiteral("/notes.txt")));
    EXPECT_FALSE(QFileInfo::exists(FChosenFolder + QStringLiteral("/damaged.ledprj")));

    // Open, New, Open, Reset, Save As, an open that fails, Import.
    TMainForm& Form = *FForm;
    FBoxes->SetAnswer(idNo);
    FChosenFile = InA;
    Form.Project().ActionOpenProjectExecute();
    ASSERT_EQ(Form.Document().FileName(), InA);
    EXPECT_EQ(Folder(), QFileInfo(InA).absolutePath());
    Form.Project().ActionNewProjectExecute();
    EXPECT_EQ(QFileInfo(Form.Document().FileName()).absolutePath(), DefaultFolder);
    EXPECT_EQ(Folder(), DefaultFolder);
    EXPECT_EQ(NewFilesFolder(), DefaultFolder);
    Form.Project().ActionOpenProjectExecute();
    ASSERT_EQ(Form.Document().FileName(), InA);
    Form.Project().ActionResetExecute();
    EXPECT_EQ(Folder(), DefaultFolder);
    const QString InC = FFolder.File(QStringLiteral("C/c.ledprj"));
    FChosenFile = InC;
    Form.Project().ActionSaveAsProjectExecute();
    ASSERT_EQ(Form.Document().FileName(), InC);
    EXPECT_EQ(Folder(), QFileInfo(InC).absolutePath());
    FChosenFile = Damaged;
    Form.Project().ActionOpenProjectExecute();
    EXPECT_EQ(Form.Document().FileName(), InC);
    EXPECT_EQ(Folder(), QFileInfo(InC).absolutePath());

    // Import lands in the open project's folder, and the question before
    // replacing a file there names that folder and the file. A file of the
    // imported project's folder that the project does not name stays there.
    WriteFile(FFolder.File(QStringLiteral("A/shared.txt")), "A");
    SaveOneScreenProject(FFolder.File(QStringLiteral("C/a.ledprj")), QStringLiteral("别的"));
    FChosenFile = InA;
    FBoxes->ClearRequests();
    FBoxes->SetAnswer(idYes);
    Form.Project().ActionImportProjectExecute();
    ASSERT_EQ(BoxTexts().size(), 1);
    EXPECT_TRUE(BoxTexts().front().contains(QDir::toNativeSeparators(QFileInfo(InC).absolutePath())))
        << BoxTexts().front().toStdString();
    EXPECT_TRUE(BoxTexts().front().contains(QStringLiteral("a.ledprj"))) << BoxTexts().front().toStdString();
    EXPECT_EQ(Form.Document().FileName(), FFolder.File(QStringLiteral("C/a.ledprj")));
    EXPECT_EQ(Folder(), QFileInfo(InC).absolutePath());
    EXPECT_EQ(ProjectText(Form.Document().Screens()), ProjectFileText(InA));
    EXPECT_FALSE(QFileInfo::exists(FFolder.File(QStringLiteral("C/shared.txt"))));
}

// A project opened from a folder of its own, then New: the rich-text,
// table and edited-picture files of the new project go beside it and come
// back after a restart, and Export holds the open project.
TEST_F(MainActionsTest, ItemFilesOfANewProjectComeBackAfterARestart)
{
    const QString InA = FFolder.File(QStringLiteral("A/a.ledprj"));
    SaveOneScreenProject(InA, QStringLiteral("甲"));
    ASSERT_TRUE(GSystemConfigHandler()->SetLastProjectFileName(InA));
    TMainForm& Form = CreateForm();
    ASSERT_EQ(Form.Document().FileName(), InA);
    Form.Project().ActionNewProjectExecute();
    ASSERT_NE(Form.Document().FileName(), InA);
    Form.Insert().AddProgram(true);
    auto* Region = dynamic_cast<TPictureRegionInfo*>(Form.Insert().AddRegion(int(TRegionType::Picture), true));
    ASSERT_NE(Region, nullptr);

    // Each file made where its editor makes it.
    const QString Rtf = GSystemConfigHandler()->NewRtfFileName();
    {
        QFile File(Rtf);
        ASSERT_TRUE(File.open(QIODevice::WriteOnly));
        File.write("{\\rtf1\\ansi Hello}");
    }
    ASSERT_TRUE(Region->AddItem(TRtfRegion::TypeRtf, Rtf, true, false));
    const QString Table = GSystemConfigHandler()->NewCgrFileName();
    TGridTable().SaveToFile(Table);
    ASSERT_TRUE(Region->AddItem(TRtfRegion::TypeGrid, Table, true, false));
    const QString Picture = GSystemConfigHandler()->GetUniqueProjectFileName(QStringLiteral("photo.png.bmp"));
    QImage Red(8, 8, QImage::Format_RGB32);
    Red.fill(Qt::red);
    ASSERT_TRUE(Red.save(Picture, "BMP"));
    ASSERT_TRUE(Region->AddItem(TRtfRegion::TypePicture, Picture, true, false));
    ASSERT_TRUE(Form.Project().ActionSaveProjectExecute());
    const QString Saved = Form.Document().FileName();
    EXPECT_TRUE(QDir(FFolder.File(QStringLiteral("A"))).entryList(QDir::Files) == QStringList{QStringLiteral("a.ledprj")})
        << QDir(FFolder.File(QStringLiteral("A"))).entryList(QDir::Files).join(QLatin1Char(' ')).toStdString();

    FForm.reset();
    TMainForm& Again = CreateForm();
    ASSERT_EQ(Again.Document().FileName(), Saved);
    auto* Loaded = dynamic_cast<TPictureRegionInfo*>(
        Again.Document().Screens().GetItem(0)->Programs()->GetItem(0)->Regions()->GetItem(0));
    ASSERT_NE(Loaded, nullptr);
    ASSERT_EQ(Loaded->GetItemCount(), 3);
    for (int I = 0; I < 3; ++I) {
        SCOPED_TRACE(I);
        EXPECT_TRUE(QFileInfo::exists(Loaded->Items().Items(I)->GetFullFileName()))
            << Loaded->Items().Items(I)->GetFullFileName().toStdString();
    }

    FChosenFolder = FFolder.File(QStringLiteral("Exported"));
    Again.Project().ActionExportProjectExecute();
    const QString Exported = FChosenFolder + QLatin1Char('/') + QFileInfo(Saved).fileName();
    ASSERT_TRUE(QFileInfo::exists(Exported));
    EXPECT_EQ(ProjectFileText(Exported), ProjectText(Again.Document().Screens()));
    EXPECT_FALSE(QFileInfo::exists(FChosenFolder + QStringLiteral("/a.ledprj")));
}

// A project whose items cannot all be read (a picture and a rich text
// moved away, a JPEG of 2000 scans, a GIF whose screen is too large, the
// picture of a picture background moved away) tells the user once, in one
// message, which and why, when it opens at start and from the Open command;
// the pictures that can be read are not named. Its export names those of
// the folder it could not copy, the background picture among them, and the
// picture kept outside the project folder, which the exported folder does
// not hold, and no other file.
TEST_F(MainActionsTest, ItemsThatCannotBeReadAreToldWhenTheProjectOpens)
{
    using namespace PictureFixtures;
    TMainForm& Form = CreateForm();
    Form.Insert().AddProgram(true);
    auto* Region = dynamic_cast<TPictureRegionInfo*>(Form.Insert().AddRegion(int(TRegionType::Picture), true));
    ASSERT_NE(Region, nullptr);
    const QString Folder = GSystemConfigHandler()->GetProjectFolder();
    const QString Outside = WriteGood(FFolder.File(QStringLiteral("Elsewhere")), QStringLiteral("outside.png"));
    const QString Moved = WriteGood(Folder, QStringLiteral("moved.png"));
    const QString MovedText = Folder + QStringLiteral("moved.rtf");
    WriteFile(MovedText, "{\\rtf1\\ansi Hello}");
    // Why each item cannot be read: as the reader of regular files, or the
    // adding path's picture check, says it.
    const auto Gone = [](const QString& AFile) { return TRegularFileReader::Read(AFile, 1 << 20).Reason; };
    const auto Refused = [](const QString& AFile) { return TPictureFileCheck::Refusal(AFile); };
    const struct
    {
        quint8 Type;
        QString File;
        std::function<QString(const QString&)> Why; // null: readable
    } Items[] = {
        {TRtfRegion::TypePicture, WriteGood(Folder, QStringLiteral("good.png")), nullptr},
        {TRtfRegion::TypePicture, Outside, nullptr},
        {TRtfRegion::TypePicture, Moved, Gone},
        {TRtfRegion::TypePicture, Write(Folder, {QStringLiteral("scans.jpg"), JpegWithScans(2000)}), Refused},
        {TRtfRegion::TypeGif, Write(Folder, {QStringLiteral("screen.gif"), GifOnScreen(8000, 8000)}), Refused},
        {TRtfRegion::TypeRtf, MovedText, Gone},
    };
    for (const auto& Item : Items)
        ASSERT_NE(Region->AddItem(Item.Type, Item.File, false, false), nullptr);
    // The program's picture background shows a picture moved away as well.
    const QString Backdrop = WriteGood(Folder, QStringLiteral("backdrop.png"));
    TProgramInfo& Program = *Form.CurrentScreen()->Programs()->GetItem(0);
    Program.SetDynamicBackgroundMode(TProgramInfo::DynamicBackgroundModeSlideshow);
    Program.SetDynamicBackgroundImages({QDir::toNativeSeparators(Backdrop)});
    Program.SetEnabledDynamicBackground(true);
    ASSERT_TRUE(Form.Project().ActionSaveProjectExecute());
    const QString Saved = Form.Document().FileName();
    FForm.reset();
    for (const QString& File : {Moved, MovedText, Backdrop})
        ASSERT_TRUE(QFile::remove(File));
    const auto ExpectTold = [&](const char* AWhen) {
        SCOPED_TRACE(AWhen);
        ASSERT_EQ(FBoxes->Requests().size(), 1) << BoxTexts().join(u'|').toStdString();
        EXPECT_EQ(FBoxes->Requests()[0].Icon, TMessageBoxIcon::Warning);
        const QStringList Lines = FBoxes->Requests()[0].Text.split(QStringLiteral("\r\n"));
        ASSERT_EQ(Lines.size(), 1 + 5) << Lines.join(u'|').toStdString();
        const QString BackdropName = QDir::toNativeSeparators(Backdrop);
        EXPECT_TRUE(std::any_of(Lines.begin(), Lines.end(), [&](const QString& ALine) {
            return ALine.contains(BackdropName) && ALine.contains(Gone(Backdrop));
        })) << Lines.join(u'|').toStdString();
        for (const auto& Item : Items) {
            const QString Name = QDir::toNativeSeparators(Item.File);
            const auto Line = std::find_if(Lines.begin(), Lines.end(),
                                           [&Name](const QString& ALine) { return ALine.contains(Name); });
            if (!Item.Why) {
                EXPECT_EQ(Line, Lines.end()) << Name.toStdString();
                continue;
            }
            ASSERT_NE(Line, Lines.end()) << Name.toStdString();
            EXPECT_TRUE(Line->contains(Item.Why(Item.File))) << Line->toStdString();
        }
    };

    FBoxes->ClearRequests();
    TMainForm& Again = CreateForm();
    ASSERT_EQ(Again.Document().FileName(), Saved);
    ExpectTold("at start");

    Again.Project().ActionNewProjectExecute();
    ASSERT_NE(Again.Document().FileName(), Saved);
    FBoxes->ClearRequests();
    FChosenFile = Saved;
    Again.Project().ActionOpenProjectExecute();
    ASSERT_EQ(Again.Document().FileName(), Saved);
    ExpectTold("opened");

    // The export names the items and the background picture it could not
    // take along (gone from the folder), then the one it leaves outside.
    FBoxes->ClearRequests();
    FChosenFolder = FFolder.File(QStringLiteral("Exported"));
    Again.Project().ActionExportProjectExecute();
    EXPECT_TRUE(QFileInfo::exists(FChosenFolder + QStringLiteral("/good.png")));
    ASSERT_EQ(BoxTexts().size(), 2) << BoxTexts().join(u'|').toStdString();
    const QStringList NotCopied = BoxTexts().front().split(QStringLiteral("\r\n"));
    ASSERT_EQ(NotCopied.size(), 1 + 3) << NotCopied.join(u'|').toStdString();
    for (const QString& File : {Moved, MovedText, Backdrop})
        EXPECT_TRUE(std::any_of(NotCopied.begin(), NotCopied.end(), [&](const QString& ALine) {
            return ALine.contains(QDir::toNativeSeparators(File)) && ALine.contains(Gone(File));
        })) << NotCopied.join(u'|').toStdString();
    const QStringList Lines = BoxTexts().back().split(QStringLiteral("\r\n"));
    EXPECT_EQ(Lines.mid(1), QStringList{QDir::toNativeSeparators(Outside)}) << Lines.join(u'|').toStdString();
}

TEST_F(MainActionsTest, NewAndResetReplaceTheProjectOnlyWhenConfirmed)
{
    TMainForm& Form = CreateForm();
    Form.Insert().AddProgram(true);
    ASSERT_TRUE(Form.Project().ActionSaveProjectExecute());
    const QString Default = Form.Document().FileName();
    const QString Before = ProjectText(Form.Document().Screens());

    // A cancelled screen dialog leaves the project as it was.
    FDialogAccepts = false;
    Form.Project().ActionNewProjectExecute();
    EXPECT_EQ(FDialogs, 1);
    EXPECT_EQ(ProjectText(Form.Document().Screens()), Before);
    EXPECT_EQ(Form.Document().FileName(), Default);

    // Confirmed: a project of that one screen, saved beside the default
    // file, which keeps the old project.
    FDialogAccepts = true;
    Form.Project().ActionNewProjectExecute();
    ASSERT_EQ(Form.Document().Screens().Count(), 1);
    EXPECT_EQ(Form.Document().Screens().GetItem(0)->MonitorInfo()->Width(), 256);
    // The dialog named the screen it made.
    EXPECT_TRUE(FDialogTitle.endsWith(QStringLiteral(" - ") + Form.Document().Screens().GetItem(0)->MonitorInfo()->Name()))
        << FDialogTitle.toStdString();
    EXPECT_NE(Form.Document().FileName(), Default);
    EXPECT_FALSE(Form.Document().Modified());
    const QString NewFile = Form.Document().FileName();
    EXPECT_EQ(ProjectFileText(NewFile), ProjectText(Form.Document().Screens()));
    EXPECT_EQ(ProjectFileText(Default), Before);

    // Reset: Cancel in the save question does nothing; otherwise one screen
    // from the dialog's defaults, unseen.
    Form.Insert().AddProgram(true);
    FBoxes->SetAnswer(idCancel);
    const int Dialogs = FDialogs;
    Form.Project().ActionResetExecute();
    EXPECT_EQ(Form.Document().FileName(), NewFile);
    EXPECT_EQ(Form.Document().Screens().GetItem(0)->Programs()->Count(), 1);
    FBoxes->SetAnswer(idNo);
    Form.Project().ActionResetExecute();
    EXPECT_EQ(FDialogs, Dialogs);
    ASSERT_EQ(Form.Document().Screens().Count(), 1);
    EXPECT_EQ(Form.Document().Screens().GetItem(0)->Programs()->Count(), 0);
    EXPECT_EQ(Form.Document().Screens().GetItem(0)->MonitorInfo()->Width(), 512);
    EXPECT_TRUE(QFileInfo::exists(Form.Document().FileName()));
    EXPECT_EQ(ProjectFileText(Default), Before);
}

TEST_F(MainActionsTest, ImportAsksBeforeReplacingAndExportCopiesTheProject)
{
    TMainForm& Form = CreateForm();
    ASSERT_TRUE(Form.Project().ActionSaveProjectExecute());
    const QString ProjectFolder = GSystemConfigHandler()->GetProjectFolder();
    const QString Name = QFileInfo(Form.Document().FileName()).fileName();
    WriteFile(ProjectFolder + QStringLiteral("notes.txt"), "a note of the project folder");

    // Export: the project (a project of no other files: its file alone)
    // into the chosen folder, and nothing else of its folder.
    FChosenFolder = FFolder.File(QStringLiteral("Exported"));
    Form.Project().ActionExportProjectExecute();
    const QString Exported = FChosenFolder + QStringLiteral("/") + Name;
    EXPECT_EQ(Listing(TreeContent(FChosenFolder), false), Name.toStdString() + "\n");
    EXPECT_EQ(ReadFile(Exported), ReadFile(Form.Document().FileName()));

    // A target that cannot be made (a folder below a file) is reported.
    {
        QFile Blocker(FFolder.File(QStringLiteral("NotAFolder")));
        ASSERT_TRUE(Blocker.open(QIODevice::WriteOnly));
    }
    FChosenFolder = FFolder.File(QStringLiteral("NotAFolder/Exported"));
    FBoxes->ClearRequests();
    Form.Project().ActionExportProjectExecute();
    ASSERT_EQ(BoxTexts().size(), 1);
    EXPECT_TRUE(BoxTexts().front().contains(QStringLiteral("NotAFolder")));
    FChosenFolder = FFolder.File(QStringLiteral("Exported"));

    // Import of a folder whose project file has the open file's name: asked
    // first; No keeps everything.
    {
        TLedFactoryList Screens;
        auto* Screen = new TLedFactory();
        Screen->MonitorInfo()->SetName(QStringLiteral("导入的"));
        Screens.Add(Screen);
        TProjectDocument OtherProject;
        TProjectHandler(OtherProject.DataModule()).SaveProject(Screens, Exported);
    }
    // Unsaved changes are offered for saving first; Cancel stops before
    // the file is chosen.
    Form.Insert().AddProgram(true);
    FChosenFile = Exported;
    FBoxes->ClearRequests();
    FBoxes->SetAnswer(idCancel);
    const int Dialogs = FFileDialogs;
    Form.Project().ActionImportProjectExecute();
    EXPECT_EQ(FFileDialogs, Dialogs);
    EXPECT_EQ(BoxTexts(), QStringList{GLanguageHandler()->GetMessage(QStringLiteral("Comm.ProjectChangedPrompt"),
                                                                     QStringLiteral("工程内容也改变，保存吗？"))});
    ASSERT_TRUE(Form.Document().Modified());
    ASSERT_TRUE(Form.Project().ActionSaveProjectExecute());

    // The question names the open project's file, which the import would
    // replace; No leaves it byte for byte.
    WriteFile(FChosenFolder + QStringLiteral("/notes-of-the-export.txt"), "a note beside the exported project");
    const QByteArray Open = ReadFile(Form.Document().FileName());
    FBoxes->ClearRequests();
    FBoxes->SetAnswer(idNo);
    Form.Project().ActionImportProjectExecute();
    ASSERT_EQ(BoxTexts().size(), 1);
    EXPECT_TRUE(BoxTexts().front().contains(QStringLiteral("\r\n") + Name + QStringLiteral("\r\n")))
        << BoxTexts().front().toStdString();
    EXPECT_NE(Form.Document().Screens().GetItem(0)->MonitorInfo()->Name(), QStringLiteral("导入的"));
    EXPECT_EQ(ReadFile(Form.Document().FileName()), Open);

    // Yes: the imported project, and nothing else of its folder.
    FBoxes->SetAnswer(idYes);
    Form.Project().ActionImportProjectExecute();
    ASSERT_EQ(Form.Document().Screens().Count(), 1);
    EXPECT_EQ(Form.Document().Screens().GetItem(0)->MonitorInfo()->Name(), QStringLiteral("导入的"));
    EXPECT_EQ(QFileInfo(Form.Document().FileName()).absolutePath(), QDir(ProjectFolder).absolutePath());
    EXPECT_EQ(ReadFile(Form.Document().FileName()), ReadFile(Exported));
    EXPECT_FALSE(QFileInfo::exists(ProjectFolder + QStringLiteral("notes-of-the-export.txt")));
    EXPECT_FALSE(Form.Document().Modified());
}

// The content of every file in AFolder, by name.
QMap<QString, QByteArray> FolderContent(const QString& AFolder)
{
    QMap<QString, QByteArray> Content;
    for (const QFileInfo& Entry : QDir(AFolder).entryInfoList(QDir::Files | QDir::Hidden)) {
        QFile File(Entry.filePath());
        Content.insert(Entry.fileName(), File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray("<unreadable>"));
    }
    return Content;
}

// A file that does not open as a project (a text renamed ".ledprj") is
// refused before anything is freed or copied: the user is told why, and the
// open project, the canvas, the tree, the project folder and the last
// project are as they were. A project without screens is imported with one.
TEST_F(MainActionsTest, ImportOfWhatIsNoProjectChangesNothing)
{
    const QString Elsewhere = FFolder.File(QStringLiteral("Elsewhere/"));
    QDir().mkpath(Elsewhere);
    for (const auto& [Name, Bytes] : {std::pair{"notes.ledprj", QByteArray("Shopping list: bread, milk\n")},
                                      std::pair{"picture.bmp", QByteArray("BM not much of a picture")}}) {
        QFile File(Elsewhere + QLatin1String(Name));
        ASSERT_TRUE(File.open(QIODevice::WriteOnly));
        File.write(Bytes);
    }
    TMainForm& Form = CreateForm();
    Form.Insert().AddProgram(true);
    ASSERT_TRUE(Form.Project().ActionSaveProjectExecute());
    const QString FileName = Form.Document().FileName();
    const QString ProjectFolder = GSystemConfigHandler()->GetProjectFolder();
    const QString Before = ProjectText(Form.Document().Screens());
    const QStringList Tree = TreeTexts(*Form.ProjectTree());
    const QMap<QString, QByteArray> Files = FolderContent(ProjectFolder);
    TLedFactory* Shown = Form.FrameMonitor()->LedFactory();
    ASSERT_NE(Shown, nullptr);

    FChosenFile = Elsewhere + QStringLiteral("notes.ledprj");
    FBoxes->ClearRequests();
    Form.Project().ActionImportProjectExecute();
    EXPECT_EQ(BoxTexts(), QStringList{GLanguageHandler()->GetMessage(QStringLiteral("Comm.OpenProjectFail"),
                                                                     QStringLiteral("打开工程失败！")) +
                                      QStringLiteral("\r\n>>") + QDir::toNativeSeparators(FChosenFile) +
                                      QStringLiteral("\r\n") +
                                      GLanguageHandler()->GetMessage(QStringLiteral("Comm.ProjectFileNotAProject"),
                                                                     QStringLiteral("该文件不是工程文件。"))});
    EXPECT_EQ(ProjectText(Form.Document().Screens()), Before);
    EXPECT_EQ(TreeTexts(*Form.ProjectTree()), Tree);
    EXPECT_EQ(Form.FrameMonitor()->LedFactory(), Shown);
    EXPECT_EQ(Form.CurrentScreen(), Shown);
    EXPECT_EQ(Form.Document().FileName(), FileName);
    EXPECT_EQ(Form.Document().DataModule().DatabaseFileName(), FileName);
    EXPECT_FALSE(Form.Document().Modified());
    EXPECT_EQ(GSystemConfigHandler()->GetLastProjectFileName(), FileName);
    EXPECT_EQ(GSystemConfigHandler()->GetProjectFolder(), ProjectFolder);
    EXPECT_EQ(FolderContent(ProjectFolder), Files);
    // The project still saves where it was.
    Form.Insert().AddProgram(true);
    ASSERT_TRUE(Form.Project().ActionSaveProjectExecute());
    EXPECT_EQ(ProjectFileText(FileName), ProjectText(Form.Document().Screens()));

    // A project without screens comes in with one, saved with it.
    const QString Empty = Elsewhere + QStringLiteral("empty.ledprj");
    {
        TLedFactoryList None;
        TProjectDocument OtherProject;
        TProjectHandler(OtherProject.DataModule()).SaveProject(None, Empty);
    }
    FChosenFile = Empty;
    FBoxes->ClearRequests();
    Form.Project().ActionImportProjectExecute();
    ASSERT_EQ(Form.Document().Screens().Count(), 1);
    EXPECT_EQ(Form.ProjectTree()->topLevelItemCount(), 1);
    EXPECT_EQ(Form.FrameMonitor()->LedFactory(), Form.Document().Screens().GetItem(0));
    EXPECT_EQ(Form.Document().FileName(), QDir(ProjectFolder).filePath(QStringLiteral("empty.ledprj")));
    EXPECT_EQ(GSystemConfigHandler()->GetLastProjectFileName(), Form.Document().FileName());
    EXPECT_FALSE(Form.Document().Modified());
    EXPECT_EQ(ProjectFileText(Form.Document().FileName()), ProjectText(Form.Document().Screens()));
}

// Answers the questions in turn (Yes once the list is used up) and notes
// every box.
class TAnsweringBoxes : public IMessageBoxes
{
public:
    QList<int> Answers;
    QList<TMessageBoxRequest> Shown;
    // The window's progress (when given), and whether it showed with each box.
    const QWidget* Progress = nullptr;
    QList<bool> ProgressShown;
    int Show(const TMessageBoxRequest& ARequest) override
    {
        Shown << ARequest;
        ProgressShown << (Progress && Progress->isVisible());
        if (ARequest.Buttons == TMessageBoxButtons::Ok)
            return idOk;
        return Answers.isEmpty() ? idYes : Answers.takeFirst();
    }
    QStringList Texts() const
    {
        QStringList Result;
        for (const TMessageBoxRequest& Request : Shown)
            Result << Request.Text;
        return Result;
    }
};

// The full file names of the items of the open project's picture regions.
QStringList PictureItemFiles(const TLedFactoryList& AScreens)
{
    QStringList Files;
    for (const QString& File : PictureProject::ItemFiles(AScreens))
        Files << QDir::cleanPath(File);
    return Files;
}

// The background pictures of the open project, each by its full name: the
// picture of every region background that shows one, then the slideshow
// pictures of every program.
QStringList BackgroundFiles(const TLedFactoryList& AScreens)
{
    QStringList Files;
    for (const TLedFactory* Screen : AScreens)
        for (const TProgramInfo* Program : *Screen->Programs())
            for (const TRegionInfo* Region : *Program->Regions())
                if (const TBackgroundData* Background = Region->BaseInfo()->Background();
                    Background->BackgroundMode() == TBackgroundData::ModePicture)
                    Files << QDir::cleanPath(Background->BackgroundImageFileName());
    for (const TLedFactory* Screen : AScreens)
        for (const TProgramInfo* Program : *Screen->Programs())
            for (const QString& Image : Program->DynamicBackgroundImages())
                Files << QDir::cleanPath(Image);
    return Files;
}

// Whether every region background of AScreens that shows a picture draws it
// (the pictures of PictureFixtures are red) over its fill.
bool RegionBackgroundsDraw(const TLedFactoryList& AScreens)
{
    for (const TLedFactory* Screen : AScreens)
        for (const TProgramInfo* Program : *Screen->Programs())
            for (const TRegionInfo* Region : *Program->Regions()) {
                const TBackgroundData* Background = Region->BaseInfo()->Background();
                if (Background->BackgroundMode() != TBackgroundData::ModePicture)
                    continue;
                QImage Canvas(4, 4, QImage::Format_RGB32);
                Canvas.fill(Qt::white);
                {
                    QPainter Painter(&Canvas);
                    Background->Draw(Painter, Canvas.rect(), 2, 1);
                }
                if (Canvas.pixel(1, 1) != qRgb(255, 0, 0))
                    return false;
            }
    return true;
}

// Gives ARegion a picture background and AProgram a slideshow, both of the
// pictures named (by their full names, as the dialogs give them).
void GiveBackgrounds(TRegionInfo& ARegion, const QString& ARegionPicture, TProgramInfo& AProgram,
                     const QStringList& ASlideshow)
{
    TBackgroundData& Background = *ARegion.BaseInfo()->Background();
    Background.SetBackgroundMode(TBackgroundData::ModePicture);
    Background.SetBackgroundImageFileName(ARegionPicture);
    AProgram.SetEnabledDynamicBackground(true);
    AProgram.SetDynamicBackgroundMode(TProgramInfo::DynamicBackgroundModeSlideshow);
    AProgram.SetDynamicBackgroundImages(ASlideshow);
}

// Beside the project in AFolder, what a user keeps there that is no part of
// it: a note, another project, a hidden folder with a key, an earlier export
// and a picture no project names.
void AddUnrelatedFiles(const QString& AFolder)
{
    for (const auto& [Name, Bytes] : {std::pair{"notes.txt", QByteArray("a note")},
                                      std::pair{".ssh/id_rsa", QByteArray("a key")},
                                      std::pair{"exp1/Default.ledprj", QByteArray("an earlier export")},
                                      std::pair{"exp1/pics/a.png", QByteArray("an earlier export's picture")},
                                      std::pair{"pics/unused.png", QByteArray("a picture of no project")}})
        WriteFile(QDir(AFolder).filePath(QLatin1String(Name)), Bytes);
}

// A project kept in a folder with other things: its pictures (of its items,
// of a region background and of a slideshow, the last two chosen by their
// full names) lie in sub-folders, beside a note, another project, a hidden
// folder with a key, an earlier export and a picture it does not name. The
// export holds the project file and its pictures, and nothing else; it
// opens with every picture readable, also while the original background
// pictures are away. Imported from that folder into a fresh project folder,
// the same comes along and nothing else. The question before an import
// replaces a file names it, in a sub-folder too: No leaves the project
// folder and the open project as they were.
TEST_F(MainActionsTest, ExportAndImportCarryTheProjectAndNothingElseOfItsFolder)
{
    TMainForm& Form = CreateForm();
    TProgramInfo* Program = Form.Insert().AddProgram(true);
    ASSERT_NE(Program, nullptr);
    auto* Region = dynamic_cast<TPictureRegionInfo*>(Form.Insert().AddRegion(int(TRegionType::Picture), true));
    ASSERT_NE(Region, nullptr);
    const QString Folder = GSystemConfigHandler()->GetProjectFolder();
    const QStringList Relative = {QStringLiteral("pics/a.png"), QStringLiteral("pics/deep/b.png")};
    for (const QString& Name : Relative) {
        const QString Picture = PictureFixtures::WriteGood(Folder + QFileInfo(Name).path(), QFileInfo(Name).fileName());
        ASSERT_NE(Region->AddItem(TRtfRegion::TypePicture, Picture, false, false), nullptr);
    }
    // Background pictures chosen by their full names in the folder.
    const QStringList Backgrounds = {QStringLiteral("bg/region.png"), QStringLiteral("bg/show.png")};
    GiveBackgrounds(*Region, PictureFixtures::WriteGood(Folder + QStringLiteral("bg"), QStringLiteral("region.png")),
                    *Program, {PictureFixtures::WriteGood(Folder + QStringLiteral("bg"), QStringLiteral("show.png"))});
    ASSERT_TRUE(Form.Project().ActionSaveProjectExecute());
    const QString Saved = Form.Document().FileName();
    const QString Name = QFileInfo(Saved).fileName();
    const QString Project = ProjectText(Form.Document().Screens());
    AddUnrelatedFiles(Folder);
    SaveOneScreenProject(Folder + QStringLiteral("other.ledprj"), QStringLiteral("别的"));
    // What a copy of the project brings, by path.
    QMap<QString, QByteArray> Carried{{Name, QByteArray()},
                                      {QStringLiteral("pics"), "<folder>"},
                                      {QStringLiteral("pics/deep"), "<folder>"},
                                      {QStringLiteral("bg"), "<folder>"}};
    for (const QString& File : Relative + Backgrounds)
        Carried.insert(File, ReadFile(Folder + File));
    // The pictures as the project in AFolder names them.
    const auto PicturesIn = [&Relative](const QString& AFolder) {
        QStringList Files;
        for (const QString& File : Relative)
            Files << QDir::cleanPath(AFolder + QLatin1Char('/') + File);
        return Files;
    };
    const auto ExpectOpenWithEveryPicture = [&](const QString& AFolder) {
        EXPECT_EQ(Form.Document().FileName().toStdString(), QDir(AFolder).filePath(Name).toStdString());
        EXPECT_EQ(ProjectText(Form.Document().Screens()).toStdString(), Project.toStdString());
        EXPECT_EQ(PictureItemFiles(Form.Document().Screens()).join(u'|').toStdString(),
                  PicturesIn(AFolder).join(u'|').toStdString());
        EXPECT_EQ(TProjectFiles::UnreadableItems(Form.Document().Screens()).join(u'|').toStdString(), "");
        for (const QString& File : PicturesIn(AFolder))
            EXPECT_EQ(ReadFile(File), ReadFile(QDir(Folder).filePath(QDir(AFolder).relativeFilePath(File))))
                << File.toStdString();
        // The background pictures are those in AFolder, and show while the
        // original folder's are away.
        QStringList BackgroundsThere;
        for (const QString& File : Backgrounds)
            BackgroundsThere << QDir::cleanPath(AFolder + QLatin1Char('/') + File);
        EXPECT_EQ(BackgroundFiles(Form.Document().Screens()).join(u'|').toStdString(),
                  BackgroundsThere.join(u'|').toStdString());
        const QString Away = Folder + QStringLiteral("bg-away");
        EXPECT_TRUE(QDir().rename(Folder + QStringLiteral("bg"), Away));
        EXPECT_TRUE(RegionBackgroundsDraw(Form.Document().Screens()));
        EXPECT_EQ(TProjectFiles::UnreadableItems(Form.Document().Screens()).join(u'|').toStdString(), "");
        EXPECT_TRUE(QDir().rename(Away, Folder + QStringLiteral("bg")));
    };

    // Export: the project and its pictures only; the export opened.
    FChosenFolder = FFolder.File(QStringLiteral("Exported"));
    FBoxes->ClearRequests();
    Form.Project().ActionExportProjectExecute();
    EXPECT_TRUE(BoxTexts().isEmpty()) << BoxTexts().join(u'|').toStdString();
    QMap<QString, QByteArray> Exported = TreeContent(FChosenFolder);
    EXPECT_EQ(Listing(Exported, false), Listing(Carried, false));
    EXPECT_EQ(Exported.value(Name), ReadFile(Saved));
    Exported.remove(Name);
    QMap<QString, QByteArray> Pictures = Carried;
    Pictures.remove(Name);
    EXPECT_EQ(Listing(Exported), Listing(Pictures));
    FChosenFile = QDir(FChosenFolder).filePath(Name);
    Form.Project().ActionOpenProjectExecute();
    EXPECT_TRUE(BoxTexts().isEmpty()) << BoxTexts().join(u'|').toStdString();
    ExpectOpenWithEveryPicture(FChosenFolder);

    // Import from the folder with the other things into a fresh project
    // folder: the project and its pictures only.
    const QString Fresh = FFolder.File(QStringLiteral("Fresh"));
    SaveOneScreenProject(Fresh + QStringLiteral("/fresh.ledprj"), QStringLiteral("新"));
    FChosenFile = Fresh + QStringLiteral("/fresh.ledprj");
    Form.Project().ActionOpenProjectExecute();
    ASSERT_EQ(Form.Document().FileName(), FChosenFile);
    QMap<QString, QByteArray> FreshExpected = Carried;
    FreshExpected.insert(QStringLiteral("fresh.ledprj"), QByteArray());
    FBoxes->ClearRequests();
    FChosenFile = Saved;
    Form.Project().ActionImportProjectExecute();
    EXPECT_TRUE(BoxTexts().isEmpty()) << BoxTexts().join(u'|').toStdString();
    ExpectOpenWithEveryPicture(Fresh);
    EXPECT_EQ(Listing(TreeContent(Fresh), false), Listing(FreshExpected, false));

    // Import into a project folder that holds a file of the same name in a
    // sub-folder only: asked first, naming it.
    const QString Other = FFolder.File(QStringLiteral("Other"));
    SaveOneScreenProject(Other + QStringLiteral("/other.ledprj"), QStringLiteral("别的"));
    WriteFile(Other + QStringLiteral("/pics/deep/b.png"), "mine");
    FChosenFile = Other + QStringLiteral("/other.ledprj");
    Form.Project().ActionOpenProjectExecute();
    const QString OtherProject = ProjectText(Form.Document().Screens());
    FChosenFile = Saved;
    FBoxes->ClearRequests();
    FBoxes->SetAnswer(idNo);
    Form.Project().ActionImportProjectExecute();
    ASSERT_EQ(BoxTexts().size(), 1);
    EXPECT_EQ(FBoxes->Requests().front().Buttons, TMessageBoxButtons::YesNo);
    EXPECT_TRUE(BoxTexts().front().contains(QDir::toNativeSeparators(Other))) << BoxTexts().front().toStdString();
    EXPECT_TRUE(BoxTexts().front().contains(QDir::toNativeSeparators(QStringLiteral("pics/deep/b.png"))))
        << BoxTexts().front().toStdString();
    EXPECT_FALSE(BoxTexts().front().contains(QStringLiteral("a.png"))) << BoxTexts().front().toStdString();
    EXPECT_EQ(ReadFile(Other + QStringLiteral("/pics/deep/b.png")), "mine");
    EXPECT_FALSE(QFileInfo::exists(Other + QStringLiteral("/pics/a.png")));
    EXPECT_FALSE(QFileInfo::exists(QDir(Other).filePath(Name)));
    EXPECT_EQ(Form.Document().FileName(), Other + QStringLiteral("/other.ledprj"));
    EXPECT_EQ(ProjectText(Form.Document().Screens()).toStdString(), OtherProject.toStdString());
    FBoxes->SetAnswer(idYes);
    Form.Project().ActionImportProjectExecute();
    ExpectOpenWithEveryPicture(Other);
}

// An export that replaces pictures of the chosen folder after Yes, where the
// rename onto one of them fails (a network or FUSE file system, a folder made
// read-only part way): the project and the other picture are exported, the
// message names that picture, and its target still holds the older picture,
// also once the export is done. Where the older picture cannot take its name
// back either, the message names where it is kept, and it stays there.
TEST_F(MainActionsTest, AnExportWhoseReplacementFailsLeavesThatTargetAsItWas)
{
    TMainForm& Form = CreateForm();
    ASSERT_NE(Form.Insert().AddProgram(true), nullptr);
    auto* Region = dynamic_cast<TPictureRegionInfo*>(Form.Insert().AddRegion(int(TRegionType::Picture), true));
    ASSERT_NE(Region, nullptr);
    const QString Folder = GSystemConfigHandler()->GetProjectFolder();
    for (const char* Name : {"a.png", "b.png"}) {
        const QString Picture = PictureFixtures::WriteGood(Folder + QStringLiteral("pics"), QString::fromLatin1(Name));
        ASSERT_NE(Region->AddItem(TRtfRegion::TypePicture, Picture, false, false), nullptr);
    }
    ASSERT_TRUE(Form.Project().ActionSaveProjectExecute());
    const QString Name = QFileInfo(Form.Document().FileName()).fileName();
    FChosenFolder = FFolder.File(QStringLiteral("Exported"));
    const QString Failing = FChosenFolder + QStringLiteral("/pics/a.png");
    const QString Other = FChosenFolder + QStringLiteral("/pics/b.png");
    const auto Unhook = qScopeGuard([] { TSafeFileWriter::SetFailureHook({}); });
    for (const bool PutBackFails : {false, true}) {
        SCOPED_TRACE(PutBackFails ? "the older picture not put back" : "the older picture put back");
        QDir(FChosenFolder).removeRecursively();
        WriteFile(Failing, "the older a.png");
        WriteFile(Other, "the older b.png");
        TSafeFileWriter::SetFailureHook([&](TSafeFileWriter::TStep AStep, const QString& AName) {
            return AName == Failing &&
                   (AStep == TSafeFileWriter::TStep::Replace || (PutBackFails && AStep == TSafeFileWriter::TStep::Restore));
        });
        FBoxes->ClearRequests();
        Form.Project().ActionExportProjectExecute();
        TSafeFileWriter::SetFailureHook({});
        // The question to replace, then the file that could not be copied.
        ASSERT_EQ(BoxTexts().size(), 2) << BoxTexts().join(u'|').toStdString();
        const QString Told = BoxTexts().back();
        EXPECT_TRUE(Told.contains(QDir::toNativeSeparators(Failing))) << Told.toStdString();
        EXPECT_FALSE(Told.contains(QDir::toNativeSeparators(Other))) << Told.toStdString();
        EXPECT_EQ(ReadFile(FChosenFolder + QLatin1Char('/') + Name), ReadFile(Form.Document().FileName()));
        EXPECT_EQ(ReadFile(Other), ReadFile(Folder + QStringLiteral("pics/b.png")));
        const QStringList Hidden =
            QDir(FChosenFolder + QStringLiteral("/pics")).entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden);
        if (!PutBackFails) {
            EXPECT_EQ(ReadFile(Failing), "the older a.png");
            EXPECT_EQ(Hidden, QStringList());
            continue;
        }
        EXPECT_FALSE(QFileInfo::exists(Failing));
        ASSERT_EQ(Hidden.size(), 1) << Hidden.join(u'|').toStdString();
        const QString Kept = FChosenFolder + QStringLiteral("/pics/") + Hidden.front();
        EXPECT_EQ(ReadFile(Kept), "the older a.png");
        EXPECT_TRUE(Told.contains(QDir::toNativeSeparators(Kept))) << Told.toStdString();
    }
}

// A project file written before background pictures were stored relative
// names those of its folder by their full names. Exported as it is (not
// saved again), it takes them along, and the exported project names the
// copies: opened while the originals are away, it shows them. A slideshow
// picture outside the folder keeps its full name and the export names it.
// Imported into a fresh project folder, the file brings them along too.
// When the copy's rows cannot be changed, neither the export nor the import
// happens, and each says so.
TEST_F(MainActionsTest, AnOlderProjectNamingItsBackgroundPicturesInFullTakesThemAlong)
{
    TMainForm& Form = CreateForm();
    TProgramInfo* Program = Form.Insert().AddProgram(true);
    ASSERT_NE(Program, nullptr);
    TRegionInfo* Region = Form.Insert().AddRegion(int(TRegionType::Picture), true);
    ASSERT_NE(Region, nullptr);
    const QString Folder = GSystemConfigHandler()->GetProjectFolder();
    const QString RegionPicture = PictureFixtures::WriteGood(Folder + QStringLiteral("bg"), QStringLiteral("region.png"));
    const QString ShowPicture = PictureFixtures::WriteGood(Folder + QStringLiteral("bg"), QStringLiteral("show.png"));
    const QString OutsidePicture = PictureFixtures::WriteGood(FFolder.File(QStringLiteral("Outside")), QStringLiteral("out.png"));
    GiveBackgrounds(*Region, RegionPicture, *Program, {ShowPicture, OutsidePicture});
    ASSERT_TRUE(Form.Project().ActionSaveProjectExecute());
    const QString Saved = Form.Document().FileName();
    const QString Name = QFileInfo(Saved).fileName();
    // As an older program wrote the rows.
    Tdm& Data = Form.Document().DataModule();
    Data.Execute(QStringLiteral("update RegionBaseInfo set BackgroundImageFileName=? where BackgroundMode=1"),
                 {RegionPicture});
    Data.Execute(QStringLiteral("update DynamicBackgroundImages set ImageFileName=? where ImageFileName<>?"),
                 {ShowPicture, OutsidePicture});
    ASSERT_FALSE(Form.Document().Modified());
    const QString Away = Folder + QStringLiteral("bg-away");
    const auto ExpectShownFrom = [&](const QString& AFolder) {
        SCOPED_TRACE(AFolder.toStdString());
        EXPECT_EQ(BackgroundFiles(Form.Document().Screens()).join(u'|').toStdString(),
                  QStringList({QDir(AFolder).filePath(QStringLiteral("bg/region.png")),
                               QDir(AFolder).filePath(QStringLiteral("bg/show.png")), OutsidePicture})
                      .join(u'|')
                      .toStdString());
        ASSERT_TRUE(QDir().rename(Folder + QStringLiteral("bg"), Away));
        EXPECT_TRUE(RegionBackgroundsDraw(Form.Document().Screens()));
        EXPECT_EQ(TProjectFiles::UnreadableItems(Form.Document().Screens()).join(u'|').toStdString(), "");
        ASSERT_TRUE(QDir().rename(Away, Folder + QStringLiteral("bg")));
    };

    // The rows of the copy cannot be changed (a full disk): the project is
    // not exported, and the chosen folder stays as it was.
    const auto FailSecondWriteOf = [](const QString& ATarget) {
        auto Writes = std::make_shared<int>(0);
        TSafeFileWriter::SetFailureHook([ATarget, Writes](TSafeFileWriter::TStep AStep, const QString& AName) {
            return AStep == TSafeFileWriter::TStep::Write && AName == ATarget && ++*Writes == 2;
        });
    };
    const auto Unhook = qScopeGuard([] { TSafeFileWriter::SetFailureHook({}); });
    FChosenFolder = FFolder.File(QStringLiteral("Exported"));
    FailSecondWriteOf(QDir(FChosenFolder).filePath(Name));
    FBoxes->ClearRequests();
    Form.Project().ActionExportProjectExecute();
    TSafeFileWriter::SetFailureHook({});
    ASSERT_EQ(BoxTexts().size(), 1) << BoxTexts().join(u'|').toStdString();
    EXPECT_TRUE(BoxTexts().front().startsWith(GLanguageHandler()->GetTextFmt(
        QStringLiteral("TMainForm"), QStringLiteral("Messages.ExportProjectNotCopied"),
        QStringLiteral("工程文件未能复制到 %s，工程没有导出，该文件夹保持原样："),
        {QDir::toNativeSeparators(FChosenFolder)})))
        << BoxTexts().front().toStdString();
    EXPECT_FALSE(QFileInfo::exists(FChosenFolder));

    // Exported as last saved: the pictures of the folder go along; the one
    // outside is named.
    FBoxes->ClearRequests();
    Form.Project().ActionExportProjectExecute();
    ASSERT_EQ(BoxTexts().size(), 1) << BoxTexts().join(u'|').toStdString();
    EXPECT_TRUE(BoxTexts().front().contains(QDir::toNativeSeparators(OutsidePicture))) << BoxTexts().front().toStdString();
    EXPECT_FALSE(BoxTexts().front().contains(QStringLiteral("show.png"))) << BoxTexts().front().toStdString();
    EXPECT_FALSE(BoxTexts().front().contains(QStringLiteral("region.png"))) << BoxTexts().front().toStdString();
    const QMap<QString, QByteArray> Expected{{Name, QByteArray()},
                                             {QStringLiteral("bg"), "<folder>"},
                                             {QStringLiteral("bg/region.png"), ReadFile(RegionPicture)},
                                             {QStringLiteral("bg/show.png"), ReadFile(ShowPicture)}};
    QMap<QString, QByteArray> Exported = TreeContent(FChosenFolder);
    EXPECT_EQ(Listing(Exported, false), Listing(Expected, false));
    Exported.remove(Name);
    QMap<QString, QByteArray> Pictures = Expected;
    Pictures.remove(Name);
    EXPECT_EQ(Listing(Exported), Listing(Pictures));
    // The original file is left as it was.
    EXPECT_EQ(Form.Document().DataModule().DatabaseFileName(), Saved);
    FChosenFile = QDir(FChosenFolder).filePath(Name);
    FBoxes->ClearRequests();
    Form.Project().ActionOpenProjectExecute();
    ASSERT_EQ(Form.Document().FileName(), FChosenFile);
    ExpectShownFrom(FChosenFolder);

    // Imported from the original folder into a fresh project folder.
    const QString Fresh = FFolder.File(QStringLiteral("Fresh"));
    SaveOneScreenProject(Fresh + QStringLiteral("/fresh.ledprj"), QStringLiteral("新"));
    FChosenFile = Fresh + QStringLiteral("/fresh.ledprj");
    Form.Project().ActionOpenProjectExecute();
    ASSERT_EQ(Form.Document().FileName(), FChosenFile);
    // The rows of the copy cannot be changed: nothing is imported.
    FailSecondWriteOf(QDir(Fresh).filePath(Name));
    FBoxes->ClearRequests();
    FChosenFile = Saved;
    Form.Project().ActionImportProjectExecute();
    TSafeFileWriter::SetFailureHook({});
    ASSERT_EQ(BoxTexts().size(), 1) << BoxTexts().join(u'|').toStdString();
    EXPECT_TRUE(BoxTexts().front().contains(QDir::toNativeSeparators(QDir(Fresh).filePath(Name))))
        << BoxTexts().front().toStdString();
    EXPECT_EQ(Form.Document().FileName(), Fresh + QStringLiteral("/fresh.ledprj"));
    EXPECT_EQ(Listing(TreeContent(Fresh), false), "fresh.ledprj\n");

    FBoxes->ClearRequests();
    Form.Project().ActionImportProjectExecute();
    EXPECT_TRUE(BoxTexts().isEmpty()) << BoxTexts().join(u'|').toStdString();
    ASSERT_EQ(Form.Document().FileName(), QDir(Fresh).filePath(Name));
    ExpectShownFrom(Fresh);
}

// An import whose copy cannot write the chosen project file into the project
// folder (full, read-only) does not load: not the open project's file as it
// was last saved, not an older file of that name, not nothing. The open
// project stays on screen with its unsaved change and its changed mark, the
// other files of the imported folder are not copied either, the user is told
// why (once the copy's progress is hidden), and a later save writes the change into the open project's file.
TEST_F(MainActionsTest, AnImportThatCannotCopyItsProjectFileKeepsTheOpenProject)
{
    const struct
    {
        const char* Name;
        const char* Chosen;  // in the folder imported from
        bool OlderInProject; // the project folder holds another project of that name
    } Cases[] = {
        {"the open project's name", nullptr, false},
        {"a name the project folder holds already", "stale.ledprj", true},
        {"a new name", "new.ledprj", false},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TMainForm& Form = CreateForm();
        ASSERT_TRUE(Form.Project().ActionSaveProjectExecute());
        const QString FileName = Form.Document().FileName();
        const QString ProjectFolder = GSystemConfigHandler()->GetProjectFolder();
        const QString Elsewhere = FFolder.File(QStringLiteral("Elsewhere/") + QString::fromLatin1(Case.Name));
        const QString Chosen = QDir(Elsewhere).filePath(Case.Chosen ? QString::fromLatin1(Case.Chosen)
                                                                     : QFileInfo(FileName).fileName());
        SaveOneScreenProject(Chosen, QStringLiteral("导入的"));
        WriteFile(Elsewhere + QStringLiteral("/pics/x.png"), "imported picture");
        const QString Target = QDir(ProjectFolder).filePath(QFileInfo(Chosen).fileName());
        if (Case.OlderInProject)
            SaveOneScreenProject(Target, QStringLiteral("旧的"));
        const QByteArray TargetBefore = ReadFile(Target);

        Form.Insert().AddProgram(true);
        ASSERT_TRUE(Form.Document().Modified());
        const QString Changed = ProjectText(Form.Document().Screens());
        auto Boxes = std::make_shared<TAnsweringBoxes>();
        Boxes->Answers = {idNo, idYes}; // no save; replace files of the same name
        Boxes->Progress = Form.PanelLoadProgress();
        MessageBoxes::Install(Boxes);
        TSafeFileWriter::SetFailureHook(
            [Target](TSafeFileWriter::TStep, const QString& ATarget) { return ATarget == Target; });
        FChosenFile = Chosen;
        Form.Project().ActionImportProjectExecute();
        TSafeFileWriter::SetFailureHook({});
        MessageBoxes::Install(FBoxes);

        EXPECT_EQ(ProjectText(Form.Document().Screens()).toStdString(), Changed.toStdString());
        EXPECT_TRUE(Form.Document().Modified());
        EXPECT_EQ(Form.Document().FileName(), FileName);
        EXPECT_EQ(Form.Document().DataModule().DatabaseFileName(), FileName);
        EXPECT_EQ(GSystemConfigHandler()->GetLastProjectFileName(), FileName);
        EXPECT_EQ(ReadFile(Target), TargetBefore);
        EXPECT_FALSE(QFileInfo::exists(ProjectFolder + QStringLiteral("pics/x.png")));
        // The last box tells that the project file was not copied, once
        // the copy's progress is gone.
        ASSERT_FALSE(Boxes->Shown.isEmpty());
        EXPECT_EQ(Boxes->Shown.last().Buttons, TMessageBoxButtons::Ok);
        EXPECT_FALSE(Boxes->ProgressShown.last());
        EXPECT_TRUE(Boxes->Shown.last().Text.contains(QDir::toNativeSeparators(Target)))
            << Boxes->Texts().join(u'|').toStdString();

        // The change is saved into the open project's file, and closing then asks nothing.
        FBoxes->ClearRequests();
        ASSERT_TRUE(Form.Project().ActionSaveProjectExecute());
        EXPECT_TRUE(BoxTexts().isEmpty()) << BoxTexts().join(u'|').toStdString();
        EXPECT_FALSE(Form.Document().Modified());
        EXPECT_EQ(ProjectFileText(FileName).toStdString(), Changed.toStdString());
        FForm.reset();
        QFile::remove(Target == FileName ? QString() : Target);
    }

    // The project file copied but a picture of it in a sub-folder not: the
    // imported project loads, and the picture is named.
    TMainForm& Form = CreateForm();
    const QString ProjectFolder = GSystemConfigHandler()->GetProjectFolder();
    const QString Elsewhere = FFolder.File(QStringLiteral("Elsewhere/partly"));
    SavePictureProject(Elsewhere + QStringLiteral("/partly.ledprj"), QStringLiteral("导入的"), {QStringLiteral("pics/x.png")});
    const QString Picture = ProjectFolder + QStringLiteral("pics/x.png");
    TSafeFileWriter::SetFailureHook([Picture](TSafeFileWriter::TStep, const QString& ATarget) { return ATarget == Picture; });
    FChosenFile = Elsewhere + QStringLiteral("/partly.ledprj");
    FBoxes->ClearRequests();
    Form.Project().ActionImportProjectExecute();
    TSafeFileWriter::SetFailureHook({});
    EXPECT_EQ(Form.Document().FileName(), ProjectFolder + QStringLiteral("partly.ledprj"));
    ASSERT_EQ(Form.Document().Screens().Count(), 1);
    EXPECT_EQ(Form.Document().Screens().GetItem(0)->MonitorInfo()->Name(), QStringLiteral("导入的"));
    EXPECT_FALSE(Form.Document().Modified());
    // The copy names the picture; the opened project then names it as an
    // item that cannot be read.
    ASSERT_EQ(BoxTexts().size(), 2) << BoxTexts().join(u'|').toStdString();
    EXPECT_TRUE(BoxTexts().front().contains(QDir::toNativeSeparators(Picture))) << BoxTexts().front().toStdString();
}

// Every save records its project as the last one in the configuration.
// When that file cannot take it (the disk is full, a folder in its place,
// the user made it read-only: it is not replaced),
// the project is saved all the same, and the user learns once, naming the
// file and why, that the next start will not open it; later saves, Save As
// among them, do not tell it again. Once the file takes it again the last
// project is recorded.
TEST_F(MainActionsTest, ALastProjectThatCannotBeRecordedIsToldOnce)
{
    const QString Configs = GSystemConfigHandler()->GetConfigFileName();
    const QString Kept = Configs + QStringLiteral(".kept");
    const struct
    {
        const char* Name;
        std::function<void()> Spoil;
        std::function<void()> Mend;
        // The reason in the user's words.
        std::function<QString()> Reason;
    } Cases[] = {
        {"the disk is full",
         [&] {
             TSafeFileWriter::SetFailureHook(
                 [Configs](TSafeFileWriter::TStep, const QString& ATarget) { return ATarget == Configs; });
         },
         [] { TSafeFileWriter::SetFailureHook({}); }, [] { return QString::fromLocal8Bit(std::strerror(ENOSPC)); }},
        {"a folder in its place",
         [&] {
             ASSERT_TRUE(QFile::rename(Configs, Kept));
             ASSERT_TRUE(QDir().mkpath(Configs + QStringLiteral("/inside")));
         },
         [&] {
             ASSERT_TRUE(QDir(Configs).removeRecursively());
             ASSERT_TRUE(QFile::rename(Kept, Configs));
         },
         [] { return GLanguageHandler()->GetMessage(QStringLiteral("Comm.FileIsFolder"), QStringLiteral("它是文件夹")); }},
        {"made read-only",
         [&] { ASSERT_TRUE(QFile::setPermissions(Configs, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther)); },
         [&] { ASSERT_TRUE(QFile::setPermissions(Configs, QFileDevice::ReadOwner | QFileDevice::WriteOwner)); },
         [] { return GLanguageHandler()->GetMessage(QStringLiteral("Comm.FileReadOnly"), QStringLiteral("文件是只读的")); }},
    };
    const auto Unhook = qScopeGuard([] { TSafeFileWriter::SetFailureHook({}); });
    int Number = 0;
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TMainForm& Form = CreateForm();
        ASSERT_EQ(GSystemConfigHandler()->GetLastProjectFileName(), Form.Document().FileName());
        Case.Spoil();
        FBoxes->ClearRequests();
        ASSERT_TRUE(Form.Project().ActionSaveProjectExecute());
        EXPECT_FALSE(Form.Document().Modified());
        ASSERT_EQ(FBoxes->Requests().size(), 1) << BoxTexts().join(u'|').toStdString();
        const QString Told = FBoxes->Requests()[0].Text;
        EXPECT_EQ(FBoxes->Requests()[0].Icon, TMessageBoxIcon::Warning);
        EXPECT_TRUE(Told.startsWith(
            Form.WindowText(QStringLiteral("Messages.LastProjectNotKept"), QStringLiteral("无法记录当前的工程，下次启动时不会打开它：%s"))
                .section(QStringLiteral("%s"), 0, 0)))
            << Told.toStdString();
        EXPECT_TRUE(Told.contains(QDir::toNativeSeparators(Configs))) << Told.toStdString();
        EXPECT_TRUE(Told.contains(Case.Reason())) << Told.toStdString();

        // The same reason again: the save and a Save As say nothing.
        FBoxes->ClearRequests();
        ASSERT_TRUE(Form.Project().ActionSaveProjectExecute());
        FChosenFile = FFolder.File(QStringLiteral("Other/other%1.ledprj").arg(++Number));
        Form.Project().ActionSaveAsProjectExecute();
        ASSERT_EQ(Form.Document().FileName(), FChosenFile);
        EXPECT_TRUE(FBoxes->Requests().isEmpty()) << BoxTexts().join(u'|').toStdString();

        Case.Mend();
        ASSERT_TRUE(Form.Project().ActionSaveProjectExecute());
        EXPECT_TRUE(FBoxes->Requests().isEmpty()) << BoxTexts().join(u'|').toStdString();
        EXPECT_EQ(GSystemConfigHandler()->GetLastProjectFileName(), FChosenFile);
        FForm.reset();
    }
}

// An import of a project that lies in the project folder already copies
// nothing: with every write failing (a read-only folder), it still opens
// the chosen project, and tells of no copy; only that the configuration
// cannot record it as the last project.
TEST_F(MainActionsTest, AnImportFromTheProjectFolderCopiesNothing)
{
    TMainForm& Form = CreateForm();
    ASSERT_TRUE(Form.Project().ActionSaveProjectExecute());
    const QString Beside = QDir(GSystemConfigHandler()->GetProjectFolder()).filePath(QStringLiteral("beside.ledprj"));
    SaveOneScreenProject(Beside, QStringLiteral("旁边的"));
    FChosenFile = Beside;
    FBoxes->ClearRequests();
    TSafeFileWriter::SetFailureHook([](TSafeFileWriter::TStep, const QString&) { return true; });
    Form.Project().ActionImportProjectExecute();
    TSafeFileWriter::SetFailureHook({});
    ASSERT_EQ(BoxTexts().size(), 1) << BoxTexts().join(u'|').toStdString();
    EXPECT_TRUE(BoxTexts().front().contains(QDir::toNativeSeparators(GSystemConfigHandler()->GetConfigFileName())))
        << BoxTexts().front().toStdString();
    EXPECT_EQ(Form.Document().FileName(), Beside);
    ASSERT_EQ(Form.Document().Screens().Count(), 1);
    EXPECT_EQ(Form.Document().Screens().GetItem(0)->MonitorInfo()->Name(), QStringLiteral("旁边的"));
}

// While a save or an open runs, the events the model's loops serve (a timer
// here, as a click or a shortcut that got through would be) can neither save,
// open nor change the project: the file is written once, nothing is freed
// under the writer, and the open project is the one read.
TEST_F(MainActionsTest, NothingChangesOrSavesTheProjectWhileItIsSavedOrOpened)
{
    const QString Other = FFolder.File(QStringLiteral("Elsewhere/other.ledprj"));
    QString OtherText;
    {
        TLedFactoryList Screens;
        for (const char* Name : {"别的1", "别的2"}) {
            auto* Screen = new TLedFactory();
            Screen->MonitorInfo()->SetName(QString::fromUtf8(Name));
            Screens.Add(Screen);
        }
        TProjectDocument OtherProject;
        TProjectHandler(OtherProject.DataModule()).SaveProject(Screens, Other);
        OtherText = ProjectText(Screens);
    }
    const struct
    {
        const char* Name;
        bool Open; // the operation under way: open Other, else save
        std::function<void(TMainForm&)> During;
    } Cases[] = {
        {"save during a save", false, [](TMainForm& F) { F.Project().ActionSaveProjectExecute(); }},
        {"save as during a save", false, [](TMainForm& F) { F.Project().ActionSaveAsProjectExecute(); }},
        {"delete a screen during a save", false, [](TMainForm& F) { F.ProjectTree()->DeleteNode(F.ProjectTree()->topLevelItem(0), false); }},
        {"delete command during a save", false, [](TMainForm& F) { F.Action(QStringLiteral("ToolButtonDelete"))->trigger(); }},
        {"rename during a save", false, [](TMainForm& F) { F.ProjectTree()->RenameNode(F.ProjectTree()->topLevelItem(0), QStringLiteral("改")); }},
        {"insert during a save", false, [](TMainForm& F) { F.Insert().ActionAddProgramExecute(); }},
        {"open during a save", false, [](TMainForm& F) { F.Project().ActionOpenProjectExecute(); }},
        {"save during an open", true, [](TMainForm& F) { F.Project().ActionSaveProjectExecute(); }},
        {"delete a screen during an open", true, [](TMainForm& F) { F.ProjectTree()->DeleteNode(F.ProjectTree()->topLevelItem(0), false); }},
        {"reset during an open", true, [](TMainForm& F) { F.Project().ActionResetExecute(); }},
    };
    TMainForm& Form = CreateForm();
    Form.Insert().AddScreen(true, false, false);
    ASSERT_TRUE(Form.Project().ActionSaveProjectExecute());
    const QString Default = Form.Document().FileName();
    const QString Before = ProjectText(Form.Document().Screens());
    const QString SavedAs = FFolder.File(QStringLiteral("Elsewhere/saved-as.ledprj"));
    FBoxes->SetAnswer(idYes);
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        if (Form.Document().FileName() != Default) {
            FChosenFile = Default;
            Form.Project().ActionOpenProjectExecute();
            ASSERT_EQ(ProjectText(Form.Document().Screens()), Before);
        }
        Form.ProjectTree()->SelectNode(Form.ProjectTree()->topLevelItem(1));
        FChosenFile = Case.Open ? Other : SavedAs;

        bool Fired = false;
        bool WhileWorking = false;
        QTimer::singleShot(0, &Form, [&] {
            Fired = true;
            WhileWorking = Form.Project().IsWorking();
            Case.During(Form);
        });
        if (Case.Open)
            Form.Project().ActionOpenProjectExecute();
        else
            EXPECT_TRUE(Form.Project().ActionSaveProjectExecute());
        EXPECT_TRUE(Fired);
        EXPECT_TRUE(WhileWorking);
        EXPECT_FALSE(Form.Project().IsWorking());
        EXPECT_FALSE(Form.Document().Modified());
        EXPECT_EQ(ProjectText(Form.Document().Screens()), Case.Open ? OtherText : Before);
        EXPECT_EQ(Form.Document().FileName(), Case.Open ? Other : Default);
        EXPECT_FALSE(QFileInfo::exists(SavedAs));
    }
    FForm.reset();
    // Written once each: what was saved, and the opened file untouched.
    EXPECT_EQ(ProjectFileText(Default), Before);
    EXPECT_EQ(ProjectFileText(Other), OtherText);
}

// Yes to "save changes?" with a save that fails: the command stops, the
// window stays open and the project keeps its changes.
TEST_F(MainActionsTest, AFailedSaveOnYesKeepsTheProjectAndItsChanges)
{
    const struct
    {
        const char* Name;
        std::function<void(TMainForm&)> Command;
    } Cases[] = {
        {"close", [](TMainForm& F) { EXPECT_FALSE(F.close()); }},
        {"open", [](TMainForm& F) { F.Project().ActionOpenProjectExecute(); }},
        {"new", [](TMainForm& F) { F.Project().ActionNewProjectExecute(); }},
        {"reset", [](TMainForm& F) { F.Project().ActionResetExecute(); }},
        {"import", [](TMainForm& F) { F.Project().ActionImportProjectExecute(); }},
        {"export", [](TMainForm& F) { F.Project().ActionExportProjectExecute(); }},
    };
    const QString Other = FFolder.File(QStringLiteral("Elsewhere/other.ledprj"));
    {
        TLedFactoryList Screens;
        Screens.Add(new TLedFactory());
        TProjectDocument OtherProject;
        TProjectHandler(OtherProject.DataModule()).SaveProject(Screens, Other);
    }
    // The project lives in a folder that then becomes a plain file: every
    // save fails.
    const QString Gone = FFolder.File(QStringLiteral("Gone"));
    TMainForm& Form = CreateForm();
    FChosenFile = Gone + QStringLiteral("/mine.ledprj");
    Form.Project().ActionSaveAsProjectExecute();
    ASSERT_EQ(Form.Document().FileName(), FChosenFile);
    Form.Insert().AddProgram(true);
    ASSERT_TRUE(Form.Document().Modified());
    const QString Before = ProjectText(Form.Document().Screens());
    ASSERT_TRUE(QDir(Gone).removeRecursively());
    QFile Blocker(Gone);
    ASSERT_TRUE(Blocker.open(QIODevice::WriteOnly));
    Blocker.close();
    FChosenFile = Other;
    FBoxes->SetAnswer(idYes);
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        FBoxes->ClearRequests();
        const int Dialogs = FFileDialogs + FDialogs;
        Case.Command(Form);
        EXPECT_EQ(FBoxes->Requests().size(), 2); // the question, then why the save failed
        EXPECT_EQ(FFileDialogs + FDialogs, Dialogs);
        EXPECT_TRUE(Form.Document().Modified());
        EXPECT_TRUE(Form.isVisible());
        EXPECT_EQ(Form.Document().FileName(), Gone + QStringLiteral("/mine.ledprj"));
        EXPECT_EQ(ProjectText(Form.Document().Screens()), Before);
    }
    FBoxes->SetAnswer(idNo);
    FForm.reset();
    QFile::remove(Gone);
}

// The open project's file replaced by a named pipe: Save is refused at once
// and tells why, the pipe stays as it is, and the project keeps its changes.
// In a process of its own with a bounded wait: a save that waits on the pipe
// fails the test.
TEST_F(MainActionsTest, ASaveIntoAProjectFileReplacedByAPipeIsRefusedAndKeepsTheChanges)
{
    if (!qEnvironmentVariableIsSet("LEDSIGN_PIPE_AS_PROJECT")) {
        FreshProcess::ExpectCasePasses(
            "LEDSIGN_PIPE_AS_PROJECT", QStringLiteral("1"),
            QStringLiteral("MainActionsTest.ASaveIntoAProjectFileReplacedByAPipeIsRefusedAndKeepsTheChanges"));
        return;
    }
    TMainForm& Form = CreateForm();
    const QString Mine = FFolder.File(QStringLiteral("Mine/mine.ledprj"));
    FChosenFile = Mine;
    Form.Project().ActionSaveAsProjectExecute();
    ASSERT_EQ(Form.Document().FileName(), Mine);
    // A regular project file saves as before.
    Form.Insert().AddProgram(true);
    ASSERT_TRUE(Form.Document().Modified());
    ASSERT_TRUE(Form.Project().ActionSaveProjectExecute());
    ASSERT_FALSE(Form.Document().Modified());

    Form.Insert().AddProgram(true);
    const QString Before = ProjectText(Form.Document().Screens());
    ASSERT_TRUE(QFile::remove(Mine));
    ASSERT_TRUE(MakeOddEntry(TOddEntry::Pipe, Mine));
    FBoxes->ClearRequests();
    EXPECT_FALSE(Form.Project().ActionSaveProjectExecute());
    ASSERT_EQ(FBoxes->Requests().size(), 1);
    EXPECT_EQ(FBoxes->Requests().first().Icon, TMessageBoxIcon::Warning);
    // The reader's words for what has the name now.
    const TRegularFileReader::TResult Pipe = TRegularFileReader::Check(Mine, TRegularFileReader::KNoLimit);
    ASSERT_EQ(Pipe.State, TRegularFileReader::TState::NotRegular);
    EXPECT_TRUE(FBoxes->Requests().first().Text.endsWith(QStringLiteral("\r\n") +
                                                         TRegularFileReader::CannotReadText(Mine, Pipe.Reason)))
        << FBoxes->Requests().first().Text.toStdString();
    EXPECT_TRUE(Form.Document().Modified());
    EXPECT_EQ(Form.Document().FileName(), Mine);
    EXPECT_EQ(ProjectText(Form.Document().Screens()), Before);
    EXPECT_TRUE(QFileInfo::exists(Mine));
    EXPECT_FALSE(QFileInfo(Mine).isFile());
    FBoxes->SetAnswer(idNo);
    FForm.reset();
}

// Save As writes the name the dialog returned with the project's extension
// added when it does not end in it; the dialog asked only about the name as
// typed, so a file of the added name is asked about, named, before it is
// replaced: No leaves it byte for byte and the project where it was, Yes
// replaces it. A name that ends in the extension was asked about by the
// dialog and is not asked about again.
TEST_F(MainActionsTest, SaveAsAsksBeforeReplacingTheFileOfTheNameItWrites)
{
    const struct
    {
        const char* Name;
        const char* Typed;
        const char* Written;
        bool Existing;
        int Answer;
        int Questions;
        bool Replaced;
    } Cases[] = {
        {"without the extension, No", "mine", "mine.ledprj", true, idNo, 1, false},
        {"without the extension, Yes", "mine", "mine.ledprj", true, idYes, 1, true},
        {"with a dot but another extension, No", "mine.v2", "mine.v2.ledprj", true, idNo, 1, false},
        {"with the extension: the dialog asked", "mine.ledprj", "mine.ledprj", true, idNo, 0, true},
        {"with the extension in capitals: the dialog asked", "mine.LEDPRJ", "mine.LEDPRJ", true, idNo, 0, true},
        {"without the extension, nothing there", "mine", "mine.ledprj", false, idNo, 0, true},
    };
    TMainForm& Form = CreateForm();
    int Folder = 0;
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        const QString Dir = FFolder.File(QStringLiteral("SaveAs%1/").arg(++Folder));
        ASSERT_TRUE(QDir().mkpath(Dir));
        const QString Written = Dir + QLatin1String(Case.Written);
        QByteArray Theirs;
        if (Case.Existing) {
            SaveOneScreenProject(Written, QStringLiteral("theirs"));
            QFile File(Written);
            ASSERT_TRUE(File.open(QIODevice::ReadOnly));
            Theirs = File.readAll();
        }
        const QString Before = Form.Document().FileName();
        FChosenFile = Dir + QLatin1String(Case.Typed);
        FBoxes->ClearRequests();
        FBoxes->SetAnswer(Case.Answer);
        const int Dialogs = FFileDialogs;
        Form.Project().ActionSaveAsProjectExecute();
        EXPECT_EQ(FFileDialogs, Dialogs + 1);
        QList<TMessageBoxRequest> Questions;
        for (const TMessageBoxRequest& Request : FBoxes->Requests())
            if (Request.Icon == TMessageBoxIcon::Question)
                Questions.append(Request);
        EXPECT_EQ(Questions.size(), Case.Questions);
        if (Case.Questions > 0 && !Questions.isEmpty()) {
            EXPECT_TRUE(Questions.first().Text.contains(QDir::toNativeSeparators(Written)))
                << Questions.first().Text.toStdString();
        }
        if (Case.Replaced) {
            EXPECT_EQ(Form.Document().FileName(), Written);
            EXPECT_EQ(ProjectFileText(Written), ProjectText(Form.Document().Screens()));
        } else {
            EXPECT_EQ(Form.Document().FileName(), Before);
            QFile File(Written);
            ASSERT_TRUE(File.open(QIODevice::ReadOnly));
            EXPECT_EQ(File.readAll(), Theirs);
        }
        // Nothing else is written under the name as typed.
        EXPECT_EQ(QDir(Dir).entryList(QDir::Files).size(), Case.Existing || Case.Replaced ? 1 : 0);
    }
    FBoxes->SetAnswer(idNo);
    FForm.reset();
}

// Another copy of the program has the window's project open and saves into
// it: Save in this window is refused, naming the file and why; the project
// keeps its changes and its changed mark, and the file keeps the other
// copy's work. Export, import and closing, which offer to save first, stop
// there. Save As into another file takes the project, and a copy that alone
// writes its file saves again and again.
TEST_F(MainActionsTest, ASaveIntoAFileAnotherCopyWroteIsRefusedAndKeepsTheChanges)
{
    TMainForm& Form = CreateForm();
    const QString Mine = FFolder.File(QStringLiteral("Mine/mine.ledprj"));
    FChosenFile = Mine;
    Form.Project().ActionSaveAsProjectExecute();
    ASSERT_EQ(Form.Document().FileName(), Mine);
    // A program now and one after the other copy's save (the card model
    // takes three).
    Form.Insert().AddProgram(true);
    ASSERT_TRUE(Form.Document().Modified());
    for (int Round = 0; Round < 3; ++Round)
        ASSERT_TRUE(Form.Project().ActionSaveProjectExecute());
    // The other copy opens the project, changes it and saves.
    const QString Theirs = SaveAsAnotherCopy(Mine);
    ASSERT_EQ(ProjectFileText(Mine), Theirs);
    Form.Insert().AddProgram(true);
    ASSERT_TRUE(Form.Document().Modified());
    const QString Before = ProjectText(Form.Document().Screens());
    const QString Refusal =
        GLanguageHandler()->GetMessage(QStringLiteral("Comm.SaveProjectFail"), QStringLiteral("保存工程失败！")) +
        QStringLiteral("\r\n>>") + QFileInfo(Mine).absolutePath() + QStringLiteral("/\r\n") +
        WrittenElsewhereText(Mine);
    ASSERT_TRUE(Refusal.contains(QDir::toNativeSeparators(Mine)));

    FBoxes->ClearRequests();
    EXPECT_FALSE(Form.Project().ActionSaveProjectExecute());
    ASSERT_EQ(FBoxes->Requests().size(), 1);
    EXPECT_EQ(FBoxes->Requests().first().Icon, TMessageBoxIcon::Warning);
    EXPECT_EQ(FBoxes->Requests().first().Text.toStdString(), Refusal.toStdString());
    EXPECT_TRUE(Form.Document().Modified());
    EXPECT_EQ(ProjectText(Form.Document().Screens()), Before);
    EXPECT_EQ(ProjectFileText(Mine), Theirs);

    const struct
    {
        const char* Name;
        std::function<void(TMainForm&)> Command;
    } Commands[] = {
        {"export", [](TMainForm& F) { F.Project().ActionExportProjectExecute(); }},
        {"import", [](TMainForm& F) { F.Project().ActionImportProjectExecute(); }},
        {"close", [](TMainForm& F) { EXPECT_FALSE(F.close()); }},
    };
    FChosenFolder = FFolder.File(QStringLiteral("Exported"));
    FChosenFile = FFolder.File(QStringLiteral("Elsewhere/other.ledprj"));
    SaveOneScreenProject(FChosenFile, QStringLiteral("imported"));
    FBoxes->SetAnswer(idYes);
    for (const auto& Command : Commands) {
        SCOPED_TRACE(Command.Name);
        FBoxes->ClearRequests();
        const int Dialogs = FFileDialogs;
        Command.Command(Form);
        // The question, then why the save was refused.
        EXPECT_EQ(BoxTexts(), (QStringList{ChangesPrompt(), Refusal}));
        EXPECT_EQ(FFileDialogs, Dialogs);
        EXPECT_FALSE(QFileInfo::exists(FChosenFolder));
        EXPECT_TRUE(Form.isVisible());
        EXPECT_TRUE(Form.Document().Modified());
        EXPECT_EQ(Form.Document().FileName(), Mine);
        EXPECT_EQ(ProjectText(Form.Document().Screens()), Before);
        EXPECT_EQ(ProjectFileText(Mine), Theirs);
    }

    // Save As into another file takes the project; there it saves as often
    // as the window likes.
    const QString Kept = FFolder.File(QStringLiteral("Kept/kept.ledprj"));
    FChosenFile = Kept;
    FBoxes->ClearRequests();
    Form.Project().ActionSaveAsProjectExecute();
    EXPECT_EQ(BoxTexts(), QStringList());
    EXPECT_EQ(Form.Document().FileName(), Kept);
    EXPECT_FALSE(Form.Document().Modified());
    EXPECT_EQ(ProjectFileText(Kept), Before);
    EXPECT_TRUE(Form.Project().ActionSaveProjectExecute());
    EXPECT_TRUE(Form.Project().ActionSaveProjectExecute());
    EXPECT_EQ(BoxTexts(), QStringList());
    EXPECT_EQ(ProjectFileText(Kept), Before);
    EXPECT_EQ(ProjectFileText(Mine), Theirs);
    FForm.reset();
}

// A file the project names in its folder that is a link leading out of it
// is outside the folder: export and import copy nothing of it and name it
// with the files outside, saying where it leads.
TEST_F(MainActionsTest, ExportAndImportNameALinkThatLeadsOutOfTheFolderAsOutside)
{
    TMainForm& Form = CreateForm();
    const QString Key = FFolder.File(QStringLiteral("Private/key.png"));
    WriteFile(Key, "a private key, not a picture");
    const QString Source = FFolder.File(QStringLiteral("Received/"));
    SavePictureProject(Source + QStringLiteral("show.ledprj"), QStringLiteral("收到的"),
                       {QStringLiteral("pics/a.png"), QStringLiteral("pics/b.png")});
    // As received: its a.png leads to a private file elsewhere.
    ASSERT_TRUE(QFile::remove(Source + QStringLiteral("pics/a.png")));
    ASSERT_TRUE(QFile::link(Key, Source + QStringLiteral("pics/a.png")));
    const QString Told = GLanguageHandler()->GetMessageFmt(QStringLiteral("Comm.FileLinkLeadsOut"),
                                                           QStringLiteral("%s（链接，指向 %s）"),
                                                           {Source + QStringLiteral("pics/a.png"), Key});
    const auto ExpectToldAndNotCopied = [&](const QString& AInto) {
        const QString Boxes = BoxTexts().join(u'|');
        EXPECT_TRUE(Boxes.contains(Told)) << Boxes.toStdString();
        EXPECT_TRUE(QFileInfo(AInto + QStringLiteral("/pics/b.png")).isFile());
        EXPECT_FALSE(QFileInfo::exists(AInto + QStringLiteral("/pics/a.png")));
    };
    FChosenFile = Source + QStringLiteral("show.ledprj");
    FBoxes->ClearRequests();
    Form.Project().ActionOpenProjectExecute();
    ASSERT_EQ(Form.Document().FileName(), FChosenFile);
    FChosenFolder = FFolder.File(QStringLiteral("Exported"));
    FBoxes->ClearRequests();
    Form.Project().ActionExportProjectExecute();
    ExpectToldAndNotCopied(FChosenFolder);

    const QString Fresh = FFolder.File(QStringLiteral("Fresh"));
    SaveOneScreenProject(Fresh + QStringLiteral("/fresh.ledprj"), QStringLiteral("新"));
    FChosenFile = Fresh + QStringLiteral("/fresh.ledprj");
    Form.Project().ActionOpenProjectExecute();
    ASSERT_EQ(Form.Document().FileName(), FChosenFile);
    FChosenFile = Source + QStringLiteral("show.ledprj");
    FBoxes->ClearRequests();
    Form.Project().ActionImportProjectExecute();
    ASSERT_EQ(Form.Document().FileName(), Fresh + QStringLiteral("/show.ledprj"));
    ExpectToldAndNotCopied(Fresh);
}

// A message that lists files (the items that cannot be read when a project
// opens, the files a Save As could not take along) fits the screen however
// many there are: it names the first ten and says how many more; the day's
// log has them all.
TEST_F(MainActionsTest, AMessageListingManyFilesNamesTheFirstTenAndLogsThemAll)
{
    TMainForm& Form = CreateForm();
    const QStringList Pictures = GivePictures(Form, 30);
    ASSERT_EQ(Pictures.size(), 30);
    const QString Saved = Form.Document().FileName();
    const QString Folder = GSystemConfigHandler()->GetProjectFolder();
    ASSERT_TRUE(QDir().rename(Folder + QStringLiteral("pics"), Folder + QStringLiteral("pics-moved")));
    const QString More = TextFmt("Messages.ReplaceFilesMore", "……另有 %d 个文件", 20);
    const auto ExpectFirstTenOfThirty = [&](const QString& AName) {
        ASSERT_EQ(BoxTexts().size(), 1) << BoxTexts().join(u'|').toStdString();
        const QStringList Lines = BoxTexts().front().split(QStringLiteral("\r\n"));
        // The heading, ten files, how many more.
        ASSERT_EQ(Lines.size(), 12) << BoxTexts().front().toStdString();
        EXPECT_EQ(Lines.last(), More);
        EXPECT_TRUE(Lines[1].contains(AName.arg(QStringLiteral("00")))) << Lines[1].toStdString();
        const QString Log = QString::fromUtf8(ReadDayLogs());
        for (int I = 0; I < 30; ++I)
            EXPECT_TRUE(Log.contains(AName.arg(I, 2, 10, QLatin1Char('0')))) << I;
    };

    FChosenFile = FFolder.File(QStringLiteral("Other/other.ledprj"));
    SaveOneScreenProject(FChosenFile, QStringLiteral("别的"));
    Form.Project().ActionOpenProjectExecute();
    ASSERT_EQ(Form.Document().FileName(), FChosenFile);
    FChosenFile = Saved;
    RemoveDayLogs();
    FBoxes->ClearRequests();
    TLogHandler::Start();
    Form.Project().ActionOpenProjectExecute();
    TLogHandler::Stop();
    ASSERT_EQ(Form.Document().FileName(), Saved);
    ExpectFirstTenOfThirty(QStringLiteral("p%1.png"));

    FChosenFile = FFolder.File(QStringLiteral("Elsewhere/copy.ledprj"));
    RemoveDayLogs();
    FBoxes->ClearRequests();
    TLogHandler::Start();
    Form.Project().ActionSaveAsProjectExecute();
    TLogHandler::Stop();
    ASSERT_EQ(Form.Document().FileName(), FChosenFile);
    ExpectFirstTenOfThirty(QDir::toNativeSeparators(Folder) + QStringLiteral("pics/p%1.png"));
}

// What another copy wrote into the open file stays told: a save is refused
// after an import of a project of the same file name whose copy fails (at
// its start, or when it is to replace the file, once the open file was let
// go), and a Save As onto the open file under another spelling of its name
// (another path to its folder, a linked folder) is the same refused save.
TEST_F(MainActionsTest, AnotherCopysWriteStaysToldAfterAFailedImportAndUnderEveryNameOfTheFile)
{
    TMainForm& Form = CreateForm();
    const QString Mine = FFolder.File(QStringLiteral("Mine/mine.ledprj"));
    FChosenFile = Mine;
    Form.Project().ActionSaveAsProjectExecute();
    ASSERT_EQ(Form.Document().FileName(), Mine);
    const QString Theirs = SaveAsAnotherCopy(Mine);
    const QString Refusal = WrittenElsewhereText(Mine);
    const auto ExpectRefused = [&](const std::function<void()>& ASave) {
        FBoxes->ClearRequests();
        ASave();
        ASSERT_EQ(BoxTexts().size(), 1) << BoxTexts().join(u'|').toStdString();
        EXPECT_TRUE(BoxTexts().front().endsWith(Refusal)) << BoxTexts().front().toStdString();
        EXPECT_EQ(Form.Document().FileName(), Mine);
        EXPECT_EQ(ProjectFileText(Mine), Theirs);
    };
    ExpectRefused([&] { EXPECT_FALSE(Form.Project().ActionSaveProjectExecute()); });

    // An import of another "mine.ledprj" whose copy fails.
    const QString Imported = FFolder.File(QStringLiteral("Elsewhere/mine.ledprj"));
    SaveOneScreenProject(Imported, QStringLiteral("imported"));
    const auto Unhook = qScopeGuard([] { TSafeFileWriter::SetFailureHook({}); });
    for (const TSafeFileWriter::TStep Step : {TSafeFileWriter::TStep::Write, TSafeFileWriter::TStep::Replace}) {
        SCOPED_TRACE(int(Step));
        TSafeFileWriter::SetFailureHook([&](TSafeFileWriter::TStep AStep, const QString& AName) {
            return AStep == Step && AName == Mine;
        });
        FChosenFile = Imported;
        FBoxes->ClearRequests();
        Form.Project().ActionImportProjectExecute();
        TSafeFileWriter::SetFailureHook({});
        // The replace question, then why nothing was imported.
        ASSERT_EQ(BoxTexts().size(), 2) << BoxTexts().join(u'|').toStdString();
        EXPECT_EQ(Form.Document().FileName(), Mine);
        EXPECT_EQ(ProjectFileText(Mine), Theirs);
        ExpectRefused([&] { EXPECT_FALSE(Form.Project().ActionSaveProjectExecute()); });
    }

    // Save As onto the open file, spelled otherwise or reached through a
    // hard link; Open of it under those names opens nothing anew.
    const QString Linked = FFolder.File(QStringLiteral("LinkedMine"));
    ASSERT_TRUE(QFile::link(FFolder.File(QStringLiteral("Mine")), Linked));
    const QString HardLink = FFolder.File(QStringLiteral("Elsewhere/MINE.LEDPRJ"));
    ASSERT_EQ(::link(QFile::encodeName(Mine).constData(), QFile::encodeName(HardLink).constData()), 0)
        << std::strerror(errno);
    for (const QString& Spelled : {FFolder.File(QStringLiteral("Mine/./mine.ledprj")),
                                   FFolder.File(QStringLiteral("Elsewhere/../Mine/mine.ledprj")),
                                   Linked + QStringLiteral("/mine.ledprj"), HardLink}) {
        SCOPED_TRACE(Spelled.toStdString());
        FChosenFile = Spelled;
        ExpectRefused([&] { Form.Project().ActionSaveAsProjectExecute(); });
        Form.Document().Screens().GetItem(0)->MonitorInfo()->SetName(QFileInfo(Spelled).path());
        ASSERT_TRUE(Form.Document().Modified());
        const QString Shown = ProjectText(Form.Document().Screens());
        FBoxes->ClearRequests();
        FBoxes->SetAnswer(idNo);
        Form.Project().ActionOpenProjectExecute();
        FBoxes->SetAnswer(idYes);
        EXPECT_EQ(BoxTexts().join(u'|').toStdString(), ChangesPrompt().toStdString());
        EXPECT_EQ(Form.Document().FileName(), Mine);
        EXPECT_EQ(ProjectText(Form.Document().Screens()).toStdString(), Shown.toStdString());
        EXPECT_TRUE(Form.Document().Modified());
    }
    FForm.reset();
}

// No to "save changes?" lets a command go on without saving. When it then
// replaces nothing (the file choice cancelled, the screen dialog of a new
// project cancelled, a file that does not open), the changes are still on
// screen and still unsaved: closing the window asks again.
TEST_F(MainActionsTest, NoAndNothingReplacedKeepsTheChangesToBeAskedForAgain)
{
    const QString Junk = FFolder.File(QStringLiteral("Elsewhere/junk.ledprj"));
    QDir().mkpath(QFileInfo(Junk).absolutePath());
    QFile JunkFile(Junk);
    ASSERT_TRUE(JunkFile.open(QIODevice::WriteOnly));
    JunkFile.write("no project");
    JunkFile.close();
    const auto Open = [](TMainForm& F) { F.Project().ActionOpenProjectExecute(); };
    const auto Import = [](TMainForm& F) { F.Project().ActionImportProjectExecute(); };
    const struct
    {
        const char* Name;
        std::function<void(TMainForm&)> Command;
        QString Chosen; // empty: the file choice is cancelled (Escape)
        bool DialogAccepts;
    } Cases[] = {
        {"open, Escape in the file choice", Open, QString(), true},
        {"open of a file that is no project", Open, Junk, true},
        {"import, Escape in the file choice", Import, QString(), true},
        {"import of a file that is no project", Import, Junk, true},
        {"new, the screen dialog cancelled", [](TMainForm& F) { F.Project().ActionNewProjectExecute(); }, QString(), false},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TMainForm& Form = CreateForm();
        const QString Prompt = ChangesPrompt();
        Form.Insert().AddProgram(true);
        const QString Changed = ProjectText(Form.Document().Screens());
        FChosenFile = Case.Chosen;
        FDialogAccepts = Case.DialogAccepts;
        FBoxes->ClearRequests();
        FBoxes->SetAnswer(idNo);
        Case.Command(Form);
        ASSERT_FALSE(BoxTexts().isEmpty());
        EXPECT_EQ(BoxTexts().front(), Prompt);
        EXPECT_EQ(ProjectText(Form.Document().Screens()), Changed);

        FBoxes->ClearRequests();
        FBoxes->SetAnswer(idCancel);
        EXPECT_FALSE(Form.close());
        EXPECT_EQ(BoxTexts(), QStringList{Prompt});
        EXPECT_TRUE(Form.isVisible());
        EXPECT_EQ(ProjectText(Form.Document().Screens()), Changed);
        FForm.reset();
    }
}

// A program copied and pasted onto its own screen, then not saved (No at the
// next open), is not in the file when the project is opened again: the file
// is as it was last saved, also after the screens were moved and saved
// (which numbers their rows afresh).
TEST_F(MainActionsTest, APasteThatIsNotSavedLeavesTheFileAsLastSaved)
{
    const QString Other = FFolder.File(QStringLiteral("Elsewhere/other.ledprj"));
    SaveOneScreenProject(Other, QStringLiteral("别的"));
    const struct
    {
        const char* Name;
        bool MoveUp; // the second screen moved up and saved before the paste
    } Cases[] = {{"the second screen moved up", true}, {"the screens in place", false}};
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        // Two screens with a program each, saved into a file of the case's own.
        const QString Path = FFolder.File(QStringLiteral("%1/two.ledprj").arg(Case.MoveUp ? 1 : 2));
        {
            TLedFactoryList Screens;
            for (const QString& Name : {QStringLiteral("屏幕1"), QStringLiteral("屏幕2")}) {
                auto* Screen = new TLedFactory();
                Screen->MonitorInfo()->SetName(Name);
                auto* Program = new TProgramInfo(nullptr, Screen->MonitorInfo()->Width(), Screen->MonitorInfo()->Height());
                Program->SetScreen(Screen->MonitorInfo());
                Program->SetName(QStringLiteral("节目 ") + Name);
                Screen->Programs()->Add(Program);
                Screens.Add(Screen);
            }
            TProjectDocument OtherProject;
            TProjectHandler(OtherProject.DataModule()).SaveProject(Screens, Path);
        }
        TMainForm& Form = CreateForm();
        TProjectTree& Tree = *Form.ProjectTree();
        FBoxes->SetAnswer(idNo);
        FChosenFile = Path;
        Form.Project().ActionOpenProjectExecute();
        ASSERT_EQ(Form.Document().FileName(), Path);
        ASSERT_EQ(Tree.GetScreenCount(), 2);
        if (Case.MoveUp) {
            ASSERT_TRUE(Tree.MoveNodeUp(Tree.topLevelItem(1)));
            ASSERT_TRUE(Form.Project().ActionSaveProjectExecute());
        }
        const QString Saved = ProjectText(Form.Document().Screens());
        ASSERT_EQ(ProjectFileText(Path).toStdString(), Saved.toStdString());

        QTreeWidgetItem* Second = Tree.NodeOfScreen(Tree.FindScreenByName(QStringLiteral("屏幕2")));
        ASSERT_NE(Second, nullptr);
        Tree.CopyNode(Second->child(0));
        ASSERT_NE(Tree.PasteNode(Second), nullptr);
        ASSERT_EQ(Tree.FindScreenByName(QStringLiteral("屏幕2"))->Programs()->Count(), 2);
        ASSERT_TRUE(Form.Document().Modified());

        FBoxes->ClearRequests();
        FChosenFile = Other;
        Form.Project().ActionOpenProjectExecute();
        EXPECT_EQ(BoxTexts().join(u'|').toStdString(), ChangesPrompt().toStdString());
        ASSERT_EQ(Form.Document().FileName(), Other);
        FChosenFile = Path;
        Form.Project().ActionOpenProjectExecute();
        ASSERT_EQ(Form.Document().FileName(), Path);
        EXPECT_EQ(ProjectText(Form.Document().Screens()).toStdString(), Saved.toStdString());
        FForm.reset();
    }
}

// Export copies the project folder as saved: the changes on screen are
// offered for saving first. Yes exports them, No exports the file as it was
// last saved and keeps the changes unsaved, Cancel exports nothing.
TEST_F(MainActionsTest, ExportOffersToSaveTheChangesFirst)
{
    const struct
    {
        const char* Name;
        int Answer;
    } Cases[] = {{"yes", idYes}, {"no", idNo}, {"cancel", idCancel}};
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TMainForm& Form = CreateForm();
        const QString Prompt = ChangesPrompt();
        ASSERT_TRUE(Form.Project().ActionSaveProjectExecute());
        const QString Saved = ProjectText(Form.Document().Screens());
        Form.Insert().AddProgram(true);
        const QString Changed = ProjectText(Form.Document().Screens());
        FChosenFolder = FFolder.File(QStringLiteral("Exported/") + QString::fromLatin1(Case.Name));
        const QString Exported = FChosenFolder + QLatin1Char('/') + QFileInfo(Form.Document().FileName()).fileName();
        FBoxes->ClearRequests();
        FBoxes->SetAnswer(Case.Answer);
        const int Dialogs = FFileDialogs;
        Form.Project().ActionExportProjectExecute();
        EXPECT_EQ(BoxTexts(), QStringList{Prompt});
        if (Case.Answer == idCancel) {
            EXPECT_EQ(FFileDialogs, Dialogs);
            EXPECT_FALSE(QFileInfo::exists(FChosenFolder));
        } else {
            ASSERT_TRUE(QFileInfo::exists(Exported));
            EXPECT_EQ(ProjectFileText(Exported), Case.Answer == idYes ? Changed : Saved);
        }
        EXPECT_EQ(ProjectText(Form.Document().Screens()), Changed);
        EXPECT_EQ(Form.Document().Modified(), Case.Answer != idYes);
        FForm.reset();
    }
}

// An export into a folder that holds a file the export would write over
// asks first, naming each such file: another project of the same name (every
// project started from the default has one), a picture of other bytes; a
// long list names the first files and counts the others, the day's log
// naming them all. No leaves every
// byte there as it was; Yes replaces them. What holds the same bytes
// already (an earlier export of the same project) needs no question.
TEST_F(MainActionsTest, ExportAsksBeforeReplacingAndNamesWhatItWouldReplace)
{
    const struct
    {
        const char* Name;
        bool OtherProject;       // another project of the same name is there
        QStringList OtherBytes;  // pictures of other bytes are there
        bool EarlierExport;      // the same project was exported there before
        int Named;               // the files the question names
        int More;                // the files it counts
    } Cases[] = {
        {"another project of the same name", true, {}, false, 1, 0},
        {"a picture of other bytes", false, {QStringLiteral("pics/p03.png")}, false, 1, 0},
        {"an earlier export", false, {}, true, 0, 0},
        {"many files", true, {}, false, 10, 3},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TMainForm& Form = CreateForm();
        // A project of its own for each case.
        Form.Project().ActionResetExecute();
        const QStringList Pictures = GivePictures(Form, 12);
        const QString ProjectFolder = GSystemConfigHandler()->GetProjectFolder();
        const QString Name = QFileInfo(Form.Document().FileName()).fileName();
        FChosenFolder = FFolder.File(QStringLiteral("Exported/") + QString::fromLatin1(Case.Name));
        QStringList Replaced;
        if (Case.OtherProject) {
            SaveOneScreenProject(QDir(FChosenFolder).filePath(Name), QStringLiteral("别的"));
            Replaced << Name;
        }
        const QStringList OtherBytes = Case.More > 0 ? Pictures : Case.OtherBytes;
        for (const QString& Picture : OtherBytes)
            WriteFile(QDir(FChosenFolder).filePath(Picture), "mine");
        Replaced << OtherBytes;
        if (Case.EarlierExport) {
            Form.Project().ActionExportProjectExecute();
            ASSERT_TRUE(QFileInfo::exists(QDir(FChosenFolder).filePath(Name)));
        }
        const QMap<QString, QByteArray> Before = TreeContent(FChosenFolder);

        RemoveDayLogs();
        FBoxes->ClearRequests();
        FBoxes->SetAnswer(idNo);
        TLogHandler::Start();
        Form.Project().ActionExportProjectExecute();
        TLogHandler::Stop();
        if (Case.Named == 0) {
            EXPECT_TRUE(BoxTexts().isEmpty()) << BoxTexts().join(u'|').toStdString();
            EXPECT_EQ(Listing(TreeContent(FChosenFolder)), Listing(Before));
            FForm.reset();
            continue;
        }
        ASSERT_EQ(BoxTexts().size(), 1) << BoxTexts().join(u'|').toStdString();
        EXPECT_EQ(FBoxes->Requests().front().Buttons, TMessageBoxButtons::YesNo);
        const QString Question = BoxTexts().front();
        EXPECT_TRUE(Question.contains(QDir::toNativeSeparators(FChosenFolder))) << Question.toStdString();
        for (int I = 0; I < Replaced.size(); ++I)
            EXPECT_EQ(Question.contains(QDir::toNativeSeparators(Replaced[I])), I < Case.Named)
                << Replaced[I].toStdString() << ": " << Question.toStdString();
        if (Case.More > 0) {
            EXPECT_TRUE(Question.contains(TextFmt("Messages.ReplaceFilesMore", "……另有 %d 个文件", Case.More)))
                << Question.toStdString();
            // The files the question only counts are named in the day's log.
            const QString Log = QString::fromUtf8(ReadDayLogs());
            for (const QString& File : Replaced)
                EXPECT_TRUE(Log.contains(QDir::toNativeSeparators(File))) << File.toStdString();
        }
        EXPECT_EQ(Listing(TreeContent(FChosenFolder)), Listing(Before));

        FBoxes->ClearRequests();
        FBoxes->SetAnswer(idYes);
        Form.Project().ActionExportProjectExecute();
        EXPECT_EQ(BoxTexts().size(), 1) << BoxTexts().join(u'|').toStdString();
        EXPECT_EQ(ReadFile(QDir(FChosenFolder).filePath(Name)), ReadFile(Form.Document().FileName()));
        for (const QString& Picture : Pictures)
            EXPECT_EQ(ReadFile(QDir(FChosenFolder).filePath(Picture)), ReadFile(ProjectFolder + Picture))
                << Picture.toStdString();
        FForm.reset();
    }
}

// An export whose project file cannot be written (a full disk; as root a
// read-only folder would not stop the write, so the writer fails it) fails
// and says so, naming the folder and why, once its progress is hidden. It leaves the chosen folder as it
// was: the pictures it wrote are gone, those it replaced are back, the
// folders it made are removed.
TEST_F(MainActionsTest, AnExportWhoseProjectFileCannotBeWrittenLeavesNothingBehind)
{
    const struct
    {
        const char* Name;
        const char* Folder;
        bool Earlier; // an older export of the project is there
    } Cases[] = {{"a new folder", "Exported/new/deeper", false}, {"an older export", "Exported/older", true}};
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TMainForm& Form = CreateForm();
        Form.Project().ActionResetExecute();
        const QStringList Pictures = GivePictures(Form, 3);
        const QString Name = QFileInfo(Form.Document().FileName()).fileName();
        FChosenFolder = FFolder.File(QString::fromLatin1(Case.Folder));
        if (Case.Earlier) {
            SaveOneScreenProject(QDir(FChosenFolder).filePath(Name), QStringLiteral("旧的"));
            WriteFile(QDir(FChosenFolder).filePath(Pictures[1]), "an older picture");
        }
        const QString Exports = FFolder.File(QStringLiteral("Exported"));
        const QMap<QString, QByteArray> Before = TreeContent(Exports);
        const QString Target = QDir(FChosenFolder).filePath(Name);
        TSafeFileWriter::SetFailureHook([Target](TSafeFileWriter::TStep AStep, const QString& ATarget) {
            return AStep != TSafeFileWriter::TStep::Restore && ATarget == Target;
        });
        auto Boxes = std::make_shared<TAnsweringBoxes>();
        Boxes->Progress = Form.PanelLoadProgress();
        MessageBoxes::Install(Boxes);
        Form.Project().ActionExportProjectExecute();
        TSafeFileWriter::SetFailureHook({});
        MessageBoxes::Install(FBoxes);

        EXPECT_EQ(Listing(TreeContent(Exports)), Listing(Before));
        ASSERT_FALSE(Boxes->Shown.isEmpty());
        const TMessageBoxRequest Told = Boxes->Shown.last();
        EXPECT_EQ(Told.Buttons, TMessageBoxButtons::Ok);
        // Told once the copy's progress is gone.
        EXPECT_FALSE(Boxes->ProgressShown.last());
        EXPECT_TRUE(Told.Text.startsWith(GLanguageHandler()->GetTextFmt(
            QStringLiteral("TMainForm"), QStringLiteral("Messages.ExportProjectNotCopied"),
            QStringLiteral("工程文件未能复制到 %s，工程没有导出，该文件夹保持原样："),
            {QDir::toNativeSeparators(FChosenFolder)})))
            << Told.Text.toStdString();
        EXPECT_TRUE(Told.Text.contains(QDir::toNativeSeparators(Target))) << Told.Text.toStdString();
        FForm.reset();
    }
}

// A long export or import runs as a save does: the commands are locked, the
// window keeps serving its events (a timer due before the copy fires while
// the files are copied) and its progress bar counts the files done out of
// all of them; afterwards the bar is hidden again.
TEST_F(MainActionsTest, ExportAndImportShowHowFarTheirCopyGot)
{
    TMainForm& Form = CreateForm();
    const QStringList Pictures = GivePictures(Form, 30);
    const QString Saved = Form.Document().FileName();
    const QString Name = QFileInfo(Saved).fileName();
    struct TSeen
    {
        QString File;
        bool Working;
        bool Shown;
        int Done;
        int Of;
        bool Served;
    };
    const auto Watch = [&](const QString& AFolder, QList<TSeen>& ASeen, bool& AServed) {
        AServed = false;
        QTimer::singleShot(0, [&AServed] { AServed = true; });
        TSafeFileWriter::SetFailureHook([&, AFolder](TSafeFileWriter::TStep AStep, const QString& ATarget) {
            if (AStep == TSafeFileWriter::TStep::Write && ATarget.startsWith(AFolder))
                ASeen.append({ATarget.mid(AFolder.size()), Form.Project().IsWorking(), Form.PanelLoadProgress()->isVisible(),
                              Form.ProgressBarLoading()->value(), Form.ProgressBarLoading()->maximum(), AServed});
            return false;
        });
    };
    const auto Expect = [&](const QList<TSeen>& ASeen, const QString& AFirst, const QString& ALast) {
        ASSERT_EQ(ASeen.size(), Pictures.size() + 1);
        EXPECT_EQ(ASeen.first().File, AFirst);
        EXPECT_EQ(ASeen.last().File, ALast);
        for (int I = 0; I < ASeen.size(); ++I) {
            SCOPED_TRACE(ASeen[I].File.toStdString());
            EXPECT_TRUE(ASeen[I].Working);
            EXPECT_TRUE(ASeen[I].Shown);
            EXPECT_EQ(ASeen[I].Done, I);
            EXPECT_EQ(ASeen[I].Of, ASeen.size());
            EXPECT_TRUE(ASeen[I].Served);
        }
        EXPECT_FALSE(Form.PanelLoadProgress()->isVisible());
        EXPECT_FALSE(Form.Project().IsWorking());
    };

    // The export writes the project file last.
    FChosenFolder = FFolder.File(QStringLiteral("Exported"));
    QList<TSeen> Seen;
    bool Served = false;
    Watch(FChosenFolder + QLatin1Char('/'), Seen, Served);
    Form.Project().ActionExportProjectExecute();
    TSafeFileWriter::SetFailureHook({});
    Expect(Seen, Pictures.first(), Name);

    // The import writes it first.
    const QString Fresh = FFolder.File(QStringLiteral("Fresh/"));
    SaveOneScreenProject(Fresh + QStringLiteral("fresh.ledprj"), QStringLiteral("新"));
    FChosenFile = Fresh + QStringLiteral("fresh.ledprj");
    Form.Project().ActionOpenProjectExecute();
    ASSERT_EQ(Form.Document().FileName(), FChosenFile);
    Seen.clear();
    Watch(Fresh, Seen, Served);
    FChosenFile = Saved;
    Form.Project().ActionImportProjectExecute();
    TSafeFileWriter::SetFailureHook({});
    Expect(Seen, Name, Pictures.last());
}

// A save-as into another folder takes along the pictures that are there.
// One that is not (gone from the project folder) is named to the user once,
// after the save, and the saved project names it where it was: opened
// again, it tells the picture cannot be read, and once the picture is back
// there the project shows it.
TEST_F(MainActionsTest, ASaveAsIntoAnotherFolderNamesWhatItCouldNotTakeAlong)
{
    TMainForm& Form = CreateForm();
    const QStringList Pictures = GivePictures(Form, 2);
    const QString Folder = GSystemConfigHandler()->GetProjectFolder();
    const QString Gone = Folder + Pictures[1];
    const QByteArray Bytes = ReadFile(Gone);
    ASSERT_TRUE(QFile::remove(Gone));
    const QString Elsewhere = FFolder.File(QStringLiteral("Elsewhere/"));
    FChosenFile = Elsewhere + QStringLiteral("copy.ledprj");
    FBoxes->ClearRequests();
    Form.Project().ActionSaveAsProjectExecute();
    ASSERT_EQ(Form.Document().FileName(), FChosenFile);
    ASSERT_EQ(BoxTexts().size(), 1) << BoxTexts().join(u'|').toStdString();
    EXPECT_EQ(FBoxes->Requests().front().Buttons, TMessageBoxButtons::Ok);
    EXPECT_TRUE(BoxTexts().front().contains(QDir::toNativeSeparators(Gone))) << BoxTexts().front().toStdString();
    EXPECT_FALSE(BoxTexts().front().contains(Pictures[0])) << BoxTexts().front().toStdString();
    const QStringList Named = {Elsewhere + Pictures[0], Gone};
    EXPECT_EQ(PictureItemFiles(Form.Document().Screens()), Named);

    // A new window opens the saved project, which names the picture where it was.
    FForm.reset();
    TMainForm& Reopened = CreateForm();
    ASSERT_EQ(Reopened.Document().FileName(), FChosenFile);
    EXPECT_EQ(PictureItemFiles(Reopened.Document().Screens()), Named);
    const QStringList Unreadable = TProjectFiles::UnreadableItems(Reopened.Document().Screens());
    ASSERT_EQ(Unreadable.size(), 1) << Unreadable.join(u'|').toStdString();
    EXPECT_TRUE(Unreadable.front().contains(QDir::toNativeSeparators(Gone))) << Unreadable.front().toStdString();

    WriteFile(Gone, Bytes);
    FForm.reset();
    TMainForm& Back = CreateForm();
    EXPECT_EQ(PictureItemFiles(Back.Document().Screens()), Named);
    EXPECT_EQ(TProjectFiles::UnreadableItems(Back.Document().Screens()).join(u'|').toStdString(), "");
}

} // namespace

namespace
{

// Chooses pictures AIndexes in the library dialog once it is open (or
// cancels it when empty).
void AnswerLibraryDialog(QList<int> AIndexes, QList<int>* AShownCount)
{
    QTimer::singleShot(0, [AIndexes, AShownCount] {
        auto* Dialog = qobject_cast<TDlgSystemResources*>(QApplication::activeModalWidget());
        if (!Dialog)
            return;
        AShownCount->append(Dialog->ListViewResources()->count());
        if (AIndexes.isEmpty()) {
            // OK without a choice is refused with a note; then Cancel.
            Dialog->accept();
            Dialog->reject();
            return;
        }
        for (const int Index : AIndexes)
            Dialog->ListViewResources()->item(Index)->setSelected(true);
        Dialog->accept();
    });
}

} // namespace

// A category of the picture library opens its pictures; the chosen ones
// become library items of a new picture region, named "<category>_<n>_<i>".
TEST_F(MainActionsTest, LibraryPicturesGoIntoANewPictureRegion)
{
    TMainForm& Form = CreateForm();
    Form.Insert().AddProgram(true);
    Form.btnPicturesClick();
    QTreeWidgetItem* Animated = Form.PictureTree()->topLevelItem(1)->child(0); // category 8
    QList<int> Shown;

    AnswerLibraryDialog({}, &Shown);
    Form.Insert().PictureCategoryChosen(Animated);
    EXPECT_EQ(Form.Document().Screens().GetItem(0)->Programs()->GetItem(0)->Regions()->Count(), 0);
    EXPECT_EQ(FBoxes->Requests().size(), 1); // the note about choosing a picture

    AnswerLibraryDialog({0, 2}, &Shown);
    Form.Insert().PictureCategoryChosen(Animated);
    EXPECT_EQ(Shown, QList<int>({ResourceHelper::PictureCounts[8], ResourceHelper::PictureCounts[8]}));
    TRegionList* Regions = Form.Document().Screens().GetItem(0)->Programs()->GetItem(0)->Regions();
    ASSERT_EQ(Regions->Count(), 1);
    auto* Pictures = dynamic_cast<TPictureRegionInfo*>(Regions->GetItem(0));
    ASSERT_NE(Pictures, nullptr);
    ASSERT_EQ(Pictures->GetItemCount(), 2);
    const QString Name = Animated->text(0);
    for (int I = 0; I < 2; ++I) {
        SCOPED_TRACE(I);
        const auto* Item = dynamic_cast<const TSystemRtfRegion*>(Pictures->Items().Items(I));
        ASSERT_NE(Item, nullptr);
        EXPECT_EQ(Item->FileName(), QStringLiteral("%1_8_%2").arg(Name).arg(I * 2));
        EXPECT_EQ(Item->Category(), 8);
        EXPECT_EQ(Item->Index(), I * 2);
    }
    // The project tree shows again, with the new region selected.
    EXPECT_FALSE(Form.ProjectTree()->isHidden());
    EXPECT_EQ(Form.ProjectTree()->currentItem(), Form.ProjectTree()->topLevelItem(0)->child(0)->child(0));
}

namespace
{

// The size of a project for the window's own copies: the first screen holds
// APrograms programs, each with a picture region of APictures pictures;
// ATextScreens more screens hold three programs each whose text regions
// carry long texts.
struct TProjectSize
{
    const char* Name;
    int Programs;
    int Pictures;
    int TextScreens;
    // Every other picture lies deeper, in "pics/deep/more".
    bool Deep = false;
};

// A card model that takes such projects.
TCardModelInfo RoomyModel()
{
    TCardModelInfo Info = Model("MBIG", 16, 16);
    Info.MaxPictureRegionCount = 8;
    Info.MaxTextRegionCount = 8;
    return Info;
}

// Saves a project of ASize into AFileName, as the program saves it; the
// pictures are written into "pics" beside it.
void SaveSizedProject(const QString& AFileName, const TProjectSize& ASize)
{
    const QString Folder = AppPaths::WithSlash(QFileInfo(AFileName).absolutePath());
    QStringList Pictures;
    for (int I = 0; I < ASize.Pictures; ++I) {
        const QString Name = QStringLiteral("p%1.png").arg(I, 2, 10, QLatin1Char('0'));
        const QString Sub = ASize.Deep && I % 2 ? QStringLiteral("pics/deep/more/") : QStringLiteral("pics/");
        if (!QFileInfo::exists(Folder + Sub + Name))
            PictureFixtures::WriteGood(Folder + Sub.chopped(1), Name);
        Pictures << Sub + Name;
    }
    const QString Was = GSystemConfigHandler()->GetProjectFolderOverride();
    GSystemConfigHandler()->SetProjectFolderOverride(Folder);
    {
        TLedFactoryList Screens;
        const auto AddScreen = [&](const QString& AName) {
            auto* Screen = new TLedFactory();
            Screen->MonitorInfo()->SetName(AName);
            Screen->MonitorInfo()->ControlCardInfo()->SetModel(QStringLiteral("MBIG"));
            Screens.Add(Screen);
            return Screen;
        };
        const auto AddProgram = [](TLedFactory* AScreen, const QString& AName) {
            auto* Program = new TProgramInfo(nullptr, AScreen->MonitorInfo()->Width(), AScreen->MonitorInfo()->Height());
            Program->SetScreen(AScreen->MonitorInfo());
            Program->SetName(AName);
            AScreen->Programs()->Add(Program);
            return Program;
        };
        TRegionBaseInfo Base;
        Base.SetWidth(16);
        Base.SetHeight(16);
        TLedFactory* First = AddScreen(QStringLiteral("pictures"));
        for (int P = 0; P < ASize.Programs; ++P) {
            TProgramInfo* Program = AddProgram(First, QStringLiteral("program %1").arg(P));
            auto* Region = new TPictureRegionInfo(nullptr, &Base, First->MonitorInfo()->Width(),
                                                  First->MonitorInfo()->Height());
            Region->SetScreen(First->MonitorInfo());
            for (const QString& Picture : Pictures)
                Region->AddItem(TRtfRegion::TypePicture, Picture, false, false);
            Program->Regions()->Add(Region);
        }
        const QString LongText = QString(40, QLatin1Char('x')).repeated(100);
        for (int S = 0; S < ASize.TextScreens; ++S) {
            TLedFactory* Screen = AddScreen(QStringLiteral("texts %1").arg(S));
            for (int P = 0; P < 3; ++P) {
                TProgramInfo* Program = AddProgram(Screen, QStringLiteral("texts %1.%2").arg(S).arg(P));
                auto* Text = new TTextRegionInfo(nullptr, &Base, Screen->MonitorInfo()->Width(),
                                                 Screen->MonitorInfo()->Height());
                Text->SetScreen(Screen->MonitorInfo());
                TSignOleRichEdit Editor;
                Editor.SetRTF(QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 SimSun;}}\\f0\\fs24 %1 %2}").arg(S * 3 + P).arg(LongText));
                Text->UpdateFromEditor(Editor);
                Program->Regions()->Add(Text);
            }
        }
        TProjectDocument Writer;
        TProjectHandler(Writer.DataModule()).SaveProject(Screens, AFileName);
    }
    GSystemConfigHandler()->SetProjectFolderOverride(Was);
}

} // namespace

// Only another program's write counts as another program's write. A lone
// window's own work on its open file (a program pasted, with and without the
// save the paste makes first, a screen cloned, a region pasted, an export, a
// save that fails, an import that fails), done twice over on projects of the
// sizes users have, never has a save refused: two saves in a row go in, and
// a fresh process finds in the file what the window holds. Another copy's
// save that fails after its rows spilled into the file is no write either.
// After another copy of the program saved into the file, before the
// window's work or after it, the window's save is refused and the other
// copy's work stays in the file. All of it holds for a file that arrives in
// WAL mode (another tool with the key put it there) as for one in the
// rollback journal.
void MainActionsTest::OnlyAnotherCopysSaveRefusesTheWindowsSave(bool AWal, const char* ATestName)
{
    if (qEnvironmentVariableIsSet(KSavedFilesVariable)) {
        ExpectSavedFilesHoldWhatTheirWindowsHeld();
        return;
    }
    TCardModelSetup::Write({Model("M4S", 3, 8), RoomyModel()});
    const TProjectSize Sizes[] = {
        {"1 picture", 1, 1, 0},
        {"12 programs of 12 pictures", 12, 12, 0},
        {"12 programs of 40 pictures", 12, 40, 0},
        {"5 screens, long texts", 2, 3, 4},
    };
    const auto Tree = [](TMainForm& F) -> TProjectTree& { return *F.ProjectTree(); };
    const auto FirstScreen = [](TMainForm& F) { return F.Document().Screens().GetItem(0); };
    const auto Unhook = qScopeGuard([] { TSafeFileWriter::SetFailureHook({}); });
    const struct
    {
        const char* Name;
        std::function<void(TMainForm&, const QString&)> Run;
    } Operations[] = {
        {"a program pasted after a change the paste saves first",
         [&](TMainForm& F, const QString&) {
             F.Document().Screens().GetItem(0)->MonitorInfo()->SetName(QStringLiteral("changed"));
             Tree(F).CopyNode(Tree(F).NodeOfProgram(FirstScreen(F)->Programs()->GetItem(0)));
             ASSERT_NE(Tree(F).PasteNode(Tree(F).NodeOfScreen(FirstScreen(F))), nullptr);
         }},
        {"a program pasted with nothing to save first",
         [&](TMainForm& F, const QString&) {
             Tree(F).CopyNode(Tree(F).NodeOfProgram(FirstScreen(F)->Programs()->GetItem(0)));
             ASSERT_NE(Tree(F).PasteNode(Tree(F).NodeOfScreen(FirstScreen(F))), nullptr);
         }},
        {"a screen cloned",
         [&](TMainForm& F, const QString&) {
             Tree(F).SelectNode(Tree(F).NodeOfScreen(FirstScreen(F)));
             ASSERT_NE(Tree(F).CloneCurrentScreen(), nullptr);
         }},
        {"a picture region pasted",
         [&](TMainForm& F, const QString&) {
             TProgramInfo* Program = FirstScreen(F)->Programs()->GetItem(0);
             Tree(F).CopyNode(Tree(F).NodeOfRegion(Program->Regions()->GetItem(0)));
             ASSERT_NE(Tree(F).PasteNode(Tree(F).NodeOfProgram(Program)), nullptr);
         }},
        {"an export",
         [&](TMainForm& F, const QString& AFile) {
             FChosenFolder = FFolder.File(QStringLiteral("Exported/") + QFileInfo(AFile).completeBaseName());
             F.Project().ActionExportProjectExecute();
             EXPECT_TRUE(QFileInfo::exists(FChosenFolder + QLatin1Char('/') + QFileInfo(AFile).fileName()));
         }},
        {"a save that fails",
         [&](TMainForm& F, const QString& AFile) {
             F.Insert().AddProgram(true);
             TSafeFileWriter::SetFailureHook([&](TSafeFileWriter::TStep AStep, const QString& AName) {
                 return AStep == TSafeFileWriter::TStep::Sync && AName == AFile;
             });
             EXPECT_FALSE(F.Project().ActionSaveProjectExecute());
             TSafeFileWriter::SetFailureHook({});
         }},
        {"an import that fails",
         [&](TMainForm& F, const QString& AFile) {
             const QString Imported = FFolder.File(QStringLiteral("Elsewhere/") + QFileInfo(AFile).fileName());
             if (!QFileInfo::exists(Imported))
                 SaveOneScreenProject(Imported, QStringLiteral("imported"));
             TSafeFileWriter::SetFailureHook([&](TSafeFileWriter::TStep AStep, const QString& AName) {
                 return AStep == TSafeFileWriter::TStep::Replace && AName == AFile;
             });
             FChosenFile = Imported;
             F.Project().ActionImportProjectExecute();
             TSafeFileWriter::SetFailureHook({});
             EXPECT_EQ(F.Document().FileName(), AFile);
         }},
    };
    // When another copy of the program writes into the file.
    enum class TOther { Never, FailsASave, SavesFirst, SavesAfter };
    QStringList Saved;
    int Round = 0;
    const bool Wal = AWal;
    {
        for (const TProjectSize& Size : Sizes) {
            const QString Template = FFolder.File(QStringLiteral("Projects/template %1.ledprj").arg(Size.Name));
            if (!QFileInfo::exists(Template))
                SaveSizedProject(Template, Size);
            for (const auto& Operation : Operations) {
                for (const TOther Other : {TOther::Never, TOther::FailsASave, TOther::SavesFirst, TOther::SavesAfter}) {
                    SCOPED_TRACE(std::string(Wal ? "WAL, " : "rollback journal, ") + Size.Name + ", " + Operation.Name +
                                 (Other == TOther::Never        ? ", alone"
                                  : Other == TOther::FailsASave ? ", after another copy's failed save"
                                  : Other == TOther::SavesFirst ? ", after another copy's save"
                                                                : ", then another copy's save"));
                    const QString File = FFolder.File(QStringLiteral("Projects/p%1.ledprj").arg(++Round));
                    ASSERT_TRUE(QFile::copy(Template, File));
                    if (Wal)
                        Tdm::OpenKeyed(File, false)->ExecuteScript(QStringLiteral("PRAGMA journal_mode=WAL"));
                    TMainForm& Form = CreateForm();
                    FBoxes->SetAnswer(idNo);
                    FChosenFile = File;
                    Form.Project().ActionOpenProjectExecute();
                    ASSERT_EQ(Form.Document().FileName(), File);
                    FBoxes->SetAnswer(idYes);
                    QString Theirs = Other == TOther::SavesFirst ? SaveAsAnotherCopy(File) : QString();
                    const QString WrittenElsewhere = WrittenElsewhereText(File);
                    FBoxes->ClearRequests();
                    for (int Twice = 0; Twice < 2; ++Twice)
                        Operation.Run(Form, File);
                    if (Other == TOther::SavesAfter)
                        Theirs = SaveAsAnotherCopy(File);
                    if (Other == TOther::FailsASave)
                        FailASaveAsAnotherCopy(File);
                    if (Theirs.isEmpty()) {
                        for (const QString& Text : BoxTexts())
                            EXPECT_FALSE(Text.contains(WrittenElsewhere)) << Text.toStdString();
                        FBoxes->ClearRequests();
                        Form.Document().Screens().GetItem(0)->MonitorInfo()->SetName(QStringLiteral("saved"));
                        EXPECT_TRUE(Form.Project().ActionSaveProjectExecute());
                        Form.Insert().AddProgram(true);
                        EXPECT_TRUE(Form.Project().ActionSaveProjectExecute());
                        EXPECT_EQ(BoxTexts(), QStringList());
                        EXPECT_FALSE(Form.Document().Modified());
                        Saved << File + QLatin1Char('\t') + ProjectText(Form.Document().Screens());
                    } else {
                        FBoxes->ClearRequests();
                        Form.Insert().AddProgram(true);
                        EXPECT_FALSE(Form.Project().ActionSaveProjectExecute());
                        ASSERT_EQ(BoxTexts().size(), 1);
                        EXPECT_TRUE(BoxTexts().front().endsWith(WrittenElsewhere)) << BoxTexts().front().toStdString();
                        EXPECT_TRUE(Form.Document().Modified());
                        EXPECT_EQ(ProjectFileText(File).toStdString(), Theirs.toStdString());
                    }
                    FBoxes->SetAnswer(idNo);
                    FForm.reset();
                    FBoxes->SetAnswer(idYes);
                }
            }
        }
    }
    ExpectAFreshProcessFindsTheSavedFiles(Saved, QLatin1String(ATestName));
}

TEST_F(MainActionsTest, OnlyAnotherCopysSaveRefusesTheWindowsSaveWhateverTheWindowDoesItself)
{
    OnlyAnotherCopysSaveRefusesTheWindowsSave(false, "OnlyAnotherCopysSaveRefusesTheWindowsSaveWhateverTheWindowDoesItself");
}

TEST_F(MainActionsTest, OnlyAnotherCopysSaveRefusesTheWindowsSaveInAFileThatArrivedInWalMode)
{
    OnlyAnotherCopysSaveRefusesTheWindowsSave(true, "OnlyAnotherCopysSaveRefusesTheWindowsSaveInAFileThatArrivedInWalMode");
}

// A project file that another program (a file manager) renamed, or whose
// folder it renamed, while the window holds it: a Save into the window's
// name is refused, as it leads to no file now. The file at its new name is
// not the file the window holds "chosen again": Open of it opens it, and
// Save As onto it saves into the very file the window holds, as a save
// does, and the window then holds the project by the new name; a fresh
// process finds the work there, and no file is made under the old name.
// A renaming is no write, but another copy's save into the file at its new
// name is: Save As onto it is then refused with that reason, the other
// copy's work stays, and the window keeps its name; Open of it then opens
// what the other copy saved. Done on a dozen programs of 40 pictures.
TEST_F(MainActionsTest, AProjectFileRenamedOrMovedElsewhereOpensAndSavesUnderItsNewName)
{
    if (qEnvironmentVariableIsSet(KSavedFilesVariable)) {
        ExpectSavedFilesHoldWhatTheirWindowsHeld();
        return;
    }
    TCardModelSetup::Write({Model("M4S", 3, 8), RoomyModel()});
    const QString Template = FFolder.File(QStringLiteral("Templates/s.ledprj"));
    SaveSizedProject(Template, {"12 programs of 40 pictures", 12, 40, 0});
    // Why a save into the window's name is refused, in the window's language.
    const auto Changed = [] {
        return GLanguageHandler()->GetMessage(QStringLiteral("Comm.ProjectFileChanged"),
                                              QStringLiteral("工程文件已被其他程序修改，不能保存到该文件。请另存为其他文件。"));
    };
    enum class TMove { File, Folder };
    enum class TCommand { Open, SaveAs };
    QStringList Saved;
    int Round = 0;
    for (const TMove Move : {TMove::File, TMove::Folder}) {
        for (const TCommand Command : {TCommand::Open, TCommand::SaveAs}) {
            for (const bool OtherSaved : {false, true}) {
                SCOPED_TRACE(std::string(Move == TMove::File ? "the file renamed, " : "its folder renamed, ") +
                             (Command == TCommand::Open ? "Open" : "Save As") + " at the new name" +
                             (OtherSaved ? ", after another copy saved into it" : ""));
                const QString Folder = FFolder.File(QStringLiteral("P%1").arg(++Round));
                const QString Old = Folder + QStringLiteral("/s.ledprj");
                ASSERT_TRUE(QDir().mkpath(Folder));
                ASSERT_TRUE(QFile::copy(Template, Old));
                ASSERT_TRUE(QDir().mkpath(Folder + QStringLiteral("/pics")));
                for (const QString& Picture : QDir(FFolder.File(QStringLiteral("Templates/pics"))).entryList(QDir::Files))
                    ASSERT_TRUE(QFile::copy(FFolder.File(QStringLiteral("Templates/pics/")) + Picture,
                                            Folder + QStringLiteral("/pics/") + Picture));
                TMainForm& Form = CreateForm();
                FBoxes->SetAnswer(idNo);
                FChosenFile = Old;
                Form.Project().ActionOpenProjectExecute();
                ASSERT_EQ(Form.Document().FileName(), Old);
                FBoxes->SetAnswer(idYes);
                const QString Renamed = Move == TMove::File ? Folder + QStringLiteral("/renamed.ledprj")
                                                            : Folder + QStringLiteral("-moved/s.ledprj");
                if (Move == TMove::File)
                    ASSERT_TRUE(QFile::rename(Old, Renamed));
                else
                    ASSERT_TRUE(QDir().rename(Folder, Folder + QStringLiteral("-moved")));
                const QString Theirs = OtherSaved ? SaveAsAnotherCopy(Renamed) : QString();
                Form.Insert().AddProgram(true);
                // A save into the window's name, which leads to no file now.
                FBoxes->ClearRequests();
                EXPECT_FALSE(Form.Project().ActionSaveProjectExecute());
                ASSERT_EQ(BoxTexts().size(), 1);
                EXPECT_TRUE(BoxTexts().front().contains(Changed())) << BoxTexts().front().toStdString();
                FBoxes->ClearRequests();
                FChosenFile = Renamed;
                if (Command == TCommand::Open) {
                    FBoxes->SetAnswer(idNo);
                    Form.Project().ActionOpenProjectExecute();
                    FBoxes->SetAnswer(idYes);
                    EXPECT_EQ(BoxTexts(), QStringList{ChangesPrompt()});
                    EXPECT_EQ(Form.Document().FileName().toStdString(), Renamed.toStdString());
                    EXPECT_FALSE(Form.Document().Modified());
                    EXPECT_TRUE(ProjectText(Form.Document().Screens()) == (OtherSaved ? Theirs : ProjectFileText(Renamed)));
                    Form.Insert().AddProgram(true);
                    FBoxes->ClearRequests();
                    EXPECT_TRUE(Form.Project().ActionSaveProjectExecute());
                    EXPECT_EQ(BoxTexts().join(u'|').toStdString(), "");
                    Saved << Renamed + QLatin1Char('\t') + ProjectText(Form.Document().Screens());
                } else if (!OtherSaved) {
                    Form.Project().ActionSaveAsProjectExecute();
                    EXPECT_EQ(BoxTexts().join(u'|').toStdString(), "");
                    EXPECT_EQ(Form.Document().FileName().toStdString(), Renamed.toStdString());
                    EXPECT_FALSE(Form.Document().Modified());
                    EXPECT_TRUE(ProjectFileText(Renamed) == ProjectText(Form.Document().Screens()));
                    // The window holds the file by its new name: a save goes in.
                    Form.Insert().AddProgram(true);
                    EXPECT_TRUE(Form.Project().ActionSaveProjectExecute());
                    EXPECT_EQ(BoxTexts().join(u'|').toStdString(), "");
                    Saved << Renamed + QLatin1Char('\t') + ProjectText(Form.Document().Screens());
                } else {
                    const QString Shown = ProjectText(Form.Document().Screens());
                    Form.Project().ActionSaveAsProjectExecute();
                    ASSERT_EQ(BoxTexts().size(), 1);
                    EXPECT_TRUE(BoxTexts().front().endsWith(WrittenElsewhereText(Renamed)))
                        << BoxTexts().front().toStdString();
                    EXPECT_EQ(Form.Document().FileName().toStdString(), Old.toStdString());
                    EXPECT_TRUE(Form.Document().Modified());
                    EXPECT_TRUE(ProjectText(Form.Document().Screens()) == Shown);
                    EXPECT_TRUE(ProjectFileText(Renamed) == Theirs);
                    // The window's Save is refused as before, and Open of the
                    // file opens what the other copy saved.
                    FBoxes->ClearRequests();
                    EXPECT_FALSE(Form.Project().ActionSaveProjectExecute());
                    ASSERT_EQ(BoxTexts().size(), 1);
                    EXPECT_TRUE(BoxTexts().front().contains(Changed())) << BoxTexts().front().toStdString();
                    FBoxes->SetAnswer(idNo);
                    Form.Project().ActionOpenProjectExecute();
                    FBoxes->SetAnswer(idYes);
                    EXPECT_EQ(Form.Document().FileName().toStdString(), Renamed.toStdString());
                    EXPECT_TRUE(ProjectText(Form.Document().Screens()) == Theirs);
                }
                EXPECT_FALSE(QFileInfo::exists(Old));
                EXPECT_EQ(MissingPictures(Renamed).join(u'|').toStdString(), "");
                FBoxes->SetAnswer(idNo);
                FForm.reset();
                FBoxes->SetAnswer(idYes);
            }
        }
    }
    ExpectAFreshProcessFindsTheSavedFiles(Saved, QStringLiteral("AProjectFileRenamedOrMovedElsewhereOpensAndSavesUnderItsNewName"));
}

// A Save As onto the open project file that another program moved ends as a
// Save As of the project into the file's folder would, wherever the file
// went: renamed in its folder, its folder renamed, moved into a sub-folder
// or into a sibling folder. Every picture the project names is found after
// it: in the window, in a fresh process, and in a later Save As elsewhere,
// which carries them all. Pictures that moved along with the file keep their
// names; those left where the file was read are carried into its new
// folder. Nothing appears under the old name. Another copy's save into the
// moved file still refuses the Save As, with that reason, and nothing is
// carried then. Done on a dozen programs of 40 pictures, in "pics" and in a
// folder below it.
TEST_F(MainActionsTest, ASaveAsOntoTheMovedOpenFileFindsEveryPictureAfterIt)
{
    if (qEnvironmentVariableIsSet(KSavedFilesVariable)) {
        ExpectSavedFilesHoldWhatTheirWindowsHeld();
        return;
    }
    TCardModelSetup::Write({Model("M4S", 3, 8), RoomyModel()});
    const QString Template = FFolder.File(QStringLiteral("Moves/Template/s.ledprj"));
    SaveSizedProject(Template, {"12 programs of 40 pictures", 12, 40, 0, true});
    enum class TMove { Renamed, FolderRenamed, IntoSubFolder, IntoSibling };
    QStringList Saved;
    int Round = 0;
    for (const TMove Move : {TMove::Renamed, TMove::FolderRenamed, TMove::IntoSubFolder, TMove::IntoSibling}) {
        for (const bool OtherSaved : {false, true}) {
            SCOPED_TRACE(std::string(Move == TMove::Renamed         ? "renamed in its folder"
                                     : Move == TMove::FolderRenamed ? "its folder renamed"
                                     : Move == TMove::IntoSubFolder ? "moved into a sub-folder"
                                                                    : "moved into a sibling folder") +
                         (OtherSaved ? ", another copy saved into it" : ""));
            const QString Folder = FFolder.File(QStringLiteral("Moves/P%1").arg(++Round));
            const QString Old = Folder + QStringLiteral("/s.ledprj");
            CopyTree(FFolder.File(QStringLiteral("Moves/Template")), Folder);
            TMainForm& Form = OpenInNewWindow(Old);
            ASSERT_EQ(Form.Document().FileName(), Old);
            QString Moved;
            switch (Move) {
            case TMove::Renamed:
                Moved = Folder + QStringLiteral("/renamed.ledprj");
                ASSERT_TRUE(QFile::rename(Old, Moved));
                break;
            case TMove::FolderRenamed:
                Moved = Folder + QStringLiteral("-moved/s.ledprj");
                ASSERT_TRUE(QDir().rename(Folder, Folder + QStringLiteral("-moved")));
                break;
            case TMove::IntoSubFolder:
                Moved = Folder + QStringLiteral("/sub/s.ledprj");
                ASSERT_TRUE(QDir().mkpath(Folder + QStringLiteral("/sub")));
                ASSERT_TRUE(QFile::rename(Old, Moved));
                break;
            case TMove::IntoSibling:
                Moved = Folder + QStringLiteral("-sibling/s.ledprj");
                ASSERT_TRUE(QDir().mkpath(Folder + QStringLiteral("-sibling")));
                ASSERT_TRUE(QFile::rename(Old, Moved));
                break;
            }
            const QString MovedFolder = QFileInfo(Moved).absolutePath();
            const bool Carried = Move == TMove::IntoSubFolder || Move == TMove::IntoSibling;
            const QString Theirs = OtherSaved ? SaveAsAnotherCopy(Moved) : QString();
            Form.Insert().AddProgram(true);
            FBoxes->ClearRequests();
            FChosenFile = Moved;
            Form.Project().ActionSaveAsProjectExecute();
            if (!OtherSaved) {
                EXPECT_EQ(BoxTexts().join(u'|').toStdString(), "");
                EXPECT_EQ(Form.Document().FileName().toStdString(), Moved.toStdString());
                EXPECT_FALSE(Form.Document().Modified());
                // The window finds every picture, as the file names it.
                EXPECT_EQ(TProjectFiles::UnreadableItems(Form.Document().Screens()).join(u'|').toStdString(), "");
                EXPECT_EQ(MissingPictures(Moved).join(u'|').toStdString(), "");
                EXPECT_TRUE(ProjectFileText(Moved) == ProjectText(Form.Document().Screens()));
                EXPECT_EQ(QFileInfo::exists(MovedFolder + QStringLiteral("/pics/deep/more/p01.png")), true);
                Saved << Moved + QLatin1Char('\t') + ProjectText(Form.Document().Screens());
                // A later Save As elsewhere carries every picture.
                const QString Later = FFolder.File(QStringLiteral("Moves/Later%1/s.ledprj").arg(Round));
                FChosenFile = Later;
                Form.Project().ActionSaveAsProjectExecute();
                EXPECT_EQ(BoxTexts().join(u'|').toStdString(), "");
                EXPECT_EQ(Form.Document().FileName().toStdString(), Later.toStdString());
                EXPECT_EQ(TProjectFiles::UnreadableItems(Form.Document().Screens()).join(u'|').toStdString(), "");
                EXPECT_EQ(MissingPictures(Later).join(u'|').toStdString(), "");
                EXPECT_TRUE(QFileInfo::exists(QFileInfo(Later).absolutePath() + QStringLiteral("/pics/deep/more/p01.png")));
                Saved << Later + QLatin1Char('\t') + ProjectText(Form.Document().Screens());
            } else {
                ASSERT_EQ(BoxTexts().size(), 1);
                EXPECT_TRUE(BoxTexts().front().endsWith(WrittenElsewhereText(Moved))) << BoxTexts().front().toStdString();
                EXPECT_EQ(Form.Document().FileName().toStdString(), Old.toStdString());
                EXPECT_TRUE(Form.Document().Modified());
                EXPECT_TRUE(ProjectFileText(Moved) == Theirs);
                if (Carried) {
                    EXPECT_FALSE(QFileInfo::exists(MovedFolder + QStringLiteral("/pics")));
                }
            }
            EXPECT_FALSE(QFileInfo::exists(Old));
            FBoxes->SetAnswer(idNo);
            FForm.reset();
            FBoxes->SetAnswer(idYes);
        }
    }
    ExpectAFreshProcessFindsTheSavedFiles(Saved, QStringLiteral("ASaveAsOntoTheMovedOpenFileFindsEveryPictureAfterIt"));
}

// The window never opens its open project file through a handle of its own:
// on Linux the close of such a handle drops every lock SQLite holds on the
// file. Another program (a child process with a connection of its own)
// holds the file open in WAL mode while the window works on it: the window
// opens it, and then saves, saves before a paste, saves as onto the file
// renamed meanwhile, opens the same file again, or exports it. Then the
// other program closes. The window still holds its lock on the file, as
// another process sees it, so the other program left the "-wal" file, which
// holds the window's saves, to the window; the window's next save goes into
// the file, a fresh process finds every save there, and an export holds
// every save the window had made. Done on a dozen programs of 40 pictures.
TEST_F(MainActionsTest, TheWindowKeepsItsLockOnAFileAnotherProgramHoldsInWalMode)
{
    if (qEnvironmentVariableIsSet(KHoldOpenVariable)) {
        HoldOpenUntilTold();
        return;
    }
    if (qEnvironmentVariableIsSet(KSavedFilesVariable)) {
        ExpectSavedFilesHoldWhatTheirWindowsHeld();
        return;
    }
    TCardModelSetup::Write({Model("M4S", 3, 8), RoomyModel()});
    const QString Template = FFolder.File(QStringLiteral("Held/Template/s.ledprj"));
    SaveSizedProject(Template, {"12 programs of 40 pictures", 12, 40, 0});
    const auto Tree = [](TMainForm& F) -> TProjectTree& { return *F.ProjectTree(); };
    const auto FirstScreen = [](TMainForm& F) { return F.Document().Screens().GetItem(0); };
    // Each operation returns the name the window holds the file by after it.
    const struct
    {
        const char* Name;
        std::function<QString(TMainForm&, const QString&)> Run;
    } Operations[] = {
        {"the open alone", [](TMainForm&, const QString& AFile) { return AFile; }},
        {"a save",
         [&](TMainForm& F, const QString& AFile) {
             F.Insert().AddProgram(true);
             EXPECT_TRUE(F.Project().ActionSaveProjectExecute());
             return AFile;
         }},
        {"the save before a paste",
         [&](TMainForm& F, const QString& AFile) {
             FirstScreen(F)->MonitorInfo()->SetName(QStringLiteral("changed"));
             Tree(F).CopyNode(Tree(F).NodeOfProgram(FirstScreen(F)->Programs()->GetItem(0)));
             EXPECT_NE(Tree(F).PasteNode(Tree(F).NodeOfScreen(FirstScreen(F))), nullptr);
             return AFile;
         }},
        {"a save as onto the file renamed",
         [&](TMainForm& F, const QString& AFile) {
             const QString Renamed = QFileInfo(AFile).absolutePath() + QStringLiteral("/renamed.ledprj");
             EXPECT_TRUE(QFile::rename(AFile, Renamed));
             F.Insert().AddProgram(true);
             FChosenFile = Renamed;
             F.Project().ActionSaveAsProjectExecute();
             EXPECT_EQ(F.Document().FileName().toStdString(), Renamed.toStdString());
             return Renamed;
         }},
        {"an open of the same file",
         [&](TMainForm& F, const QString& AFile) {
             FChosenFile = QFileInfo(AFile).absolutePath() + QStringLiteral("/../") +
                           QFileInfo(QFileInfo(AFile).absolutePath()).fileName() + QStringLiteral("/s.ledprj");
             F.Project().ActionOpenProjectExecute();
             EXPECT_EQ(F.Document().FileName().toStdString(), AFile.toStdString());
             return AFile;
         }},
        {"an export after a save",
         [&](TMainForm& F, const QString& AFile) {
             F.Insert().AddProgram(true);
             EXPECT_TRUE(F.Project().ActionSaveProjectExecute());
             FChosenFolder = QFileInfo(AFile).absolutePath() + QStringLiteral("-exported");
             F.Project().ActionExportProjectExecute();
             const QString Exported = FChosenFolder + QStringLiteral("/s.ledprj");
             EXPECT_TRUE(ProjectFileText(Exported) == ProjectText(F.Document().Screens()));
             return AFile;
         }},
    };
    QStringList Saved;
    int Round = 0;
    for (const auto& Operation : Operations) {
        SCOPED_TRACE(Operation.Name);
        const QString Folder = FFolder.File(QStringLiteral("Held/P%1").arg(++Round));
        CopyTree(FFolder.File(QStringLiteral("Held/Template")), Folder);
        const QString File = Folder + QStringLiteral("/s.ledprj");
        // The other program puts the file into WAL mode and keeps it open.
        QProcess Holder;
        QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
        Environment.insert(QString::fromLatin1(KHoldOpenVariable), File);
        Holder.setProcessEnvironment(Environment);
        Holder.start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--gtest_filter=MainActionsTest.TheWindowKeepsItsLockOnAFileAnotherProgramHoldsInWalMode")});
        QByteArray HolderSaid;
        // No bound of its own: one that hangs is stopped by CTest's timeout.
        while (!HolderSaid.contains("held\n") && Holder.waitForReadyRead(-1))
            HolderSaid += Holder.readAllStandardOutput();
        ASSERT_TRUE(HolderSaid.contains("held\n")) << HolderSaid.toStdString();

        TMainForm& Form = OpenInNewWindow(File);
        ASSERT_EQ(Form.Document().FileName(), File);
        FBoxes->ClearRequests();
        const QString Now = Operation.Run(Form, File);
        EXPECT_EQ(BoxTexts().join(u'|').toStdString(), "");

        Holder.write("close\n");
        Holder.closeWriteChannel();
        ASSERT_TRUE(Holder.waitForFinished(-1));
        EXPECT_EQ(Holder.exitCode(), 0) << (HolderSaid + Holder.readAll()).toStdString();
        // The window's lock, as another process sees it; the log stays.
        EXPECT_EQ(LockProbe::LockHolder(Now), QCoreApplication::applicationPid());
        EXPECT_TRUE(QFileInfo::exists(Now + QStringLiteral("-wal")));

        Form.Insert().AddProgram(true);
        EXPECT_TRUE(Form.Project().ActionSaveProjectExecute());
        EXPECT_EQ(BoxTexts().join(u'|').toStdString(), "");
        Saved << Now + QLatin1Char('\t') + ProjectText(Form.Document().Screens());
        FBoxes->SetAnswer(idNo);
        FForm.reset();
        FBoxes->SetAnswer(idYes);
    }
    ExpectAFreshProcessFindsTheSavedFiles(Saved, QStringLiteral("TheWindowKeepsItsLockOnAFileAnotherProgramHoldsInWalMode"));
}

// An import that replaces the open project's file and fails at the
// replacement, whose undo then cannot put the open file back either (a
// network or FUSE file system refusing renames): no new project is made
// under the open file's name, and the message names the file and where
// what it held is kept (the other copy's work, whole), saying nothing of
// the open project staying as it was.
TEST_F(MainActionsTest, AnImportWhoseUndoCannotPutTheOpenFileBackSaysWhereItIsKept)
{
    TMainForm& Form = CreateForm();
    const TFileNotPutBack Left = ImportWhoseUndoCannotPutTheOpenFileBack(Form);

    // What the open file held lies under one hidden name beside it.
    EXPECT_EQ(ProjectFileText(Left.Kept).toStdString(), Left.Theirs.toStdString());
    // No project was made anew under the open file's name.
    EXPECT_FALSE(QFileInfo::exists(Left.Mine));
    // The replace question, then the failure naming both.
    ASSERT_EQ(BoxTexts().size(), 2) << BoxTexts().join(u'|').toStdString();
    const QString Told = BoxTexts().back();
    EXPECT_TRUE(Told.contains(QDir::toNativeSeparators(Left.Mine))) << Told.toStdString();
    EXPECT_TRUE(Told.contains(QDir::toNativeSeparators(Left.Kept))) << Told.toStdString();
    EXPECT_FALSE(Told.contains(Form.WindowText(QStringLiteral("Messages.ImportProjectNotCopied"),
                                               QStringLiteral("工程文件未能复制到工程文件夹，工程没有导入；没有复制任何文件，打开的工程保持原样："))))
        << Told.toStdString();
    FBoxes->SetAnswer(idNo);
    FForm.reset();
}

// After an import whose undo could not put the open project's file back,
// the window's project has no file: it shows as changed. A command that
// needs the project's file (cloning a screen, pasting a program or a region
// where the save before the paste fails as well) says why in the user's
// language. A failed Open of another file makes no file under the project's
// name and leaves it changed, so that closing asks; only Save writes the
// project's file, and the other copy's work stays where it is kept.
TEST_F(MainActionsTest, AProjectWhoseFileWasNotPutBackIsWrittenOnlyBySave)
{
    TMainForm& Form = CreateForm();
    TProgramInfo* Program = Form.Insert().AddProgram(true);
    ASSERT_NE(Program, nullptr);
    ASSERT_NE(Form.Insert().AddRegion(int(TRegionType::Text), true), nullptr);
    const TFileNotPutBack Left = ImportWhoseUndoCannotPutTheOpenFileBack(Form);
    const QString Mine = Left.Mine;
    EXPECT_FALSE(Form.Document().DataModule().IsConnected());
    EXPECT_TRUE(Form.Document().Modified());
    const QString Screens = ProjectText(Form.Document().Screens());

    const QString NotOpen = GLanguageHandler()->GetMessage(
        QStringLiteral("Comm.ProjectDatabaseNotOpen"),
        QStringLiteral("工程文件没有打开，无法执行此操作。请先保存工程，或打开一个工程。"));
    TProjectTree& Tree = *Form.ProjectTree();
    TLedFactory* Screen = Form.Document().Screens().GetItem(0);
    const struct
    {
        const char* Name;
        std::function<QTreeWidgetItem*()> Run;
    } Commands[] = {
        {"clone the screen",
         [&] {
             Tree.SelectNode(Tree.NodeOfScreen(Screen));
             return Tree.CloneCurrentScreen();
         }},
        {"paste a program",
         [&] {
             Tree.CopyNode(Tree.NodeOfProgram(Program));
             return Tree.PasteNode(Tree.NodeOfScreen(Screen));
         }},
        {"paste a region",
         [&] {
             Tree.CopyNode(Tree.NodeOfRegion(Program->Regions()->GetItem(0)));
             return Tree.PasteNode(Tree.NodeOfProgram(Program));
         }},
    };
    const auto Unhook = qScopeGuard([] { TSafeFileWriter::SetFailureHook({}); });
    // The folder still refuses to take the file (the save before a paste fails).
    TSafeFileWriter::SetFailureHook([&](TSafeFileWriter::TStep AStep, const QString& AName) {
        return AStep == TSafeFileWriter::TStep::Replace && QFileInfo(AName).absoluteFilePath() == Mine;
    });
    for (const auto& Command : Commands) {
        SCOPED_TRACE(Command.Name);
        FBoxes->ClearRequests();
        EXPECT_EQ(Command.Run(), nullptr);
        ASSERT_FALSE(BoxTexts().isEmpty());
        EXPECT_EQ(BoxTexts().back().toStdString(), NotOpen.toStdString());
        EXPECT_EQ(ProjectText(Form.Document().Screens()).toStdString(), Screens.toStdString());
        EXPECT_FALSE(QFileInfo::exists(Mine));
    }
    TSafeFileWriter::SetFailureHook({});

    // Another file that does not open: nothing is made under the project's name.
    const QString NoProject = FFolder.File(QStringLiteral("Elsewhere/no project.ledprj"));
    WriteFile(NoProject, "no project");
    FBoxes->SetAnswer(idNo);
    FChosenFile = NoProject;
    Form.Project().ActionOpenProjectExecute();
    FBoxes->SetAnswer(idYes);
    EXPECT_EQ(Form.Document().FileName(), Mine);
    EXPECT_FALSE(QFileInfo::exists(Mine));
    EXPECT_FALSE(Form.Document().DataModule().IsConnected());
    EXPECT_TRUE(Form.Document().Modified());
    EXPECT_EQ(ProjectText(Form.Document().Screens()).toStdString(), Screens.toStdString());

    // Closing asks; Cancel keeps the window.
    FBoxes->ClearRequests();
    FBoxes->SetAnswer(idCancel);
    EXPECT_FALSE(Form.close());
    FBoxes->SetAnswer(idYes);
    EXPECT_EQ(BoxTexts().join(u'|').toStdString(), ChangesPrompt().toStdString());

    // Save writes the project's file, and the project is its file's again.
    FBoxes->ClearRequests();
    EXPECT_TRUE(Form.Project().ActionSaveProjectExecute());
    EXPECT_TRUE(BoxTexts().isEmpty()) << BoxTexts().join(u'|').toStdString();
    EXPECT_FALSE(Form.Document().Modified());
    EXPECT_EQ(Form.Document().DataModule().DatabaseFileName(), Mine);
    EXPECT_EQ(ProjectFileText(Mine).toStdString(), Screens.toStdString());
    EXPECT_EQ(ProjectFileText(Left.Kept).toStdString(), Left.Theirs.toStdString());
    FForm.reset();
}

namespace
{

// The hidden names of kept and new files (".<name>.<8 hex digits>.old",
// ".new") that AText names, each as the full name it gives.
QStringList HiddenNamesIn(const QString& AText)
{
    static const QRegularExpression Hidden(QStringLiteral("/[^\\s\"“”（）()]*?/\\.[^/\\s\"“”（）()]+\\.[0-9a-f]{8}\\.(?:old|new)"));
    QStringList Names;
    for (QRegularExpressionMatchIterator It = Hidden.globalMatch(QDir::fromNativeSeparators(AText)); It.hasNext();)
        Names << It.next().captured(0);
    return Names;
}

// What AText (the last message of a command that replaced ATarget and
// failed) says of where the older file of ATarget, which held AOlder, is,
// is true now: every hidden file it names exists, and either ATarget holds
// the older file again and no hidden file is named or left, or the older
// file lies under the one hidden name beside ATarget, which AText names.
void ExpectToldWhereTheOlderFileIs(const QString& AText, const QString& ATarget, const QByteArray& AOlder)
{
    const QStringList Named = HiddenNamesIn(AText);
    for (const QString& Name : Named)
        EXPECT_TRUE(QFileInfo::exists(Name)) << Name.toStdString() << " named in: " << AText.toStdString();
    const QFileInfo Target(ATarget);
    const QStringList Hidden = Target.dir().entryList({QLatin1Char('.') + Target.fileName() + QStringLiteral(".*")},
                                                      QDir::Files | QDir::Hidden);
    if (Target.exists()) {
        EXPECT_EQ(ReadFile(ATarget), AOlder);
        EXPECT_EQ(Named.join(u' ').toStdString(), "") << AText.toStdString();
        EXPECT_EQ(Hidden.join(u' ').toStdString(), "");
        return;
    }
    ASSERT_EQ(Hidden.size(), 1) << Hidden.join(u' ').toStdString();
    const QString Kept = Target.absolutePath() + QLatin1Char('/') + Hidden.front();
    EXPECT_EQ(ReadFile(Kept), AOlder);
    EXPECT_TRUE(AText.contains(QDir::toNativeSeparators(Kept))) << AText.toStdString();
}

} // namespace

// Import, Export and Save As over an older project file, whose rename onto
// it fails (a network or FUSE file system that refuses renames now and
// then), where the older file cannot take its name back at once: when the
// undo of the whole command then puts it back, the message names no hidden
// file and says that nothing changed; when the undo cannot either, the
// message names the hidden file that holds it, which is there. Either way
// the window keeps its project under its own name; a project whose file
// could not be put back shows as unsaved.
TEST_F(MainActionsTest, WhatAFailedReplacementSaysOfTheOlderFileIsTrueAtTheEnd)
{
    enum class TCommand { Import, ImportOverTheOpenFile, Export, SaveAs };
    const struct
    {
        const char* Name;
        TCommand Command;
    } Commands[] = {
        {"import over another project", TCommand::Import},
        {"import over the open project's file", TCommand::ImportOverTheOpenFile},
        {"export over an earlier export", TCommand::Export},
        {"save as over another project", TCommand::SaveAs},
    };
    const auto Unhook = qScopeGuard([] { TSafeFileWriter::SetFailureHook({}); });
    int Round = 0;
    for (const auto& Command : Commands) {
        for (const bool UndoPutsItBack : {true, false}) {
            SCOPED_TRACE(std::string(Command.Name) + (UndoPutsItBack ? ", put back by the undo" : ", not put back"));
            const QString Case = QString::number(++Round);
            TMainForm& Form = CreateForm();
            const QString Mine = FFolder.File(QStringLiteral("Mine%1/mine.ledprj").arg(Case));
            FChosenFile = Mine;
            Form.Project().ActionSaveAsProjectExecute();
            ASSERT_EQ(Form.Document().FileName(), Mine);
            const QString Elsewhere = FFolder.File(QStringLiteral("Elsewhere%1/").arg(Case));
            QString Target;
            switch (Command.Command) {
            case TCommand::Import:
                Target = QFileInfo(Mine).absolutePath() + QStringLiteral("/older.ledprj");
                SaveOneScreenProject(Target, QStringLiteral("旧的"));
                SaveOneScreenProject(Elsewhere + QStringLiteral("older.ledprj"), QStringLiteral("导入的"));
                FChosenFile = Elsewhere + QStringLiteral("older.ledprj");
                break;
            case TCommand::ImportOverTheOpenFile:
                Target = Mine;
                SaveOneScreenProject(Elsewhere + QStringLiteral("mine.ledprj"), QStringLiteral("导入的"));
                FChosenFile = Elsewhere + QStringLiteral("mine.ledprj");
                break;
            case TCommand::Export:
                FChosenFolder = FFolder.File(QStringLiteral("Exported%1").arg(Case));
                Target = FChosenFolder + QStringLiteral("/mine.ledprj");
                SaveOneScreenProject(Target, QStringLiteral("旧的"));
                break;
            case TCommand::SaveAs:
                Target = Elsewhere + QStringLiteral("older.ledprj");
                SaveOneScreenProject(Target, QStringLiteral("旧的"));
                FChosenFile = Target;
                break;
            }
            const QByteArray Older = ReadFile(Target);
            const QString Screens = ProjectText(Form.Document().Screens());
            auto Restores = std::make_shared<int>(0);
            TSafeFileWriter::SetFailureHook([Target, Restores, UndoPutsItBack](TSafeFileWriter::TStep AStep,
                                                                             const QString& AName) {
                if (QFileInfo(AName).absoluteFilePath() != Target)
                    return false;
                if (AStep == TSafeFileWriter::TStep::Restore)
                    return ++*Restores == 1 || !UndoPutsItBack;
                return AStep == TSafeFileWriter::TStep::Replace;
            });
            FBoxes->ClearRequests();
            switch (Command.Command) {
            case TCommand::Import:
            case TCommand::ImportOverTheOpenFile:
                Form.Project().ActionImportProjectExecute();
                break;
            case TCommand::Export:
                Form.Project().ActionExportProjectExecute();
                break;
            case TCommand::SaveAs:
                Form.Project().ActionSaveAsProjectExecute();
                break;
            }
            TSafeFileWriter::SetFailureHook({});
            EXPECT_GE(*Restores, 1);

            ASSERT_FALSE(BoxTexts().isEmpty());
            const QString Told = BoxTexts().back();
            EXPECT_TRUE(Told.contains(QDir::toNativeSeparators(Target))) << Told.toStdString();
            ExpectToldWhereTheOlderFileIs(Told, Target, Older);
            // A message that says nothing changed is true only where the
            // older file is back.
            const QString NothingChanged =
                Command.Command == TCommand::Export
                    ? GLanguageHandler()->GetTextFmt(QStringLiteral("TMainForm"), QStringLiteral("Messages.ExportProjectNotCopied"),
                                                     QStringLiteral("工程文件未能复制到 %s，工程没有导出，该文件夹保持原样："),
                                                     {QDir::toNativeSeparators(FChosenFolder)})
                    : Form.WindowText(QStringLiteral("Messages.ImportProjectNotCopied"),
                                      QStringLiteral("工程文件未能复制到工程文件夹，工程没有导入；没有复制任何文件，打开的工程保持原样："));
            if (Command.Command != TCommand::SaveAs) {
                EXPECT_EQ(Told.startsWith(NothingChanged), UndoPutsItBack) << Told.toStdString();
            }

            EXPECT_EQ(Form.Document().FileName(), Mine);
            EXPECT_EQ(ProjectText(Form.Document().Screens()).toStdString(), Screens.toStdString());
            if (QFileInfo::exists(Mine)) {
                EXPECT_EQ(Form.Document().DataModule().DatabaseFileName(), Mine);
                EXPECT_FALSE(Form.Document().Modified());
            } else {
                EXPECT_FALSE(Form.Document().DataModule().IsConnected());
                EXPECT_TRUE(Form.Document().Modified());
            }
            FBoxes->SetAnswer(idNo);
            FForm.reset();
            FBoxes->SetAnswer(idYes);
        }
    }
}
