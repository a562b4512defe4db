// The main window's colony dialogs when their files cannot be read or
// written: the user is told; the settings and the login stay open, the
// colony window may be left without its changes.
#include "card/cardpeer.h"
#include "card/sentfiles.h"
#include "common/core/messageboxes.h"
#include "common/core/recordingmessageboxes.h"
#include "common/files/safefilewriter.h"
#include "model/colony/colonycardinfo.h"
#include "model/colony/colonyconfigfiles.h"
#include "model/colony/gprscolonycardgroupsinfo.h"
#include "model/colony/gprscolonysettingsinfo.h"
#include "model/screen/cardmodelinfohandler.h"
#include "model/project/projectdocument.h"
#include "model/project/projecthandler.h"
#include "model/screen/ledfactorylist.h"
#include "model/storage/openfilewatch.h"
#include "model/storage/projectdatabase.h"
#include "common/text/languagehandler.h"
#include "support/picturefixtures.h"
#include "support/tempappfolder.h"
#include "ui/colony/answernextdialog.h"
#include "support/unprivilegedfiles.h"
#include "ui/cardmodelsetup.h"
#include "ui/colony/colonycontroller.h"
#include "ui/colony/dlgcolonysend.h"
#include "ui/colony/dlgcolonyverify.h"
#include "ui/colony/dlggprscolony.h"
#include "ui/colony/dlggprscolonysetting.h"
#include "ui/mainwindow/insertcontroller.h"
#include "ui/mainwindow/mainform.h"
#include "ui/mainwindow/outputcontroller.h"
#include "ui/mainwindow/projectcontroller.h"
#include "ui/pictureproject.h"
#include "ui/options/frameoptionchar.h"
#include "ui/options/regionoptionpanel.h"
#include "ui/send/dlgsend.h"
#include "card/protocol/protocolhelper.h"
#include "model/screen/communicationparameter.h"
#include "model/screen/ledfactory.h"
#include "model/screen/monitorinfo.h"
#include "model/screen/networkparameterinfo.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QtEndian>
#include <functional>
#include <map>
#include <gtest/gtest.h>

namespace {

// The text of a message up to its placeholder, in the language in use.
QString TextBefore(const char* ASection, const char* AKey, const char* ADefault)
{
    const QString Section = QString::fromLatin1(ASection);
    const QString Key = QString::fromLatin1(AKey);
    const QString Text = Section == QLatin1String("Messages")
                             ? GLanguageHandler()->GetMessage(Key, QString::fromUtf8(ADefault))
                             : GLanguageHandler()->GetText(Section, Key, QString::fromUtf8(ADefault));
    return Text.left(Text.indexOf(QStringLiteral("%s")));
}

class ColonyControllerTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        MessageBoxes::Install(FBoxes);
        TCardModelSetup::Write({TCardModelSetup::Model("M4S")});
        FSavedSettings = *GetGprsColonySettings();
        FForm = std::make_unique<TMainForm>();
        ASSERT_TRUE(FForm->FormCreate());
        // Writes into the configuration folder fail while FConfigReadOnly is set.
        TSafeFileWriter::SetFailureHook([this](TSafeFileWriter::TStep AStep, const QString& ATarget) {
            return FConfigReadOnly && AStep == TSafeFileWriter::TStep::Write &&
                   ATarget.startsWith(FFolder.File(QStringLiteral("config/")));
        });
    }

    void TearDown() override
    {
        TSafeFileWriter::SetFailureHook({});
        FForm.reset();
        *GetGprsColonySettings() = FSavedSettings;
        GColonyConfigFiles()->ColonyClient() = {};
        TCardModelInfoHandler::SetGlobal(nullptr);
        TLanguageHandler::SetGlobal(nullptr);
        MessageBoxes::Install(nullptr);
    }

    QByteArray ConfigFile(const char* AName) const
    {
        QFile File(FFolder.File(QStringLiteral("config/") + QString::fromLatin1(AName)));
        return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
    }

    // What the user is told while the group window (its dialog runner set)
    // is open.
    QStringList GroupSendTells()
    {
        FBoxes->ClearRequests();
        FForm->Colony().ActionGprsColonySendExecute();
        QStringList Told;
        for (const TMessageBoxRequest& Request : FBoxes->Requests())
            Told << Request.Text;
        return Told;
    }

    // Closes AWindow, whose changes cannot be saved: it asks whether to
    // leave without them (the questions recorded afresh); No keeps it open
    // with them, Yes closes it. AClosed counts its closes.
    void CloseAnsweringNoThenYes(TDlgGprsColony& AWindow, const int& AClosed)
    {
        FBoxes->ClearRequests();
        FBoxes->SetAnswer(idNo);
        AWindow.reject();
        EXPECT_EQ(AClosed, 0);
        EXPECT_TRUE(AWindow.Modified());
        FBoxes->SetAnswer(idYes);
        AWindow.reject();
        EXPECT_EQ(AClosed, 1);
    }

    TTempAppFolder FFolder{true};
    std::shared_ptr<TRecordingMessageBoxes> FBoxes = std::make_shared<TRecordingMessageBoxes>();
    GprsColonySettingsInfo FSavedSettings;
    std::unique_ptr<TMainForm> FForm;
    bool FConfigReadOnly = false;
};

// Adds the group AName in the colony window, answering its name dialog.
void AddGroup(TDlgGprsColony& AWindow, const QString& AName)
{
    AnswerNextDialog([AName](QWidget* AInput) {
        auto* Input = qobject_cast<QInputDialog*>(AInput);
        ASSERT_NE(Input, nullptr);
        Input->setTextValue(AName);
        Input->accept();
    });
    AWindow.btnAddGroupClick();
}

} // namespace

TEST_F(ColonyControllerTest, SettingsThatCannotBeSavedKeepTheDialogOpen)
{
    const QString OldIp = GetGprsColonySettings()->Ip;
    FForm->Colony().SetDialogRunner([&](QDialog& ADialog) {
        auto& Dialog = dynamic_cast<TDlgGprsColonySetting&>(ADialog);
        Dialog.edtGprsServerIp()->setText(QStringLiteral("10.0.0.9"));
        FConfigReadOnly = true;
        Dialog.accept();
        EXPECT_NE(Dialog.result(), QDialog::Accepted);
        EXPECT_EQ(GetGprsColonySettings()->Ip, OldIp);
        EXPECT_EQ(FBoxes->Requests().size(), 1u);
        if (!FBoxes->Requests().isEmpty()) {
            EXPECT_TRUE(FBoxes->Requests()[0].Text.startsWith(
                TextBefore("TDlgGprsColonySetting", "Messages.SaveSettingsFail", "保存GPRS集群配置失败：%s")))
                << FBoxes->Requests()[0].Text.toStdString();
        }
        FConfigReadOnly = false;
        Dialog.accept();
        return Dialog.result();
    });
    FForm->Colony().ActionGprsColonySettingExecute();
    EXPECT_EQ(GetGprsColonySettings()->Ip, QStringLiteral("10.0.0.9"));
    EXPECT_TRUE(ConfigFile("gcsettings.xml").contains("<Ip>10.0.0.9</Ip>"));
}

TEST_F(ColonyControllerTest, ALoginThatCannotBeStoredKeepsTheDialogOpen)
{
    UdpCardPeer Server([](const CardFrames::TRequest& R) -> std::vector<TPeerAnswer> {
        return {{CardFrames::Reply(R.Code + 5000, "R0,")}};
    });
    // Runs the login against the server and waits for its answer.
    const auto Login = [](TDlgColonyVerify& ADialog) {
        QEventLoop Loop;
        QObject::connect(&ADialog, &TCardDialog::WorkerReported, &Loop, &QEventLoop::quit);
        ADialog.Login();
        if (ADialog.WorkerRunning())
            Loop.exec();
    };
    int CardLists = 0;
    FForm->Colony().SetDialogRunner([&](QDialog& ADialog) {
        if (dynamic_cast<TDlgColonySend*>(&ADialog)) {
            ++CardLists;
            return int(QDialog::Rejected);
        }
        auto& Dialog = dynamic_cast<TDlgColonyVerify&>(ADialog);
        ColonyClientInfo Client;
        Client.Ip = QStringLiteral("127.0.0.1");
        Client.Port = Server.Port();
        // Longer than CTest's timeout per try: only the server's answer ends the login.
        Client.TimeoutSeconds = 600;
        Dialog.SetClient(Client);
        Dialog.edtPassword()->setText(QStringLiteral("pw-274"));

        FConfigReadOnly = true;
        Login(Dialog);
        EXPECT_NE(Dialog.result(), QDialog::Accepted);
        EXPECT_TRUE(Dialog.btnOK()->isEnabled());
        EXPECT_NE(GColonyConfigFiles()->ColonyClient().Port, Server.Port());
        EXPECT_EQ(FBoxes->Requests().size(), 1u);
        if (!FBoxes->Requests().isEmpty()) {
            EXPECT_TRUE(FBoxes->Requests()[0].Text.startsWith(
                TextBefore("Messages", "Comm.SaveColonyClientFail", "保存登录信息失败：%s")))
                << FBoxes->Requests()[0].Text.toStdString();
        }

        FConfigReadOnly = false;
        Login(Dialog);
        return Dialog.result();
    });
    FForm->Colony().ActionColonySendExecute();
    EXPECT_EQ(Server.Count(), 2);
    EXPECT_EQ(CardLists, 1);
    EXPECT_EQ(GColonyConfigFiles()->ColonyClient().Port, Server.Port());
    EXPECT_TRUE(ConfigFile("configs.xml").contains(QByteArray("<Port>") + QByteArray::number(Server.Port())));
    EXPECT_EQ(FFolder.Secrets().Read(QStringLiteral("colony/client-password")), QStringLiteral("pw-274"));
}

// A group file found damaged, or a folder, when the colony window opens
// while the program runs is told as at start, before the window shows.
TEST_F(ColonyControllerTest, AGroupFileFoundUnreadableWhenTheWindowOpensIsTold)
{
    const QString GroupFile = FFolder.File(QStringLiteral("config/gprsgroups.xml"));
    const struct
    {
        const char* Name;
        bool Folder;
        QString Named; // the path the box names
    } Cases[] = {
        {"damaged", false, GroupFile + QStringLiteral(".bad")},
        {"a folder", true, GroupFile},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        QFile::remove(GroupFile);
        if (Case.Folder) {
            ASSERT_TRUE(QDir().mkpath(GroupFile));
        } else {
            QFile File(GroupFile);
            ASSERT_TRUE(File.open(QIODevice::WriteOnly));
            File.write("<GprsGroups><ColonyCardInfos><unclosed");
        }
        FBoxes->ClearRequests();
        QStringList TextsBeforeTheWindow;
        FForm->Colony().SetDialogRunner([&](QDialog& ADialog) {
            for (const TMessageBoxRequest& Request : FBoxes->Requests())
                TextsBeforeTheWindow << Request.Text;
            return int(QDialog::Rejected);
        });
        FForm->Colony().ActionGprsColonySendExecute();
        ASSERT_EQ(TextsBeforeTheWindow.size(), 1) << TextsBeforeTheWindow.join(u'|').toStdString();
        EXPECT_TRUE(TextsBeforeTheWindow[0].contains(QDir::toNativeSeparators(Case.Named)))
            << TextsBeforeTheWindow[0].toStdString();
        EXPECT_EQ(FBoxes->Requests().size(), 1);
        QDir(GroupFile).removeRecursively();
    }
}

// The colony window whose group file cannot be written (a folder in its
// place, or a configuration folder the user may not write) tells the failure
// and asks whether to leave without its changes: No keeps it open with them,
// Yes closes it and writes nothing.
TEST_F(ColonyControllerTest, TheColonyWindowCanBeLeftWhenItsGroupFileCannotBeWritten)
{
    using P = QFileDevice;
    const P::Permissions Everyone = P::ReadOwner | P::WriteOwner | P::ExeOwner | P::ReadGroup | P::WriteGroup |
                                    P::ExeGroup | P::ReadOther | P::WriteOther | P::ExeOther;
    const P::Permissions ReadOnly = P::ReadOwner | P::ExeOwner | P::ReadGroup | P::ExeGroup | P::ReadOther | P::ExeOther;
    const QString ConfigFolder = FFolder.File(QStringLiteral("config"));
    const QString GroupFile = ConfigFolder + QStringLiteral("/gprsgroups.xml");
    // Others may pass through the temporary folder.
    QFile::setPermissions(FFolder.Path(), P::ReadOwner | P::WriteOwner | P::ExeOwner | P::ExeGroup | P::ExeOther);
    QFile::setPermissions(ConfigFolder, Everyone);
    for (const bool ReadOnlyFolder : {false, true}) {
        SCOPED_TRACE(ReadOnlyFolder ? "a read-only folder" : "a folder in the file's place");
        if (!ReadOnlyFolder) {
            ASSERT_TRUE(QDir().mkpath(GroupFile));
        }
        const QStringList Before = QDir(ConfigFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        FForm->Colony().SetDialogRunner([&](QDialog& ADialog) {
            auto& Window = dynamic_cast<TDlgGprsColony&>(ADialog);
            int Closed = 0;
            QObject::connect(&Window, &QDialog::finished, [&Closed] { ++Closed; });
            AddGroup(Window, QStringLiteral("Line 3"));
            EXPECT_TRUE(Window.Modified());
            if (ReadOnlyFolder)
                QFile::setPermissions(ConfigFolder, ReadOnly);
            {
                TUnprivilegedFiles Ordinary;
                CloseAnsweringNoThenYes(Window, Closed);
            }
            QFile::setPermissions(ConfigFolder, Everyone);
            const QList<TMessageBoxRequest> Asked = FBoxes->Requests();
            EXPECT_EQ(Asked.size(), 2);
            for (const TMessageBoxRequest& Request : Asked) {
                EXPECT_EQ(Request.Buttons, TMessageBoxButtons::YesNo);
                EXPECT_TRUE(Request.Text.startsWith(
                    TextBefore("TDlgGprsColony", "Messages.SaveGroupsFail", "保存终端和群组失败：%s")))
                    << Request.Text.toStdString();
            }
            return Window.result();
        });
        FBoxes->ClearRequests();
        FForm->Colony().ActionGprsColonySendExecute();
        FBoxes->SetAnswer(std::nullopt);
        EXPECT_EQ(QDir(ConfigFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), Before);
        EXPECT_EQ(QFileInfo(GroupFile).isDir(), !ReadOnlyFolder);
        QDir(GroupFile).removeRecursively();
    }
}

// Another copy of the program on the same configuration folder writes the
// group file while the colony window is open, and the settings file after
// this copy read it: each save of this copy is refused with the reason,
// naming the file. The colony window asks whether to leave without its
// changes (No keeps it open with them), the settings dialog stays open, and
// the files keep the other copy's work.
TEST_F(ColonyControllerTest, AColonyFileAnotherCopyWroteIsNotWrittenOver)
{
    TColonyConfigFiles* Files = GColonyConfigFiles();
    GprsColonySettingsInfo OtherSettings;
    TColonyConfigFiles OtherCopy(FFolder.File(QStringLiteral("config")), &FFolder.Secrets(), &OtherSettings);
    const auto Refusal = [](const QString& AFileName) {
        return GLanguageHandler()->GetMessageFmt(
            QStringLiteral("Comm.ColonyFileChanged"),
            QStringLiteral("另一个程序在本程序读取或上次保存文件 %s 之后修改了它，保存会覆盖这些修改，因此没有保存。"),
            {QDir::toNativeSeparators(AFileName)});
    };

    // The group file.
    FForm->Colony().SetDialogRunner([&](QDialog& ADialog) {
        auto& Window = dynamic_cast<TDlgGprsColony&>(ADialog);
        int Closed = 0;
        QObject::connect(&Window, &QDialog::finished, [&Closed] { ++Closed; });
        AddGroup(Window, QStringLiteral("Line 3"));
        EXPECT_TRUE(Window.Modified());
        // The other copy adds a terminal and saves.
        TGprsColonyCardGroupsInfo Theirs;
        OtherCopy.LoadColonyCardGroups(Theirs);
        auto Card = std::make_unique<TColonyCardInfo>();
        Card->Id = QStringLiteral(".21");
        Theirs.AddCard(std::move(Card));
        EXPECT_TRUE(OtherCopy.SaveColonyCardGroups(Theirs));
        const QByteArray Written = ConfigFile("gprsgroups.xml");
        CloseAnsweringNoThenYes(Window, Closed);
        EXPECT_TRUE(ConfigFile("gprsgroups.xml") == Written);
        const QList<TMessageBoxRequest> Asked = FBoxes->Requests();
        EXPECT_EQ(Asked.size(), 2);
        for (const TMessageBoxRequest& Request : Asked) {
            EXPECT_TRUE(Request.Text.startsWith(
                TextBefore("TDlgGprsColony", "Messages.SaveGroupsFail", "保存终端和群组失败：%s") +
                Refusal(Files->GroupsFileName())))
                << Request.Text.toStdString();
        }
        return Window.result();
    });
    FBoxes->ClearRequests();
    FForm->Colony().ActionGprsColonySendExecute();
    FBoxes->SetAnswer(std::nullopt);
    EXPECT_TRUE(ConfigFile("gprsgroups.xml").contains("<Id>.21</Id>"));

    // The settings file, read at the start.
    OtherCopy.LoadGprsColonySettings(OtherSettings);
    OtherSettings.Ip = QStringLiteral("10.0.0.5");
    ASSERT_TRUE(OtherCopy.SaveGprsColonySettings(OtherSettings));
    FForm->Colony().SetDialogRunner([&](QDialog& ADialog) {
        auto& Dialog = dynamic_cast<TDlgGprsColonySetting&>(ADialog);
        Dialog.edtGprsServerIp()->setText(QStringLiteral("10.0.0.9"));
        FBoxes->ClearRequests();
        Dialog.accept();
        EXPECT_NE(Dialog.result(), QDialog::Accepted);
        EXPECT_EQ(FBoxes->Requests().size(), 1u);
        if (!FBoxes->Requests().isEmpty()) {
            EXPECT_EQ(FBoxes->Requests()[0].Text.toStdString(),
                      (TextBefore("TDlgGprsColonySetting", "Messages.SaveSettingsFail", "保存GPRS集群配置失败：%s") +
                       Refusal(Files->SettingsFileName()))
                          .toStdString());
        }
        Dialog.reject();
        return Dialog.result();
    });
    FForm->Colony().ActionGprsColonySettingExecute();
    EXPECT_NE(GetGprsColonySettings()->Ip, QStringLiteral("10.0.0.9"));
    EXPECT_TRUE(ConfigFile("gcsettings.xml").contains("<Ip>10.0.0.5</Ip>"));
}

namespace {

// The content files (code 4) ACard was sent, whole, by name.
std::map<QString, QByteArray> ContentFiles(const UdpCardPeer& ACard)
{
    return SentContentFiles(ACard.Requests());
}

std::vector<TPeerAnswer> M4SCard(const CardFrames::TRequest& ARequest)
{
    if (ARequest.Code == 54)
        return {{CardFrames::Reply(5054, "PM4S,V2.1,D4000000,W512,H64,")}};
    return AcknowledgeAll(ARequest);
}

// A terminal of the M4S model named AName, reached at 127.0.0.1:APort.
std::unique_ptr<TColonyCardInfo> LocalTerminal(quint16 APort, const QString& AName)
{
    auto Card = std::make_unique<TColonyCardInfo>();
    Card->Id = QStringLiteral("127.0.0.1");
    Card->IsIp = true;
    Card->Port = APort;
    Card->Name = AName;
    Card->Model = QStringLiteral("M4S");
    return Card;
}

// Saves ACard as the only card of the colony's groups; whether it went in.
bool SaveAsTheOnlyCard(std::unique_ptr<TColonyCardInfo> ACard)
{
    TGprsColonyCardGroupsInfo Groups;
    Groups.AddCard(std::move(ACard));
    return GColonyConfigFiles()->SaveColonyCardGroups(Groups);
}

// Runs ACommand of AWindow on all its rows and waits until it has finished;
// the first row's send succeeded.
void RunOnAllRows(TDlgGprsColony& AWindow, TDlgGprsColony::TCommand ACommand)
{
    // The terminal is waited for longer than CTest's timeout per try (a
    // send's 20 s at 100 s each): only its answer ends a request.
    AWindow.Runner().SetMillisecondsPerSecond(100000);
    AWindow.Rows().SetAllChecked(true);
    QEventLoop Loop;
    QObject::connect(&AWindow, &TDlgGprsColony::CommandFinished, &Loop, &QEventLoop::quit);
    AWindow.SelectCommand(ACommand);
    AWindow.btnSendProtocolClick();
    if (!AWindow.Closable())
        Loop.exec();
    EXPECT_EQ(AWindow.Rows().Cell(0, TColonyCardListModel::ColStatus), AWindow.StatusText(TColonySendStatus::Success));
}

} // namespace

// A screen whose program holds a variable-text region (the variable-text
// frame set to a font size of its list and a text) goes to the card of its
// terminal by a regular group send, then to its own card by a single send:
// each card gets the same content files, byte for byte, the font file of
// the variable text among them, and the group send's row says "Done". The
// group send comes first, so that it takes nothing a single send left on
// the screen.
TEST_F(ColonyControllerTest, AGroupSendGivesTheCardWhatASingleSendOfTheScreenGivesIt)
{
    // Shown, the window opens its project (a new one of one screen).
    FForm->show();
    TLedFactory* Screen = FForm->CurrentScreen();
    ASSERT_NE(Screen, nullptr);
    ASSERT_NE(FForm->Insert().AddRegion(7, true), nullptr);
    TFrameOptionChar* Frame = FForm->RegionOptions()->CharFrame();
    Frame->cmbFontSize->setCurrentText(QStringLiteral("24"));
    Frame->edText->setPlainText(QStringLiteral("Gate 7"));

    // The group send, to a terminal of the screen.
    UdpCardPeer Terminal(M4SCard);
    auto Card = LocalTerminal(Terminal.Port(), Screen->MonitorInfo()->Name());
    Card->Capacity = 4000000;
    ASSERT_TRUE(SaveAsTheOnlyCard(std::move(Card)));
    FForm->Colony().SetDialogRunner([&](QDialog& ADialog) {
        auto& Window = dynamic_cast<TDlgGprsColony&>(ADialog);
        RunOnAllRows(Window, TDlgGprsColony::TCommand::RegularSend);
        Window.reject();
        return Window.result();
    });
    const QStringList Told = GroupSendTells();
    EXPECT_TRUE(Told.isEmpty()) << Told.join(u'|').toStdString();
    const std::map<QString, QByteArray> Group = ContentFiles(Terminal);

    // The single send.
    UdpCardPeer Own(M4SCard);
    TCommunicationParameter* Link = Screen->MonitorInfo()->CommunicationParameter();
    Link->SetProtocolType(TProtocolType::Udp);
    Link->NetWorkParameterInfo()->SetIp(QStringLiteral("127.0.0.1"));
    Link->NetWorkParameterInfo()->SetPort(Own.Port());
    // Waited for longer than CTest's timeout per try (6000 s at the window's
    // 100 ms a second): only the card's answer ends a request.
    Link->SetDelay(6000);
    FForm->Output().SetMillisecondsPerSecond(100);
    // A failed send leaves its dialog open: it is closed once the send ended.
    QString SingleFailure;
    FForm->Output().SetDialogRunner([&SingleFailure](QDialog& ADialog) {
        auto& Dialog = dynamic_cast<TDlgSend&>(ADialog);
        auto* Watch = new QTimer(&Dialog);
        bool Started = false;
        QObject::connect(Watch, &QTimer::timeout, &Dialog, [&Dialog, &Started] {
            Started = Started || Dialog.Running();
            if (Started && !Dialog.Running())
                Dialog.reject();
        });
        Watch->start(20);
        const int Result = Dialog.exec();
        SingleFailure = Dialog.FailureText();
        return Result;
    });
    FForm->Output().ActionSendExecute();
    EXPECT_TRUE(SingleFailure.isEmpty()) << SingleFailure.toStdString();
    const std::map<QString, QByteArray> Single = ContentFiles(Own);
    EXPECT_TRUE(Single.count(QStringLiteral("ALL.TCF")));

    QStringList SingleNames;
    QStringList GroupNames;
    for (const auto& [Name, Bytes] : Single)
        SingleNames << Name;
    for (const auto& [Name, Bytes] : Group)
        GroupNames << Name;
    EXPECT_EQ(GroupNames.join(u' ').toStdString(), SingleNames.join(u' ').toStdString());
    for (const auto& [Name, Bytes] : Single) {
        const auto Found = Group.find(Name);
        EXPECT_TRUE(Found != Group.end() && Found->second == Bytes) << Name.toStdString();
    }
}

// The group window's clone send copies its screen through the open project
// file's rows and rolls them back; with a dozen programs of 12 pictures the
// copy makes the file grow, which moves the file's data version as another
// program's write would. The window's OK then saves the project. In a lone
// window that save goes in and is no refusal, and so does a later
// Project > Save. After another copy of the program saved into the file,
// the OK's save is refused, saying so, and the file keeps the other copy's
// work.
TEST_F(ColonyControllerTest, TheGroupWindowsSaveAfterACloneSendIsRefusedOnlyAfterAnotherCopysSave)
{
    TCardModelSetup::Install({TCardModelSetup::Model("M4S", 16, 8)});
    const QString Folder = FFolder.File(QStringLiteral("Projects"));
    QStringList Pictures;
    for (int I = 0; I < 12; ++I) {
        const QString Name = QStringLiteral("p%1.png").arg(I, 2, 10, QLatin1Char('0'));
        PictureFixtures::WriteGood(Folder + QStringLiteral("/pics"), Name);
        Pictures << QStringLiteral("pics/") + Name;
    }
    const QString Template = Folder + QStringLiteral("/template.ledprj");
    const QString ScreenName = QStringLiteral("Hall");
    PictureProject::SavePrograms(Template, ScreenName, 12, QSize(), Pictures);
    // The screen's names in the file, as a fresh read finds them.
    const auto NamesInFile = [](const QString& AFileName) {
        TProjectDocument Reader;
        TLedFactoryList Screens;
        TProjectHandler(Reader.DataModule()).OpenProject(Screens, AFileName);
        QStringList Names;
        for (const TLedFactory* Screen : Screens)
            Names << Screen->MonitorInfo()->Name();
        return Names.join(u'|');
    };
    FForm->show();
    UdpCardPeer Terminal(M4SCard);

    for (const bool OtherSavedFirst : {false, true}) {
        SCOPED_TRACE(OtherSavedFirst ? "after another copy's save" : "a lone window");
        const QString File = Folder + (OtherSavedFirst ? QStringLiteral("/theirs.ledprj") : QStringLiteral("/mine.ledprj"));
        ASSERT_TRUE(QFile::copy(Template, File));
        FForm->Project().SetFileDialogHook(
            [&File](TProjectController::TFileDialogKind, const QString&, const QString&) { return File; });
        FBoxes->SetAnswer(idNo);
        FForm->Project().ActionOpenProjectExecute();
        FBoxes->SetAnswer(std::nullopt);
        ASSERT_EQ(FForm->Document().FileName(), File);
        TLedFactory* Screen = FForm->CurrentScreen();
        ASSERT_NE(Screen, nullptr);
        ASSERT_EQ(Screen->Programs()->Count(), 12);
        if (OtherSavedFirst) {
            // Another copy of the program opens the file, renames the screen
            // and saves.
            TProjectDocument OtherCopy;
            TLedFactoryList Theirs;
            TProjectHandler(OtherCopy.DataModule()).OpenProject(Theirs, File);
            Theirs.GetItem(0)->MonitorInfo()->SetName(QStringLiteral("the other copy's"));
            TProjectHandler(OtherCopy.DataModule()).SaveProject(Theirs, File);
        }

        auto Card = LocalTerminal(Terminal.Port(), ScreenName);
        Card->Width = Screen->MonitorInfo()->Width();
        Card->Height = Screen->MonitorInfo()->Height();
        Card->Capacity = 64 << 20;
        ASSERT_TRUE(SaveAsTheOnlyCard(std::move(Card)));
        TSqlConnection& Connection = FForm->Document().Database().Connection();
        const qint64 VersionBefore = TOpenFileWatch::DataVersion(Connection);
        qint64 VersionAfterTheSend = VersionBefore;
        FForm->Colony().SetDialogRunner([&](QDialog& ADialog) {
            auto& Window = dynamic_cast<TDlgGprsColony&>(ADialog);
            Window.cmbCloneScreens()->setCurrentText(ScreenName);
            RunOnAllRows(Window, TDlgGprsColony::TCommand::CloneSend);
            VersionAfterTheSend = TOpenFileWatch::DataVersion(Connection);
            // OK: the window saves the project, since it cloned the screen.
            Window.accept();
            return Window.result();
        });
        const QStringList Told = GroupSendTells();
        const QString WrittenElsewhere = GLanguageHandler()->GetMessageFmt(
            QStringLiteral("Comm.ProjectFileWrittenElsewhere"),
            QStringLiteral("另一个程序在本程序打开或上次保存之后写入了工程文件 %s，保存会覆盖它写入的内容，因此工程没有保存。"
                           "请另存为其他文件。"),
            {QDir::toNativeSeparators(File)});
        if (!OtherSavedFirst) {
            // The copy grew the file: its rollback moved the data version,
            // which only the window's own transactions account for.
            EXPECT_NE(VersionAfterTheSend, VersionBefore);
            EXPECT_TRUE(Told.isEmpty()) << Told.join(u'|').toStdString();
            EXPECT_FALSE(FForm->Document().Modified());
            // A later Project > Save goes in too, and the file holds it.
            Screen->MonitorInfo()->SetName(QStringLiteral("saved"));
            FBoxes->ClearRequests();
            EXPECT_TRUE(FForm->Project().ActionSaveProjectExecute());
            EXPECT_TRUE(FBoxes->Requests().isEmpty());
            EXPECT_FALSE(FForm->Document().Modified());
            EXPECT_EQ(NamesInFile(File).toStdString(), "saved");
        } else {
            ASSERT_EQ(Told.size(), 1) << Told.join(u'|').toStdString();
            EXPECT_TRUE(Told.front().endsWith(WrittenElsewhere)) << Told.front().toStdString();
            EXPECT_EQ(NamesInFile(File).toStdString(), "the other copy's");
        }
    }
    FBoxes->SetAnswer(idNo);
}
