// The main window's start-up: the fatal checks, opening the last project or
// making the default one, the status bar and the error log of the exception hook.
#include "common/text/languagehandler.h"
#include "common/core/ledexception.h"
#include "common/core/messageboxes.h"
#include "common/core/recordingmessageboxes.h"
#include "common/config/systemconfighandler.h"
#include "common/files/safefilewriter.h"
#include "common/config/apppaths.h"
#include "common/log/loghandler.h"
#include "model/screen/cardmodelfilewriter.h"
#include "model/screen/cardmodelinfohandler.h"
#include "model/project/projectdocument.h"
#include "model/screen/ledfactory.h"
#include "model/screen/ledfactorylist.h"
#include "model/screen/monitorinfo.h"
#include "model/program/programinfo.h"
#include "model/program/programlist.h"
#include "model/project/projecthandler.h"
#include "model/regions/regionbaseinfo.h"
#include "model/regions/regioninfo.h"
#include "model/regions/regionlist.h"
#include "model/regions/regiontype.h"
#include "model/regions/iregionview.h"
#include "model/screen/communicationparameter.h"
#include "model/screen/controlcardinfo.h"
#include "model/screen/gprsparameterinfo.h"
#include "ui/canvas/framemonitor.h"
#include "ui/mainwindow/projecttree.h"
#include "support/daylogs.h"
#include "support/deepnesting.h"
#include "support/entrykind.h"
#include "support/freshprocess.h"
#include "support/memorycap.h"
#include "support/oddentries.h"
#include "support/tempappfolder.h"
#include "ui/cardmodelsetup.h"
#include "ui/mainwindowfixture.h"
#include "ui/app/errorlog.h"
#include "ui/app/formsplash.h"
#include "ui/app/ledapplication.h"
#include "ui/app/qtmessageboxes.h"
#include "ui/app/statusrelay.h"
#include "ui/mainwindow/insertcontroller.h"
#include "ui/mainwindow/mainform.h"
#include "ui/mainwindow/projectcontroller.h"
#include "ui/options/regionoptionpanel.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QMenuBar>
#include <QMouseEvent>
#include <QEnterEvent>
#include <QProcess>
#include <QScrollArea>
#include <QTreeWidget>
#include <QWindow>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <QRegularExpression>
#include <QScopeGuard>

#include <cstring>
#include <optional>
#include <gtest/gtest.h>


namespace
{

QByteArray ReadBytes(const QString& FileName)
{
    QFile File(FileName);
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
}

void WriteBytes(const QString& FileName, const QByteArray& Bytes)
{
    QDir().mkpath(QFileInfo(FileName).absolutePath());
    QFile File(FileName);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly | QIODevice::Truncate));
    File.write(Bytes);
}

// The number of screens and the size of the first in a saved project file.
struct TSavedProject
{
    int Count = -1;
    int Width = 0;
    int Height = 0;
};

TSavedProject ReadProject(const QString& FileName)
{
    TSavedProject Result;
    TLedFactoryList Screens;
    TProjectDocument OtherProject;
    TProjectHandler(OtherProject.DataModule()).OpenProject(Screens, FileName);
    Result.Count = Screens.Count();
    if (Result.Count > 0) {
        Result.Width = Screens.GetItem(0)->MonitorInfo()->Width();
        Result.Height = Screens.GetItem(0)->MonitorInfo()->Height();
    }
    return Result;
}

class MainFormTest : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        GSystemConfigHandler()->SetProjectFolderOverride(QString());
        MessageBoxes::Install(FBoxes);
    }

    // A created main window over a configuration with a card model table.
    TMainForm& CreateForm()
    {
        TCardModelSetup::Write({TCardModelSetup::Model("M4S")});
        FForm = std::make_unique<TMainForm>();
        EXPECT_TRUE(FForm->FormCreate());
        return *FForm;
    }

    QString DefaultProject() const { return GSystemConfigHandler()->GetDefaultProjectFile(); }
};

TEST_F(MainFormTest, WithoutCardModelsCreationFailsWithItsMessage)
{
    QFile::remove(FFolder.File(QStringLiteral("config/")) + TCardModelInfoHandler::FileName());
    TMainForm Form;
    EXPECT_FALSE(Form.FormCreate());
    ASSERT_EQ(FBoxes->Requests().size(), 1);
    EXPECT_EQ(FBoxes->Requests()[0].Icon, TMessageBoxIcon::Error);
    EXPECT_EQ(FBoxes->Requests()[0].Text,
              GLanguageHandler()->GetText(QStringLiteral("TMainForm"), QStringLiteral("Messages.LoadSystemConfigFail"),
                                          QStringLiteral("加载系统配置失败！")));
}

// A damaged settings or colony file that start-up replaced by the defaults
// is named to the user with the copy it kept (a file nested 200,000 deep
// among them); sound ones are not mentioned.
TEST_F(MainFormTest, ADamagedSettingsFileResetToDefaultsIsReported)
{
    const struct
    {
        const char* File; // in the configuration folder; none: every file sound
        QByteArray Bytes;
    } Cases[] = {
        {nullptr, {}},
        {"configs.xml", "<ConfigsInfo><unclosed"},
        {"gprsgroups.xml", DeepNesting::Document("GprsGroups", 200000)},
        {"gcsettings.xml", DeepNesting::Document("GprsColonySettingsInfo", 20000)},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.File ? Case.File : "none");
        const QString FileName = GSystemConfigHandler()->GetConfigFolder() + QString::fromLatin1(Case.File);
        if (Case.File)
            WriteBytes(FileName, Case.Bytes);
        FBoxes->ClearRequests();
        CreateForm();
        const QString Copy = FileName + QStringLiteral(".bad");
        QStringList Texts;
        for (const TMessageBoxRequest& Request : FBoxes->Requests())
            Texts.append(Request.Text);
        ASSERT_EQ(Texts.size(), Case.File ? 1 : 0) << Texts.join(QLatin1Char('|')).toStdString();
        if (Case.File) {
            EXPECT_TRUE(Texts[0].contains(QDir::toNativeSeparators(Copy))) << Texts[0].toStdString();
            EXPECT_TRUE(ReadBytes(Copy) == Case.Bytes);
        }
        FForm.reset();
    }
}

// A colony file that is a folder cannot be read: start-up names it to the
// user instead of showing an empty colony without a word.
TEST_F(MainFormTest, AColonyFileThatIsAFolderIsToldAtStart)
{
    for (const char* Name : {"gcsettings.xml", "gprsgroups.xml", "GprsFilters.dll"}) {
        SCOPED_TRACE(Name);
        const QString Path = GSystemConfigHandler()->GetConfigFolder() + QString::fromLatin1(Name);
        ASSERT_TRUE(QDir().mkpath(Path));
        FBoxes->ClearRequests();
        CreateForm();
        QStringList Texts;
        for (const TMessageBoxRequest& Request : FBoxes->Requests())
            Texts.append(Request.Text);
        ASSERT_EQ(Texts.size(), 1) << Texts.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(Texts[0].contains(QDir::toNativeSeparators(Path))) << Texts[0].toStdString();
        EXPECT_EQ(FBoxes->Requests()[0].Icon, TMessageBoxIcon::Warning);
        FForm.reset();
        QDir(Path).removeRecursively();
    }
}

// Without a usable last project the default project file gets one default
// screen and is saved at once; it becomes the last project. A last project
// that is missing is named to the user and in the day's log, with the
// default project that is open instead.
TEST_F(MainFormTest, WithoutUsableLastProjectTheDefaultProjectIsMadeAndSaved)
{
    const QString Missing = FFolder.File(QStringLiteral("Elsewhere/missing.ledprj"));
    const struct
    {
        const char* Name;
        QString LastProject;
    } Cases[] = {{"nothing stored", QString()}, {"missing file", Missing}};
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        QFile::remove(DefaultProject());
        RemoveDayLogs();
        if (!Case.LastProject.isEmpty()) {
            ASSERT_TRUE(GSystemConfigHandler()->SetLastProjectFileName(Case.LastProject));
        }
        TMainForm& Form = CreateForm();
        FBoxes->ClearRequests();
        TLogHandler::Start();
        Form.Project().OpenLastProject();
        TLogHandler::Stop();

        EXPECT_EQ(Form.Document().FileName(), DefaultProject());
        EXPECT_EQ(GSystemConfigHandler()->GetLastProjectFileName(), DefaultProject());
        EXPECT_FALSE(Form.Document().Modified());
        ASSERT_EQ(Form.Document().Screens().Count(), 1);
        EXPECT_EQ(Form.CurrentScreen(), Form.Document().Screens().GetItem(0));
        EXPECT_EQ(Form.CurrentScreen()->MonitorInfo()->Width(), 512);
        EXPECT_EQ(Form.CurrentScreen()->MonitorInfo()->Height(), 64);
        EXPECT_EQ(Form.FrameMonitor()->LedFactory(), Form.CurrentScreen());
        EXPECT_TRUE(Form.windowTitle().contains(DefaultProject()));
        EXPECT_FALSE(QFileInfo::exists(Missing));
        FForm.reset();

        const TSavedProject Saved = ReadProject(DefaultProject());
        EXPECT_EQ(Saved.Count, 1);
        EXPECT_EQ(Saved.Width, 512);
        EXPECT_EQ(Saved.Height, 64);
        const QString Log = QString::fromUtf8(ReadDayLogs());
        if (Case.LastProject.isEmpty()) {
            EXPECT_TRUE(FBoxes->Requests().isEmpty());
            EXPECT_FALSE(Log.contains(QStringLiteral("missing.ledprj"))) << Log.toStdString();
        } else {
            const QString Said = GLanguageHandler()->GetMessageFmt(
                QStringLiteral("Comm.LastProjectMissing"), QStringLiteral("上次的工程文件 %s 不存在，已打开默认工程 %s。"),
                {QDir::toNativeSeparators(Missing), QDir::toNativeSeparators(DefaultProject())});
            ASSERT_EQ(FBoxes->Requests().size(), 1);
            EXPECT_EQ(FBoxes->Requests()[0].Text, Said);
            EXPECT_EQ(FBoxes->Requests()[0].Icon, TMessageBoxIcon::Warning);
            EXPECT_TRUE(Log.contains(Missing) && Log.contains(DefaultProject())) << Log.toStdString();
        }
    }
}

TEST_F(MainFormTest, AProjectWithoutScreensGetsTheDefaultScreenSavedIntoIt)
{
    const QString Empty = FFolder.File(QStringLiteral("Mine/empty.ledprj"));
    {
        TLedFactoryList None;
        TProjectDocument OtherProject;
        TProjectHandler(OtherProject.DataModule()).SaveProject(None, Empty);
    }
    ASSERT_TRUE(GSystemConfigHandler()->SetLastProjectFileName(Empty));
    TMainForm& Form = CreateForm();
    Form.Project().OpenLastProject();

    EXPECT_EQ(Form.Document().FileName(), Empty);
    EXPECT_EQ(Form.Document().Screens().Count(), 1);
    EXPECT_FALSE(Form.Document().Modified());
    FForm.reset();
    EXPECT_EQ(ReadProject(Empty).Count, 1);
    EXPECT_FALSE(QFileInfo::exists(DefaultProject()));
}

TEST_F(MainFormTest, AProjectThatLoadsIsOpenedAndNotRewritten)
{
    const QString Mine = FFolder.File(QStringLiteral("Mine/two.ledprj"));
    {
        TLedFactoryList Two;
        Two.Add(new TLedFactory());
        Two.Add(new TLedFactory());
        Two.GetItem(1)->MonitorInfo()->SetWidth(128);
        TProjectDocument OtherProject;
        TProjectHandler(OtherProject.DataModule()).SaveProject(Two, Mine);
    }
    ASSERT_TRUE(GSystemConfigHandler()->SetLastProjectFileName(Mine));
    TMainForm& Form = CreateForm();
    Form.Project().OpenLastProject();
    EXPECT_EQ(Form.Document().FileName(), Mine);
    ASSERT_EQ(Form.Document().Screens().Count(), 2);
    EXPECT_EQ(Form.Document().Screens().GetItem(1)->MonitorInfo()->Width(), 128);
    EXPECT_FALSE(Form.Document().Modified());
}

// A damaged file is never written: the user is told and the default path is
// used; when the default file is damaged too, a free name beside it is taken.
TEST_F(MainFormTest, DamagedProjectFilesStayByteIdentical)
{
    const QByteArray Damaged("This is no project database, just some bytes.\x01\x02\x03", 49);
    const QString Last = FFolder.File(QStringLiteral("Mine/damaged.ledprj"));
    const struct
    {
        const char* Name;
        bool DefaultDamaged;
        QString Expected;
    } Cases[] = {{"default free", false, DefaultProject()},
                 {"default damaged too", true, FFolder.File(QStringLiteral("Project/Default_1.ledprj"))}};
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        FBoxes->ClearRequests();
        QFile::remove(DefaultProject());
        QFile::remove(Case.Expected);
        WriteBytes(Last, Damaged);
        if (Case.DefaultDamaged) {
            WriteBytes(DefaultProject(), Damaged);
        }
        ASSERT_TRUE(GSystemConfigHandler()->SetLastProjectFileName(Last));

        TMainForm& Form = CreateForm();
        Form.Project().OpenLastProject();
        EXPECT_EQ(Form.Document().FileName(), QFileInfo(Case.Expected).absoluteFilePath());
        EXPECT_EQ(Form.Document().Screens().Count(), 1);
        EXPECT_EQ(FBoxes->Requests().size(), Case.DefaultDamaged ? 2 : 1);
        FForm.reset();

        EXPECT_EQ(ReadBytes(Last), Damaged);
        if (Case.DefaultDamaged) {
            EXPECT_EQ(ReadBytes(DefaultProject()), Damaged);
        }
        EXPECT_EQ(ReadProject(Case.Expected).Count, 1);
        GSystemConfigHandler()->SetProjectFolderOverride(QString());
    }
}

// A start over a damaged password file: opening the last project reads its
// screen's GPRS password, which comes back empty; the file is kept aside and
// the user told once, after the window shows, that the passwords must be
// entered again. Saving the project then says nothing more.
TEST_F(MainFormTest, ADamagedPasswordFileIsToldOnceAtStart)
{
    const QString Mine = FFolder.File(QStringLiteral("Mine/gprs.ledprj"));
    {
        TLedFactoryList Screens;
        Screens.Add(new TLedFactory());
        Screens.Add(new TLedFactory());
        for (int I = 0; I < 2; ++I)
            Screens.GetItem(I)->MonitorInfo()->CommunicationParameter()->GprsParameterInfo()->SetPassword(
                QStringLiteral("pw-%1").arg(I));
        TProjectDocument OtherProject;
        TProjectHandler(OtherProject.DataModule()).SaveProject(Screens, Mine);
    }
    const QString Secrets = FFolder.Secrets().FileName();
    ASSERT_TRUE(QFileInfo(Secrets).isFile());
    WriteBytes(Secrets, "{\"gprs/");
    ASSERT_TRUE(GSystemConfigHandler()->SetLastProjectFileName(Mine));

    TMainForm& Form = CreateForm();
    Form.show();
    QCoreApplication::processEvents();
    ASSERT_EQ(Form.Document().Screens().Count(), 2);
    for (int I = 0; I < 2; ++I) {
        EXPECT_EQ(Form.Document().Screens().GetItem(I)->MonitorInfo()->CommunicationParameter()->GprsParameterInfo()
                      ->Password(),
                  QString());
    }
    ASSERT_EQ(FBoxes->Requests().size(), 1);
    EXPECT_EQ(FBoxes->Requests()[0].Icon, TMessageBoxIcon::Warning);
    EXPECT_TRUE(FBoxes->Requests()[0].Text.contains(QDir::toNativeSeparators(Secrets + QStringLiteral(".bad"))))
        << FBoxes->Requests()[0].Text.toStdString();
    EXPECT_EQ(ReadBytes(Secrets + QStringLiteral(".bad")), QByteArray("{\"gprs/"));

    ASSERT_TRUE(Form.Project().ActionSaveProjectExecute());
    QCoreApplication::processEvents();
    EXPECT_EQ(FBoxes->Requests().size(), 1);
}

// A start over a password file that cannot be read (a folder, a file too
// large) makes and saves its default project without a word: it has no
// password to keep. A GPRS password that cannot be kept then (the folder
// cannot be moved aside either) is told with its reason while the project
// is saved; the project stays marked as changed, since the password is kept
// nowhere but in the open project.
TEST_F(MainFormTest, APasswordFileThatCannotBeReadStopsNoSave)
{
    const QString Secrets = FFolder.Secrets().FileName();
    const struct
    {
        const char* Name;
        QByteArray Content; // empty: a folder
        // The reason in the user's words.
        const char* ReasonKey;
        QString ReasonDefault;
        QVariantList ReasonArgs;
    } Cases[] = {
        {"a folder", {}, "Comm.FileIsFolder", QStringLiteral("它是文件夹"), {}},
        {"3 MB", QByteArray(3 * 1024 * 1024, '{'), "Comm.FileTooLarge", QStringLiteral("它大于 %s 字节"),
         {QStringLiteral("1048576")}},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        QFile::remove(DefaultProject());
        ASSERT_TRUE(GSystemConfigHandler()->SetLastProjectFileName(QString()));
        QDir(Secrets).removeRecursively();
        QFile::remove(Secrets);
        if (Case.Content.isEmpty())
            ASSERT_TRUE(QDir().mkpath(Secrets));
        else
            WriteBytes(Secrets, Case.Content);
        TSafeFileWriter::SetFailureHook([](TSafeFileWriter::TStep, const QString& ATarget) {
            return ATarget.contains(QStringLiteral(".bad"));
        });
        TMainForm& Form = CreateForm();
        FBoxes->ClearRequests();
        Form.Project().OpenLastProject();
        QCoreApplication::processEvents();
        EXPECT_TRUE(FBoxes->Requests().isEmpty());
        EXPECT_TRUE(QFileInfo(DefaultProject()).isFile());
        EXPECT_FALSE(Form.Document().Modified());

        TGprsParameterInfo* Gprs = Form.CurrentScreen()->MonitorInfo()->CommunicationParameter()->GprsParameterInfo();
        Gprs->SetModemId(QStringLiteral("13800000001"));
        Gprs->SetPassword(QStringLiteral("pw"));
        ASSERT_TRUE(Form.Project().ActionSaveProjectExecute());
        QCoreApplication::processEvents();
        ASSERT_EQ(FBoxes->Requests().size(), 1);
        const QString Told = FBoxes->Requests()[0].Text;
        EXPECT_EQ(FBoxes->Requests()[0].Icon, TMessageBoxIcon::Warning);
        for (const QString& Part : {QDir::toNativeSeparators(DefaultProject()), QStringLiteral("13800000001"),
                                    QDir::toNativeSeparators(Secrets),
                                    GLanguageHandler()->GetMessageFmt(QString::fromLatin1(Case.ReasonKey),
                                                                      Case.ReasonDefault, Case.ReasonArgs)})
            EXPECT_TRUE(Told.contains(Part)) << Told.toStdString();
        EXPECT_TRUE(Form.Document().Modified());
        TSafeFileWriter::SetFailureHook({});
        FForm.reset();
        EXPECT_EQ(ReadProject(DefaultProject()).Count, 1);
    }
}

// A save asked for before the project closes (exit, New, Open, Import,
// Reset) that cannot keep a GPRS password, here because the password file
// can be neither read nor moved aside, is no save for that command: the user
// is asked whether to go on without the password, and No keeps the window
// and the open project, password included, as they are. Yes goes on.
TEST_F(MainFormTest, APasswordNotKeptAtCloseIsLostOnlyWhenTheUserAgrees)
{
    const QString Secrets = FFolder.Secrets().FileName();
    ASSERT_TRUE(QDir().mkpath(Secrets));
    TSafeFileWriter::SetFailureHook([](TSafeFileWriter::TStep, const QString& ATarget) {
        return ATarget.contains(QStringLiteral(".bad"));
    });
    const auto Unhook = qScopeGuard([] { TSafeFileWriter::SetFailureHook({}); });
    // Answers the questions in turn (Yes once the list is used up) and
    // notes every box.
    class TAnsweringBoxes : public IMessageBoxes
    {
    public:
        QList<int> Answers;
        QList<TMessageBoxRequest> Shown;
        int Show(const TMessageBoxRequest& Request) override
        {
            Shown << Request;
            if (Request.Buttons == TMessageBoxButtons::Ok)
                return idOk;
            return Answers.isEmpty() ? idYes : Answers.takeFirst();
        }
    };
    auto Boxes = std::make_shared<TAnsweringBoxes>();
    TMainForm& Form = CreateForm();
    Form.Project().OpenLastProject();
    Form.show();
    QCoreApplication::processEvents();
    MessageBoxes::Install(Boxes);
    int FileDialogs = 0;
    Form.Project().SetFileDialogHook([&FileDialogs](TProjectController::TFileDialogKind, const QString&, const QString&) {
        ++FileDialogs;
        return QString();
    });
    int ScreenDialogs = 0;
    Form.Insert().SetMonitorDialogHook([&ScreenDialogs](TdlgMonitorSetting&) {
        ++ScreenDialogs;
        return false;
    });
    TLedFactory* Screen = Form.CurrentScreen();
    ASSERT_NE(Screen, nullptr);
    TGprsParameterInfo* Gprs = Screen->MonitorInfo()->CommunicationParameter()->GprsParameterInfo();
    Gprs->SetModemId(QStringLiteral("13800000001"));
    Gprs->SetPassword(QStringLiteral("pw"));
    ASSERT_TRUE(Form.Document().Modified());

    const struct
    {
        const char* Command;
        std::function<void()> Run;
    } Commands[] = {
        {"exit", [&Form] { Form.close(); }},
        {"new", [&Form] { Form.Action(QStringLiteral("ActionNewProject"))->trigger(); }},
        {"open", [&Form] { Form.Action(QStringLiteral("ActionOpenProject"))->trigger(); }},
        {"import", [&Form] { Form.Action(QStringLiteral("ActionImportProject"))->trigger(); }},
        {"reset", [&Form] { Form.Action(QStringLiteral("ActionReset"))->trigger(); }},
    };
    for (const auto& Command : Commands) {
        SCOPED_TRACE(Command.Command);
        Boxes->Shown.clear();
        Boxes->Answers = {idYes, idNo};
        Command.Run();
        QCoreApplication::processEvents();
        EXPECT_TRUE(Form.isVisible());
        ASSERT_EQ(Form.CurrentScreen(), Screen);
        EXPECT_EQ(Gprs->Password(), QStringLiteral("pw"));
        EXPECT_TRUE(Form.Document().Modified());
        EXPECT_EQ(FileDialogs + ScreenDialogs, 0);
        ASSERT_EQ(Boxes->Shown.size(), 2);
        const TMessageBoxRequest& Asked = Boxes->Shown.last();
        EXPECT_EQ(Asked.Buttons, TMessageBoxButtons::YesNo);
        EXPECT_TRUE(Asked.Text.contains(QStringLiteral("13800000001"))) << Asked.Text.toStdString();
    }

    // Yes lets the password go with the window.
    Boxes->Answers = {idYes, idYes};
    Form.close();
    QCoreApplication::processEvents();
    EXPECT_FALSE(Form.isVisible());
}

// A start with two things to tell (the last project is gone, the password
// file is damaged) shows its real boxes one after the other: the notice of
// the password file, raised while the default project opens, waits until the
// box of the missing project is closed instead of opening over it.
TEST_F(MainFormTest, StartNoticesComeOneAfterAnother)
{
    {
        TLedFactoryList Screens;
        Screens.Add(new TLedFactory());
        Screens.GetItem(0)->MonitorInfo()->CommunicationParameter()->GprsParameterInfo()->SetPassword(
            QStringLiteral("pw"));
        TProjectDocument OtherProject;
        TProjectHandler(OtherProject.DataModule()).SaveProject(Screens, DefaultProject());
    }
    const QString Secrets = FFolder.Secrets().FileName();
    WriteBytes(Secrets, "{\"gprs/");
    const QString Missing = FFolder.File(QStringLiteral("Elsewhere/gone.ledprj"));
    ASSERT_TRUE(GSystemConfigHandler()->SetLastProjectFileName(Missing));
    MessageBoxes::Install(std::make_shared<TQtMessageBoxes>());

    // Closes each box shortly after it shows, noting its text and how many
    // boxes were open at once.
    QStringList Shown;
    int MostOpen = 0;
    QTimer Closer;
    QObject::connect(&Closer, &QTimer::timeout, [&] {
        QList<QMessageBox*> Open;
        for (QWidget* Widget : QApplication::topLevelWidgets())
            if (auto* Box = qobject_cast<QMessageBox*>(Widget); Box && Box->isVisible())
                Open.append(Box);
        MostOpen = qMax(MostOpen, int(Open.size()));
        if (QMessageBox* Box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            Shown.append(Box->text());
            Box->accept();
        }
    });
    Closer.start(20);
    TMainForm& Form = CreateForm();
    Form.show();
    // Without a bound of its own: a box that never comes is stopped by
    // CTest's timeout.
    while (Shown.size() < 2)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    Closer.stop();

    ASSERT_EQ(Shown.size(), 2) << Shown.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(Shown[0].contains(QDir::toNativeSeparators(Missing))) << Shown[0].toStdString();
    EXPECT_TRUE(Shown[1].contains(QDir::toNativeSeparators(Secrets + QStringLiteral(".bad")))) << Shown[1].toStdString();
    EXPECT_EQ(MostOpen, 1);
}

// Scan-file pairs that cannot be board types are named at start with their
// reason, in one box: one without its .SCF, one whose .SEF is too short.
TEST_F(MainFormTest, ScanFilePairsLeftOutAreToldAtStart)
{
    const QString Folder = GSystemConfigHandler()->ScanSets().GetScanSetFolder();
    WriteBytes(Folder + QStringLiteral("Half.SEF"), QByteArray(600, '\0'));
    WriteBytes(Folder + QStringLiteral("Short.SCF"), QByteArray(96, '\0'));
    WriteBytes(Folder + QStringLiteral("Short.SEF"), QByteArray(100, '\0'));
    CreateForm();
    ASSERT_EQ(FBoxes->Requests().size(), 1);
    const QString Text = FBoxes->Requests()[0].Text;
    EXPECT_EQ(FBoxes->Requests()[0].Icon, TMessageBoxIcon::Warning);
    for (const QString& Problem : GSystemConfigHandler()->ScanSets().GetScanFileProblems())
        EXPECT_TRUE(Text.contains(Problem)) << Text.toStdString();
    EXPECT_TRUE(Text.contains(QDir::toNativeSeparators(Folder + QStringLiteral("Half.SCF")))) << Text.toStdString();
    EXPECT_TRUE(Text.contains(QDir::toNativeSeparators(Folder + QStringLiteral("Short.SEF")))) << Text.toStdString();
}

// However many scan-file pairs are left out, the box at start names the
// first ten and counts the others; the day's log has them all.
TEST_F(MainFormTest, ManyScanFilePairsLeftOutAreNamedTenAndCounted)
{
    const QString Folder = GSystemConfigHandler()->ScanSets().GetScanSetFolder();
    for (int I = 0; I < 12; ++I)
        WriteBytes(Folder + QStringLiteral("Half%1.SEF").arg(I, 2, 10, QLatin1Char('0')), QByteArray(600, '\0'));
    RemoveDayLogs();
    TLogHandler::Start();
    CreateForm();
    TLogHandler::Stop();
    const QStringList Problems = GSystemConfigHandler()->ScanSets().GetScanFileProblems();
    ASSERT_EQ(Problems.size(), 12);
    ASSERT_EQ(FBoxes->Requests().size(), 1);
    const QString Text = FBoxes->Requests()[0].Text;
    const QStringList Lines = Text.split(QStringLiteral("\r\n"));
    // The heading, ten pairs, how many more.
    ASSERT_EQ(Lines.size(), 12) << Text.toStdString();
    EXPECT_EQ(Lines.mid(1, 10), Problems.mid(0, 10));
    EXPECT_EQ(Lines.last(), GLanguageHandler()->GetTextFmt(QStringLiteral("TMainForm"), QStringLiteral("Messages.ReplaceFilesMore"),
                                                           QStringLiteral("……另有 %d 个文件"), {2}));
    const QString Log = QString::fromUtf8(ReadDayLogs());
    for (const QString& Problem : Problems)
        EXPECT_TRUE(Log.contains(Problem)) << Problem.toStdString();
}

// A save that cannot keep the GPRS passwords of a dozen screens names ten
// modules and counts the others, the day's log naming them all.
TEST_F(MainFormTest, ADozenPasswordsNotKeptAreNamedTenAndCounted)
{
    const QString Secrets = FFolder.Secrets().FileName();
    ASSERT_TRUE(QDir().mkpath(Secrets));
    TSafeFileWriter::SetFailureHook([](TSafeFileWriter::TStep, const QString& ATarget) {
        return ATarget.contains(QStringLiteral(".bad"));
    });
    const auto Unhook = qScopeGuard([] { TSafeFileWriter::SetFailureHook({}); });
    TMainForm& Form = CreateForm();
    Form.Project().OpenLastProject();
    while (Form.Document().Screens().Count() < 12)
        ASSERT_NE(Form.Insert().AddScreen(true, false, false), nullptr);
    QStringList Modules;
    for (int I = 0; I < 12; ++I) {
        TGprsParameterInfo* Gprs =
            Form.Document().Screens().GetItem(I)->MonitorInfo()->CommunicationParameter()->GprsParameterInfo();
        Modules << QStringLiteral("138000000%1").arg(I, 2, 10, QLatin1Char('0'));
        Gprs->SetModemId(Modules.last());
        Gprs->SetPassword(QStringLiteral("pw"));
    }
    RemoveDayLogs();
    FBoxes->ClearRequests();
    TLogHandler::Start();
    EXPECT_TRUE(Form.Project().ActionSaveProjectExecute());
    TLogHandler::Stop();
    ASSERT_EQ(FBoxes->Requests().size(), 1);
    const QString Text = FBoxes->Requests()[0].Text;
    const QStringList Lines = Text.split(QStringLiteral("\r\n"));
    // The heading, ten passwords, how many more.
    ASSERT_EQ(Lines.size(), 12) << Text.toStdString();
    for (int I = 0; I < 10; ++I)
        EXPECT_TRUE(Lines[I + 1].contains(Modules[I])) << Lines[I + 1].toStdString();
    EXPECT_EQ(Lines.last(), GLanguageHandler()->GetTextFmt(QStringLiteral("TMainForm"), QStringLiteral("Messages.ListItemsMore"),
                                                           QStringLiteral("……另有 %d 项"), {2}));
    const QString Log = QString::fromUtf8(ReadDayLogs());
    for (const QString& Module : Modules)
        EXPECT_TRUE(Log.contains(Module)) << Module.toStdString();
}

TEST_F(MainFormTest, FirstShowingOpensTheProjectOnce)
{
    TMainForm& Form = CreateForm();
    Form.show();
    ASSERT_EQ(Form.Document().Screens().Count(), 1);
    Form.hide();
    Form.show();
    EXPECT_EQ(Form.Document().Screens().Count(), 1);
    EXPECT_TRUE(QFileInfo::exists(DefaultProject()));
}

// On a screen of 1024 x 600 the main window shows whole on it, shown as it
// is and restored after it was maximised; on the tests' usual screen it
// keeps its designed 1104 x 673. The small screen is that of a process of
// its own.
TEST_F(MainFormTest, FitsASmallScreen)
{
    const char* const SmallScreen = "LEDSIGN_TEST_SCREEN_SIZE";
    const bool Small = qEnvironmentVariableIsSet(SmallScreen);
    if (!Small)
        FreshProcess::ExpectCasePasses(SmallScreen, QStringLiteral("1024x600"),
                                       QStringLiteral("MainFormTest.FitsASmallScreen"));
    const QRect Free = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_EQ(Free.size(), Small ? QSize(1024, 600) : QSize(1366, 768));
    for (const bool Maximised : {false, true}) {
        SCOPED_TRACE(Maximised ? "restored after it was maximised" : "shown");
        FForm.reset();
        TMainForm& Form = CreateForm();
        if (Maximised) {
            Form.showMaximized();
            QApplication::processEvents();
            Form.showNormal();
        } else {
            Form.show();
        }
        QApplication::processEvents();
        const QRect Frame = Form.frameGeometry();
        if (Small)
            EXPECT_TRUE(Free.contains(Frame)) << Frame.width() << "x" << Frame.height() << " at " << Frame.x() << ","
                                              << Frame.y();
        else
            EXPECT_EQ(Form.size(), QSize(1104, 673));
    }
}

TEST_F(MainFormTest, PostedStatusCodesShowInTheStatusBar)
{
    TMainForm& Form = CreateForm();
    const struct
    {
        int Code;
        QColor Colour;
    } Cases[] = {{4, Qt::blue}, {3, Qt::red}, {12, QColor()}, {7, Qt::blue}, {5, Qt::red}, {0, Qt::black}};
    QString Text;
    QColor Colour;
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Code);
        GStatusRelay()->PostStatus(Case.Code);
        // Posted, not shown at once.
        EXPECT_EQ(Form.StatusPanel()->text(), Text);
        QCoreApplication::processEvents();
        bool Known = false;
        const QString Expected = TStatusRelay::GetStatusText(Case.Code, nullptr, &Known);
        if (Known) {
            Text = Expected;
            Colour = Case.Colour;
        }
        EXPECT_EQ(Form.StatusPanel()->text(), Text);
        EXPECT_EQ(Form.StatusPanel()->palette().color(QPalette::WindowText), Colour);
    }
    EXPECT_TRUE(Text.isEmpty());
}

TEST_F(MainFormTest, TheExceptionHookAppendsBlocksToTheDayFile)
{
    QObject Receiver;
    const QDate Today = QDate::currentDate();
    EXPECT_FALSE(TLedApplication::NotifyGuarded(&Receiver, [] () -> bool { throw ELedException(QStringLiteral("Disk full")); }));
    EXPECT_FALSE(TLedApplication::NotifyGuarded(&Receiver, [] () -> bool { throw std::runtime_error("second"); }));
    EXPECT_TRUE(TLedApplication::NotifyGuarded(&Receiver, [] { return true; }));

    QDateTime Now = QDateTime::currentDateTime();
    if (Now.date() != Today)
        GTEST_SKIP() << "the day changed during the test";
    const QString FileName = FFolder.File(QStringLiteral("logs/") + Today.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".txt"));
    EXPECT_EQ(TErrorLog::FileNameFor(Now), FileName);
    const QStringList Lines = QString::fromUtf8(ReadBytes(FileName)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(Lines.size(), 14);
    const QString Separator(33, QLatin1Char('='));
    EXPECT_EQ(Lines[0], Separator);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Time:\\d\\d:\\d\\d:\\d\\d:\\d\\d\\d$")).match(Lines[1]).hasMatch()) << Lines[1].toStdString();
    EXPECT_EQ(Lines[2], QStringLiteral("ClassName:ELedException"));
    EXPECT_EQ(Lines[3], QStringLiteral("UnitName:QObject"));
    EXPECT_EQ(Lines[4], QStringLiteral("Message:Disk full"));
    EXPECT_EQ(Lines[5], QStringLiteral("ToString:ELedException: Disk full"));
    EXPECT_EQ(Lines[6], Separator);
    EXPECT_EQ(Lines[7], Separator);
    EXPECT_EQ(Lines[9], QStringLiteral("ClassName:std::runtime_error"));
    EXPECT_EQ(Lines[11], QStringLiteral("Message:second"));
    EXPECT_EQ(Lines[13], Separator);

    // Another day writes another file.
    const QDateTime Later(QDate(2031, 2, 3), QTime(4, 5, 6, 7));
    ASSERT_TRUE(TErrorLog::Append(Later, QStringLiteral("EOther"), QString(), QStringLiteral("x")));
    const QString LaterText = QString::fromUtf8(ReadBytes(FFolder.File(QStringLiteral("logs/20310203.txt"))));
    EXPECT_TRUE(LaterText.contains(QStringLiteral("Time:04:05:06:007\r\n")));
    EXPECT_EQ(QString::fromUtf8(ReadBytes(FileName)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts).size(), 14);
}

// An error log whose name holds no regular file (a named pipe, whose
// opening waits for a reader; a link to an endless device; a folder) is set
// aside as ".bad" and the block goes into a new file. In a process of its
// own with a bounded wait: an open that waits fails the test.
TEST_F(MainFormTest, AnErrorLogThatIsNoRegularFileIsSetAside)
{
    if (!qEnvironmentVariableIsSet("LEDSIGN_ERROR_LOG_NOT_REGULAR")) {
        FreshProcess::ExpectCasePasses("LEDSIGN_ERROR_LOG_NOT_REGULAR", QStringLiteral("1"),
                                       QStringLiteral("MainFormTest.AnErrorLogThatIsNoRegularFileIsSetAside"));
        return;
    }
    MemoryCap::Apply();
    const QDateTime At(QDate(2031, 2, 3), QTime(4, 5, 6, 7));
    const QString FileName = TErrorLog::FileNameFor(At);
    const QString Kept = FileName + QStringLiteral(".bad");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(FileName).absolutePath()));
    for (const TOddEntry Entry : {TOddEntry::Pipe, TOddEntry::Device, TOddEntry::Folder}) {
        SCOPED_TRACE(int(Entry));
        QFile::remove(FileName);
        ASSERT_TRUE(MakeOddEntry(Entry, FileName));
        const std::string Kind = EntryKind(FileName);
        EXPECT_TRUE(TErrorLog::Append(At, QStringLiteral("EOther"), QString(), QStringLiteral("x")));
        EXPECT_EQ(EntryKind(Kept), Kind);
        EXPECT_TRUE(QString::fromUtf8(ReadBytes(FileName)).contains(QStringLiteral("Message:x\r\n")));
        QFile::remove(Kept);
        QDir(Kept).removeRecursively();
    }
}

TEST_F(MainFormTest, TheSplashPictureIsWrittenOnlyWhenMissing)
{
    const QString FileName = TFormSplash::PictureFileName();
    QFile::remove(FileName);
    const QPixmap Drawn = TFormSplash::LoadPicture(QStringLiteral("Title"));
    EXPECT_EQ(Drawn.size(), QSize(TFormSplash::PictureWidth, TFormSplash::PictureHeight));
    QImage Written;
    ASSERT_TRUE(Written.load(FileName, "PNG"));
    EXPECT_EQ(Written.size(), Drawn.size());

    const QByteArray Broken("not a png");
    WriteBytes(FileName, Broken);
    EXPECT_EQ(TFormSplash::LoadPicture(QStringLiteral("Title")).size(), Drawn.size());
    EXPECT_EQ(ReadBytes(FileName), Broken);
}

namespace
{

// The shipped language ACode, chosen as a start finds it chosen.
TLanguageHandler* ChooseLanguage(const char* ACode)
{
    TLanguageHandler* Texts = TLanguageHandler::CreateGlobal();
    const QStringList Files = Texts->GetLanguageFiles();
    for (int I = 1; I < Files.size(); ++I)
        if (QFileInfo(Files[I]).fileName().startsWith(QString::fromLatin1(ACode) + QLatin1Char('.')))
            Texts->SelectLanguage(I);
    EXPECT_EQ(Texts->GetLanguageCode(), QString::fromLatin1(ACode));
    return Texts;
}

} // namespace

// The program's own picture names the program in the language it was drawn
// in: a start in another language draws it again, and keeps that one as it
// kept the first. The user's own picture shows in every language.
TEST_F(MainFormTest, TheDrawnSplashPictureFollowsTheLanguage)
{
    const QString FileName = TFormSplash::PictureFileName();
    QFile::remove(FileName);
    QFile::remove(FileName + QStringLiteral(".pixels"));
    const auto Shown = [] {
        return TFormSplash(TFormSplash::ReadPictureAhead()).pixmap().toImage().convertToFormat(QImage::Format_RGB32);
    };
    // The language ACode as a start finds it chosen, and the picture drawn in it.
    const auto StartIn = [](const char* ACode) {
        TLanguageHandler* Texts = ChooseLanguage(ACode);
        return TFormSplash::DrawPicture(Texts->GetFormCaption(QStringLiteral("TMainForm"), QStringLiteral("LED图文编辑软件")))
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    };
    const QImage Chinese = StartIn("zh-CN");
    for (const char* Start : {"drawn", "decoded", "kept pixels"}) {
        SCOPED_TRACE(Start);
        EXPECT_EQ(Shown(), Chinese);
    }
    const QImage English = StartIn("en");
    ASSERT_NE(English, Chinese);
    for (const char* Start : {"drawn again", "decoded", "kept pixels"}) {
        SCOPED_TRACE(Start);
        EXPECT_EQ(Shown(), English);
    }
    EXPECT_TRUE(QFileInfo::exists(FileName + QStringLiteral(".pixels")));

    QImage Own(32, 16, QImage::Format_RGB32);
    Own.fill(Qt::darkCyan);
    ASSERT_TRUE(Own.save(FileName, "PNG"));
    for (const char* Code : {"zh-CN", "en"}) {
        SCOPED_TRACE(Code);
        StartIn(Code);
        EXPECT_EQ(Shown(), Own);
        EXPECT_EQ(Shown(), Own);
    }
}

// The picture read ahead on a worker follows the same rules, and the splash
// stays until the main window is on the screen.
TEST_F(MainFormTest, TheSplashReadAheadShowsUntilTheMainWindowIsOnTheScreen)
{
    const QString FileName = TFormSplash::PictureFileName();
    QFile::remove(FileName);
    {
        TFormSplash Drawn(TFormSplash::ReadPictureAhead());
        EXPECT_EQ(Drawn.pixmap().size(), QSize(TFormSplash::PictureWidth, TFormSplash::PictureHeight));
    }
    QImage Written;
    ASSERT_TRUE(Written.load(FileName, "PNG"));

    // The user's own picture, read ahead.
    QImage Own(32, 16, QImage::Format_RGB32);
    Own.fill(Qt::darkCyan);
    ASSERT_TRUE(Own.save(FileName, "PNG"));
    TFormSplash Splash(TFormSplash::ReadPictureAhead());
    EXPECT_EQ(Splash.pixmap().toImage().convertToFormat(QImage::Format_RGB32), Own);
    Splash.show();
    QWidget Window;
    Window.resize(200, 100);
    Window.show();
    Splash.FinishWhenShown(&Window);
    EXPECT_TRUE(Window.windowHandle()->isExposed());
    EXPECT_FALSE(Splash.isVisible());
}

// The decoded pixels kept beside the picture stand for it while the file
// stays as it was; a changed file or damaged pixels mean the PNG again.
TEST_F(MainFormTest, TheSplashPictureIsReadFromItsKeptPixelsWhileTheFileStaysAsItWas)
{
    const QString FileName = TFormSplash::PictureFileName();
    const QString PixelsName = FileName + QStringLiteral(".pixels");
    QFile::remove(PixelsName);
    const auto Shown = [] {
        return TFormSplash(TFormSplash::ReadPictureAhead()).pixmap().toImage().convertToFormat(QImage::Format_RGB32);
    };
    QImage Own(32, 16, QImage::Format_RGB32);
    Own.fill(Qt::darkCyan);
    ASSERT_TRUE(Own.save(FileName, "PNG"));
    EXPECT_EQ(Shown(), Own);
    const QByteArray Kept = ReadBytes(PixelsName);
    const qsizetype HeaderBytes = Kept.size() - Own.sizeInBytes();
    ASSERT_GT(HeaderBytes, 0);

    // Kept pixels changed by hand show: they are what is read.
    QImage Red(32, 16, QImage::Format_RGB32);
    Red.fill(Qt::red);
    WriteBytes(PixelsName, Kept.left(HeaderBytes) +
                               QByteArray(reinterpret_cast<const char*>(Red.constBits()), Red.sizeInBytes()));
    EXPECT_EQ(Shown(), Red);

    // A splash keeps the pixels it read while the kept file is replaced.
    {
        TFormSplash Showing(TFormSplash::ReadPictureAhead());
        TSafeFileWriter::WriteFile(PixelsName, Kept);
        EXPECT_EQ(Showing.pixmap().toImage().convertToFormat(QImage::Format_RGB32), Red);
    }
    EXPECT_EQ(Shown(), Own);

    // Damaged pixels: the PNG is decoded (and its pixels kept again).
    QByteArray BadMagic = Kept;
    BadMagic[0] = 'X';
    QByteArray HugeWidth = Kept;
    const qint32 Huge = 1 << 20;
    std::memcpy(HugeWidth.data() + 24, &Huge, sizeof Huge);
    QByteArray UnknownFormat = Kept;
    const qint32 Unknown = 999;
    std::memcpy(UnknownFormat.data() + 32, &Unknown, sizeof Unknown);
    for (const QByteArray& Damaged : {Kept.left(HeaderBytes - 1), Kept.left(Kept.size() - 4), BadMagic, HugeWidth,
                                      UnknownFormat, Kept + QByteArray(4, '\0')}) {
        WriteBytes(PixelsName, Damaged);
        EXPECT_EQ(Shown(), Own);
        EXPECT_EQ(ReadBytes(PixelsName), Kept);
    }

    // Another picture in the file: shown, and its pixels kept instead.
    QImage Other(16, 8, QImage::Format_RGB32);
    Other.fill(Qt::darkYellow);
    ASSERT_TRUE(Other.save(FileName, "PNG"));
    EXPECT_EQ(Shown(), Other);
    EXPECT_EQ(ReadBytes(PixelsName).size(), HeaderBytes + Other.sizeInBytes());
    QFile::remove(FileName);
    QFile::remove(PixelsName);
}

// A splash picture or kept pixels that are no regular file (a named pipe,
// whose opening waits for a writer; a link to an endless device) are never
// read: the program's picture shows, and the file is made again. The cases
// run in a process of their own with a bounded wait and a cap on its
// memory: a read that blocks or grows without end fails the test.
TEST_F(MainFormTest, ASplashFileThatIsNoRegularFileIsMadeAgain)
{
    if (!qEnvironmentVariableIsSet("LEDSIGN_SPLASH_NOT_REGULAR")) {
        FreshProcess::ExpectCasePasses("LEDSIGN_SPLASH_NOT_REGULAR", QStringLiteral("1"),
                                       QStringLiteral("MainFormTest.ASplashFileThatIsNoRegularFileIsMadeAgain"));
        return;
    }
    MemoryCap::Apply();
    const QString FileName = TFormSplash::PictureFileName();
    const QString PixelsName = FileName + QStringLiteral(".pixels");
    const QSize Drawn(TFormSplash::PictureWidth, TFormSplash::PictureHeight);
    const struct
    {
        const char* Name;
        bool Pixels; // the kept pixels, else the picture
        TOddEntry Entry;
    } Cases[] = {
        {"the picture, a named pipe", false, TOddEntry::Pipe},
        {"the picture, a link to an endless device", false, TOddEntry::Device},
        {"the kept pixels, a named pipe", true, TOddEntry::Pipe},
        {"the kept pixels, a link to an endless device", true, TOddEntry::Device},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        QFile::remove(FileName);
        QFile::remove(PixelsName);
        // Drawn and written, then decoded and its pixels kept.
        for (int Start = 0; Start < 2; ++Start)
            const TFormSplash Splash{TFormSplash::ReadPictureAhead()};
        ASSERT_TRUE(QFileInfo(PixelsName).isFile());
        const QString Name = Case.Pixels ? PixelsName : FileName;
        ASSERT_TRUE(QFile::remove(Name));
        ASSERT_TRUE(MakeOddEntry(Case.Entry, Name));

        EXPECT_EQ(TFormSplash(TFormSplash::ReadPictureAhead()).pixmap().size(), Drawn);
        EXPECT_TRUE(QFileInfo(Name).isFile()) << EntryKind(Name);
        QImage Written;
        EXPECT_TRUE(Written.load(FileName, "PNG"));
        EXPECT_EQ(Written.size(), Drawn);
    }
    QFile::remove(FileName);
    QFile::remove(PixelsName);
}

// The product picture beside the program ("config/product.png", shown in
// Chinese) shows when it is a picture; a named pipe (whose opening waits for
// a writer) or a link to an endless device is never read and shows nothing.
// In a process of its own as above.
TEST_F(MainFormTest, AProductPictureThatIsNoRegularFileShowsNothing)
{
    if (!qEnvironmentVariableIsSet("LEDSIGN_PRODUCT_NOT_REGULAR")) {
        FreshProcess::ExpectCasePasses("LEDSIGN_PRODUCT_NOT_REGULAR", QStringLiteral("1"),
                                       QStringLiteral("MainFormTest.AProductPictureThatIsNoRegularFileShowsNothing"));
        return;
    }
    MemoryCap::Apply();
    ChooseLanguage("zh-CN");
    const QString FileName = GSystemConfigHandler()->GetProgramConfigFolder() + QStringLiteral("product.png");
    const struct
    {
        const char* Name;
        std::optional<TOddEntry> Entry; // none: a picture
        QSize Shown;
    } Cases[] = {
        {"a picture", std::nullopt, QSize(24, 12)},
        {"a named pipe", TOddEntry::Pipe, QSize(0, 0)},
        {"a link to an endless device", TOddEntry::Device, QSize(0, 0)},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        QFile::remove(FileName);
        if (Case.Entry) {
            ASSERT_TRUE(MakeOddEntry(*Case.Entry, FileName));
        } else {
            QImage Picture(24, 12, QImage::Format_RGB32);
            Picture.fill(Qt::red);
            ASSERT_TRUE(Picture.save(FileName, "PNG"));
        }
        CreateForm();
        EXPECT_EQ(FForm->ImageProductInfo()->pixmap().size(), Case.Shown);
        FForm.reset();
    }
    QFile::remove(FileName);
}

// A settings file that is no regular file (a named pipe, a link to an
// endless device) is set aside at start and told as a damaged one is, in a
// process of its own as above.
TEST_F(MainFormTest, ASettingsFileThatIsNoRegularFileIsSetAsideAndTold)
{
    if (!qEnvironmentVariableIsSet("LEDSIGN_CONFIGS_NOT_REGULAR")) {
        FreshProcess::ExpectCasePasses("LEDSIGN_CONFIGS_NOT_REGULAR", QStringLiteral("1"),
                                       QStringLiteral("MainFormTest.ASettingsFileThatIsNoRegularFileIsSetAsideAndTold"));
        return;
    }
    MemoryCap::Apply();
    const QString FileName = GSystemConfigHandler()->GetConfigFileName();
    const QString Copy = FileName + QStringLiteral(".bad");
    for (const TOddEntry Entry : {TOddEntry::Pipe, TOddEntry::Device}) {
        SCOPED_TRACE(Entry == TOddEntry::Pipe ? "a named pipe" : "a link to an endless device");
        QFile::remove(FileName);
        QFile::remove(Copy);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(FileName).absolutePath()));
        ASSERT_TRUE(MakeOddEntry(Entry, FileName));
        const std::string Kind = EntryKind(FileName);
        FBoxes->ClearRequests();
        CreateForm();
        ASSERT_EQ(FBoxes->Requests().size(), 1);
        EXPECT_EQ(FBoxes->Requests()[0].Text, TSystemConfigHandler::DamagedFileNotice(Copy));
        EXPECT_EQ(EntryKind(Copy), Kind);
        EXPECT_TRUE(QFileInfo(FileName).isFile());
        FForm.reset();
    }
}

} // namespace

namespace
{

// A project of two screens: "甲" 512 x 64 with one program holding a text
// and a clock region, "乙" 128 x 32 with two programs, the second holding a
// text region. Saved to AFileName; the database is closed afterwards.
void WriteTwoScreenProject(const QString& AFileName)
{
    TLedFactoryList Screens;
    const auto AddScreen = [&Screens](const QString& AName, int AWidth, int AHeight) {
        auto* Screen = new TLedFactory();
        Screen->MonitorInfo()->SetName(AName);
        Screen->MonitorInfo()->SetWidth(AWidth);
        Screen->MonitorInfo()->SetHeight(AHeight);
        Screen->MonitorInfo()->ControlCardInfo()->SetModel(QStringLiteral("M4S"));
        Screens.Add(Screen);
        return Screen;
    };
    const auto AddProgram = [](TLedFactory* AScreen, const QString& AName, QList<TRegionType> ARegions) {
        auto* Program = new TProgramInfo(nullptr, AScreen->MonitorInfo()->Width(), AScreen->MonitorInfo()->Height());
        Program->SetName(AName);
        Program->SetScreen(AScreen->MonitorInfo());
        AScreen->Programs()->Add(Program);
        for (const TRegionType Type : ARegions) {
            TRegionBaseInfo Base;
            Base.SetX(Program->Regions()->Count() * 20);
            Base.SetY(0);
            Base.SetWidth(16);
            Base.SetHeight(16);
            Base.SetName(QStringLiteral("区域%1").arg(Program->Regions()->Count() + 1));
            std::unique_ptr<TRegionInfo> Region = TProgramInfo::CreateRegion(
                Type, nullptr, AScreen->MonitorInfo()->Width(), AScreen->MonitorInfo()->Height(), &Base);
            Region->SetScreen(AScreen->MonitorInfo());
            Program->Regions()->Add(Region.release());
        }
    };
    AddProgram(AddScreen(QStringLiteral("甲"), 512, 64), QStringLiteral("节目1"), {TRegionType::Text, TRegionType::Clock});
    TLedFactory* Second = AddScreen(QStringLiteral("乙"), 128, 32);
    AddProgram(Second, QStringLiteral("节目1"), {});
    AddProgram(Second, QStringLiteral("节目2"), {TRegionType::Text});
    TProjectDocument OtherProject;
    TProjectHandler(OtherProject.DataModule()).SaveProject(Screens, AFileName);
}

} // namespace

TEST_F(MainFormTest, TheDefaultProjectOpensInTheSqlcipherShellWithTheConfiguredKey)
{
    QFile::remove(DefaultProject());
    TMainForm& Form = CreateForm();
    Form.Project().OpenLastProject();
    FForm.reset();

    const QString Shell = QStringLiteral("/usr/bin/sqlcipher");
    if (!QFileInfo(Shell).isExecutable())
        GTEST_SKIP() << "no sqlcipher shell";
    const auto Run = [&](const QString& AScript, QString& AOutput) {
        QProcess Process;
        Process.start(Shell, {DefaultProject(), AScript});
        // No bound of its own: a shell that hangs is stopped by CTest's timeout.
        if (!Process.waitForFinished(-1))
            return -1;
        AOutput = QString::fromUtf8(Process.readAllStandardOutput() + Process.readAllStandardError()).trimmed();
        return Process.exitCode();
    };
    QString Output;
    const QString Key = GSystemConfigHandler()->GetProjectKey();
    EXPECT_EQ(Run(QStringLiteral("PRAGMA key='%1'; select count(*) from ScreenInfo;").arg(Key), Output), 0);
    EXPECT_EQ(Output, QStringLiteral("1"));
    EXPECT_NE(Run(QStringLiteral("select count(*) from ScreenInfo;"), Output), 0);
}

// Closing asks only with changes: Cancel keeps the window and the change, No
// closes without saving, Yes saves first.
TEST_F(MainFormTest, ClosingAsksToSaveTheChanges)
{
    const struct
    {
        const char* Name;
        bool Change;
        int Answer;
        bool Closes;
        bool Asked;
        QString SavedName;
    } Cases[] = {
        {"unchanged", false, idCancel, true, false, QStringLiteral("甲")},
        {"cancel", true, idCancel, false, true, QStringLiteral("甲")},
        {"no", true, idNo, true, true, QStringLiteral("甲")},
        {"yes", true, idYes, true, true, QStringLiteral("新名")},
    };
    const QString Mine = FFolder.File(QStringLiteral("Mine/two.ledprj"));
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        WriteTwoScreenProject(Mine);
        ASSERT_TRUE(GSystemConfigHandler()->SetLastProjectFileName(Mine));
        TMainForm& Form = CreateForm();
        Form.show();
        ASSERT_EQ(Form.Document().Screens().Count(), 2);
        ASSERT_FALSE(Form.Document().Modified());
        if (Case.Change) {
            ASSERT_TRUE(Form.ProjectTree()->RenameNode(Form.ProjectTree()->topLevelItem(0), QStringLiteral("新名")));
            ASSERT_TRUE(Form.Document().Modified());
        }
        FBoxes->ClearRequests();
        FBoxes->SetAnswer(Case.Answer);
        EXPECT_EQ(Form.close(), Case.Closes);
        EXPECT_EQ(FBoxes->Requests().size(), Case.Asked ? 1 : 0);
        if (Case.Asked) {
            EXPECT_EQ(FBoxes->Requests()[0].Text,
                      GLanguageHandler()->GetMessage(QStringLiteral("Comm.ProjectChangedPrompt"),
                                                     QStringLiteral("工程内容也改变，保存吗？")));
        }
        EXPECT_EQ(Form.isVisible(), !Case.Closes);
        EXPECT_EQ(Form.Document().Modified(), !Case.Closes);
        FForm.reset();
        FBoxes->SetAnswer(std::nullopt);

        TLedFactoryList Saved;
        TProjectDocument OtherProject;
        TProjectHandler(OtherProject.DataModule()).OpenProject(Saved, Mine);
        ASSERT_EQ(Saved.Count(), 2);
        EXPECT_EQ(Saved.GetItem(0)->MonitorInfo()->Name(), Case.SavedName);
    }
}

// The tree drives the canvas: the selected node's screen is attached with
// its program, the screen information and the title follow, deleting a
// screen lets the canvas go of it, and a click on a region control selects
// the region's node.
TEST_F(MainFormTest, TheProjectTreeDrivesTheCanvas)
{
    const QString Mine = FFolder.File(QStringLiteral("Mine/two.ledprj"));
    WriteTwoScreenProject(Mine);
    ASSERT_TRUE(GSystemConfigHandler()->SetLastProjectFileName(Mine));
    TMainForm& Form = CreateForm();
    Form.show();
    TProjectTree* Tree = Form.ProjectTree();
    TFrameMonitor* Canvas = Form.FrameMonitor();
    ASSERT_EQ(Tree->topLevelItemCount(), 2);
    TLedFactory* First = Form.Document().Screens().GetItem(0);
    TLedFactory* Second = Form.Document().Screens().GetItem(1);

    // Opening selects the first region of the first program.
    EXPECT_EQ(Tree->currentItem(), Tree->topLevelItem(0)->child(0)->child(0));
    EXPECT_EQ(Canvas->LedFactory(), First);
    EXPECT_EQ(Canvas->ShownProgram(), 0);
    EXPECT_TRUE(First->Programs()->GetItem(0)->Regions()->GetItem(0)->IsSelected());

    // A program of a screen not on the canvas: that screen and program show.
    Tree->setCurrentItem(Tree->topLevelItem(1)->child(1));
    EXPECT_EQ(Canvas->LedFactory(), Second);
    EXPECT_EQ(Canvas->ShownProgram(), 1);
    EXPECT_EQ(Form.CurrentScreen(), Second);
    EXPECT_EQ(Canvas->PanelProgramMonitor()->size(), QSize(128, 32) * Canvas->Zoom());
    EXPECT_TRUE(Form.windowTitle().contains(QStringLiteral("乙")));
    EXPECT_EQ(Form.findChild<QLabel*>(QStringLiteral("txtMonitorWidth"))->text(), QStringLiteral("128"));
    EXPECT_EQ(Form.findChild<QLabel*>(QStringLiteral("txtCardModel"))->text(), QStringLiteral("M4S"));
    // The mouse over a value makes it selectable, to copy it.
    QLabel* CardModel = Form.findChild<QLabel*>(QStringLiteral("txtCardModel"));
    QEnterEvent Enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QCoreApplication::sendEvent(CardModel, &Enter);
    CardModel->setSelection(0, 3);
    EXPECT_EQ(CardModel->selectedText(), QStringLiteral("M4S"));
    // The title, the screen information and the tree follow changes made
    // elsewhere to the current screen.
    Second->MonitorInfo()->SetName(QStringLiteral("丙"));
    Second->MonitorInfo()->SetWidth(160);
    EXPECT_TRUE(Form.windowTitle().contains(QStringLiteral("丙")));
    EXPECT_EQ(Tree->topLevelItem(1)->text(0), QStringLiteral("丙"));
    EXPECT_EQ(Form.findChild<QLabel*>(QStringLiteral("txtMonitorWidth"))->text(), QStringLiteral("160"));

    // Back on the first screen, a click on the clock's control selects its
    // node and only that region.
    Tree->setCurrentItem(Tree->topLevelItem(0)->child(0));
    ASSERT_EQ(Canvas->LedFactory(), First);
    TRegionInfo* Clock = First->Programs()->GetItem(0)->Regions()->GetItem(1);
    auto* Control = dynamic_cast<QWidget*>(Clock->RegionImage());
    ASSERT_NE(Control, nullptr);
    const QPointF Inside(2, 2);
    QMouseEvent Press(QEvent::MouseButtonPress, Inside, Control->mapToGlobal(Inside), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(Control, &Press);
    QMouseEvent Release(QEvent::MouseButtonRelease, Inside, Control->mapToGlobal(Inside), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(Control, &Release);
    EXPECT_EQ(Tree->currentItem(), Tree->topLevelItem(0)->child(0)->child(1));
    EXPECT_TRUE(Clock->IsSelected());
    EXPECT_FALSE(First->Programs()->GetItem(0)->Regions()->GetItem(0)->IsSelected());

    // Deleting the screen on the canvas detaches it; the project is changed.
    FBoxes->SetAnswer(idYes);
    ASSERT_TRUE(Tree->DeleteNode(Tree->topLevelItem(0)));
    EXPECT_NE(Canvas->LedFactory(), First);
    EXPECT_EQ(Form.Document().Screens().Count(), 1);
    EXPECT_TRUE(Form.Document().Modified());
    Tree->setCurrentItem(Tree->topLevelItem(0));
    EXPECT_EQ(Canvas->LedFactory(), Form.Document().Screens().GetItem(0));
    EXPECT_EQ(Form.CurrentScreen(), Form.Document().Screens().GetItem(0));
    FBoxes->SetAnswer(std::nullopt);
}

TEST_F(MainFormTest, TheLeftPanelSwitchesBetweenProjectAndPictureLibrary)
{
    TMainForm& Form = CreateForm();
    Form.show();
    QTreeWidget* Pictures = Form.PictureTree();
    EXPECT_TRUE(Pictures->isHidden());
    Form.btnPicturesClick();
    EXPECT_FALSE(Pictures->isHidden());
    EXPECT_TRUE(Form.ProjectTree()->isHidden());
    // Ten categories below two groups; their names make valid picture names.
    int Categories = 0;
    for (int Top = 0; Top < Pictures->topLevelItemCount(); ++Top)
        for (int Child = 0; Child < Pictures->topLevelItem(Top)->childCount(); ++Child) {
            ++Categories;
            EXPECT_FALSE(Pictures->topLevelItem(Top)->child(Child)->text(0).contains(QLatin1Char('_')));
        }
    EXPECT_EQ(Categories, 10);
    Form.btnProgramListClick();
    EXPECT_TRUE(Pictures->isHidden());
    EXPECT_FALSE(Form.ProjectTree()->isHidden());
}

// A close during a preview goes through the preview switch (F9) and the
// window's own close: the preview stops before the question, and a close the
// user cancels gives the window back as the switch would have, with "Preview"
// as the switch's caption again.
TEST_F(MainFormTest, ClosingStopsAPreviewBeforeAskingAndACancelGivesTheWindowBack)
{
    const QString Mine = FFolder.File(QStringLiteral("Mine/two.ledprj"));
    WriteTwoScreenProject(Mine);
    ASSERT_TRUE(GSystemConfigHandler()->SetLastProjectFileName(Mine));
    TMainForm& Form = CreateForm();
    Form.show();
    Form.ProjectTree()->setCurrentItem(Form.ProjectTree()->topLevelItem(0));
    TLedFactory* Screen = Form.CurrentScreen();
    ASSERT_NE(Screen, nullptr);
    // A text region of a new program: the option panel shows below the canvas.
    Form.Insert().ActionAddProgramExecute();
    Form.Insert().ActionAddRegionExecute(int(TRegionType::Text));
    ASSERT_TRUE(Form.RegionOptions()->isVisible());
    ASSERT_TRUE(Form.Document().Modified());
    QAction* Preview = Form.Action(QStringLiteral("ActionPreview"));
    const QString Start = Preview->text();

    Preview->trigger();
    ASSERT_TRUE(Form.IsBusy());
    ASSERT_FALSE(Form.menuBar()->isEnabled());
    ASSERT_NE(Preview->text(), Start);
    // While it previews, saving does nothing.
    EXPECT_FALSE(Form.Project().ActionSaveProjectExecute());

    FBoxes->ClearRequests();
    FBoxes->SetAnswer(idCancel);
    EXPECT_FALSE(Form.close());
    EXPECT_FALSE(Screen->Previewing());
    EXPECT_EQ(FBoxes->Requests().size(), 1);
    EXPECT_TRUE(Form.Document().Modified());
    EXPECT_TRUE(Form.isVisible());
    // The menus, the tree, the option panel and the commands take input again.
    EXPECT_TRUE(Form.menuBar()->isEnabled());
    EXPECT_TRUE(Form.ProjectTree()->isEnabled());
    EXPECT_TRUE(Form.RegionOptions()->isEnabled());
    EXPECT_TRUE(Form.FrameMonitor()->PanelProgramMonitor()->isEnabled());
    for (const char* Name : {"ActionAddText", "ActionSaveProject", "ActionNetworkSetting", "ToolButtonZoomOut"})
        EXPECT_TRUE(Form.Action(QString::fromLatin1(Name))->isEnabled()) << Name;
    // The switch starts a preview again, and stops it.
    EXPECT_EQ(Preview->text(), Start);
    Preview->trigger();
    EXPECT_TRUE(Screen->Previewing());
    Preview->trigger();
    EXPECT_FALSE(Screen->Previewing());
    EXPECT_TRUE(Form.menuBar()->isEnabled());
    FBoxes->SetAnswer(std::nullopt);
}
