// The card command dialogs against the tests' own card on loopback UDP:
// what the card receives, what the screen keeps, and that closing a dialog
// while its worker runs stops the worker.
#include "card/cardpeer.h"
#include "card/ptycardpeer.h"
#include "common/text/languagehandler.h"
#include "common/core/messageboxes.h"
#include "common/core/recordingmessageboxes.h"
#include "common/config/systemconfighandler.h"
#include "model/screen/controlcardinfo.h"
#include "model/screen/displayinfo.h"
#include "model/screen/monitorinfo.h"
#include "model/screen/serialportparameterinfo.h"
#include "ui/card/dlgnetworksetting.h"
#include "ui/card/dlgprotocolonoff.h"
#include "ui/card/dlgprotocolquerymodel.h"
#include "ui/card/dlgprotocolsetdatetime.h"
#include "ui/card/dlgprotocolsetlight.h"
#include "ui/app/externaltool.h"

#include "support/tempappfolder.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QThread>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QEventLoop>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimeEdit>
#include <QTimer>
#include <functional>
#include <memory>
#include <gtest/gtest.h>

namespace
{

using CardFrames::Reply;
using CardFrames::TRequest;

std::vector<TPeerAnswer> CardInfoOrAcknowledge(const TRequest& Request)
{
    if (Request.Code == 54)
        return {{Reply(5054, "PM8,V3.2,SABC123,W512,H64,")}};
    return AcknowledgeAll(Request);
}

std::vector<TPeerAnswer> Silent(const TRequest&)
{
    return {};
}

void UseUdp(TMonitorInfo& Screen, quint16 Port, int DelaySeconds = 2)
{
    TCommunicationParameter* Link = Screen.CommunicationParameter();
    Link->SetProtocolType(TProtocolType::Udp);
    Link->NetWorkParameterInfo()->SetIp(QStringLiteral("127.0.0.1"));
    Link->NetWorkParameterInfo()->SetPort(Port);
    Link->SetDelay(DelaySeconds);
}

// Screen reaches Card, which never answers, with a wait per try at full
// length longer than CTest's timeout: only a cancel ends a request, and one
// that waited instead is stopped by CTest.
void UseCardThatKeepsSilent(TMonitorInfo& Screen, const UdpCardPeer& Card)
{
    TCardDialog::SetMillisecondsPerSecond(1000);
    UseUdp(Screen, Card.Port(), 600);
}

// Runs AStart and the event loop until the dialog has handled its worker's
// report, without a bound of its own (a report that never comes is stopped
// by CTest's timeout); false when no worker ran to report.
bool RunUntilReported(TCardDialog& Dialog, const std::function<void()>& AStart)
{
    QEventLoop Loop;
    bool Reported = false;
    QObject::connect(&Dialog, &TCardDialog::WorkerReported, &Loop, [&] {
        Reported = true;
        Loop.quit();
    });
    AStart();
    if (Dialog.WorkerRunning())
        Loop.exec();
    return Reported;
}

std::vector<int> Codes(const std::vector<TRequest>& Requests)
{
    std::vector<int> Result;
    for (const TRequest& R : Requests)
        Result.push_back(R.Code);
    return Result;
}

class CardDialogsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TLanguageHandler::SetGlobal(nullptr);
        MessageBoxes::Install(FBoxes);
        // A card that answers is waited for longer than CTest's timeout per
        // try (a delay of a second and more at 1000 s each): only its answer
        // ends a request, however busy the machine. A case that needs a
        // silent card given up calls GiveUpSoon first.
        TCardDialog::SetMillisecondsPerSecond(1000000);
    }
    void TearDown() override
    {
        TCardDialog::SetMillisecondsPerSecond(0);
        MessageBoxes::Install(nullptr);
    }
    // From now on a silent card is given up after a fraction of a second a
    // try (its failure being what the case tells).
    static void GiveUpSoon() { TCardDialog::SetMillisecondsPerSecond(50); }

    std::shared_ptr<TRecordingMessageBoxes> FBoxes = std::make_shared<TRecordingMessageBoxes>();
};

} // namespace

// A screen whose clock was never set shows the current date and time; one
// set earlier shows what was set.
TEST_F(CardDialogsTest, ClockSetShowsNowForAScreenNeverSet)
{
    TMonitorInfo Screen;
    TDlgProtocolSetDateTime Fresh;
    const QDateTime Before = QDateTime::currentDateTime().addSecs(-1);
    Fresh.SetMonitorInfo(&Screen);
    const QDateTime Shown(Fresh.dtDate()->date(), Fresh.dtTime()->time());
    EXPECT_GE(Shown, QDateTime(Before.date(), QTime(Before.time().hour(), Before.time().minute(), Before.time().second())));
    EXPECT_LE(Shown, QDateTime::currentDateTime().addSecs(1));

    Screen.DisplayInfo()->SetTiming(QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5)));
    TDlgProtocolSetDateTime Earlier;
    Earlier.SetMonitorInfo(&Screen);
    EXPECT_EQ(Earlier.dtDate()->date(), QDate(2025, 1, 2));
    EXPECT_EQ(Earlier.dtTime()->time(), QTime(3, 4, 5));
}

TEST_F(CardDialogsTest, ClockSetClosesOnSuccessAndStaysOpenOnFailure)
{
    UdpCardPeer Card;
    TMonitorInfo Screen;
    UseUdp(Screen, Card.Port());
    TDlgProtocolSetDateTime Dialog;
    Dialog.SetMonitorInfo(&Screen);
    Dialog.show();
    Dialog.dtDate()->setDate(QDate(2026, 3, 4));
    Dialog.dtTime()->setTime(QTime(10, 20, 30));
    ASSERT_TRUE(RunUntilReported(Dialog, [&] { Dialog.btnOKClick(); }));
    EXPECT_EQ(Screen.DisplayInfo()->Timing(), QDateTime(QDate(2026, 3, 4), QTime(10, 20, 30)));
    EXPECT_EQ(Screen.TimingStatus(), 1);
    EXPECT_EQ(Dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(Dialog.isVisible());
    const auto Requests = Card.Requests();
    ASSERT_FALSE(Requests.empty());
    EXPECT_EQ(Requests.front().Code, 50);
    EXPECT_TRUE(Requests.front().Body.contains("26"));

    UdpCardPeer Mute(Silent);
    UseUdp(Screen, Mute.Port(), 1);
    GiveUpSoon();
    TDlgProtocolSetDateTime Failing;
    Failing.SetMonitorInfo(&Screen);
    Failing.show();
    ASSERT_TRUE(RunUntilReported(Failing, [&] { Failing.btnOKClick(); }));
    EXPECT_EQ(Screen.TimingStatus(), 2);
    EXPECT_TRUE(Failing.isVisible());
    EXPECT_TRUE(Failing.btnOK()->isEnabled());
}

TEST_F(CardDialogsTest, ModelQueryShowsTheCardAndKeepsItsId)
{
    UdpCardPeer Card(CardInfoOrAcknowledge);
    TMonitorInfo Screen;
    Screen.SetName(QStringLiteral("Hall"));
    UseUdp(Screen, Card.Port());
    TDlgProtocolQueryModel Dialog;
    Dialog.SetMonitorInfo(&Screen);
    ASSERT_TRUE(RunUntilReported(Dialog, [&] { Dialog.show(); }));
    EXPECT_EQ(Dialog.LabelCardModelNote()->text(), QStringLiteral("M8"));
    EXPECT_EQ(Dialog.LabelCardVersionNote()->text(), QStringLiteral("3.2"));
    EXPECT_EQ(Dialog.LabelCardGuidNote()->text(), QStringLiteral("ABC123"));
    EXPECT_EQ(Screen.NameSuffix(), QStringLiteral("ABC123"));
    EXPECT_TRUE(Dialog.btnCopyID()->isEnabled());
    EXPECT_TRUE(Dialog.btnOK()->isEnabled());
    EXPECT_EQ(Codes(Card.Requests()), std::vector<int>{54});
}

TEST_F(CardDialogsTest, ManualBrightnessGoesAsACommandAndPeriodsAsTheDisplayFile)
{
    UdpCardPeer Card(CardInfoOrAcknowledge);
    TMonitorInfo Screen;
    UseUdp(Screen, Card.Port());
    {
        TDlgProtocolSetLight Dialog;
        Dialog.SetMonitorInfo(&Screen);
        Dialog.show();
        Dialog.optManual()->click();
        Dialog.tbLightValue()->setValue(9);
        // Cancel before sending leaves the screen alone.
        EXPECT_EQ(Screen.DisplayInfo()->BrightValue(), 15);
        ASSERT_TRUE(RunUntilReported(Dialog, [&] { Dialog.btnOKClick(); }));
        EXPECT_EQ(Screen.DisplayInfo()->BrightValue(), 9);
        EXPECT_FALSE(Screen.DisplayInfo()->AutoBright());
        EXPECT_EQ(Screen.BrightnessStatus(), 1);
        EXPECT_EQ(Dialog.result(), QDialog::Accepted);
        const auto Requests = Card.Requests();
        ASSERT_FALSE(Requests.empty());
        EXPECT_EQ(Requests.front().Code, 50);
        EXPECT_TRUE(Requests.front().Body.contains("L9"));
    }

    UdpCardPeer Second(CardInfoOrAcknowledge);
    UseUdp(Screen, Second.Port());
    TDlgProtocolSetLight Dialog;
    Dialog.SetMonitorInfo(&Screen);
    Dialog.show();
    Dialog.optTimeBright()->click();
    Dialog.Period(1).Enabled->setChecked(true);
    Dialog.Period(1).Start->setTime(QTime(8, 0, 0));
    Dialog.Period(1).End->setTime(QTime(18, 30, 0));
    Dialog.Period(1).Bright->setValue(12);
    Dialog.tbDefault()->setValue(3);
    ASSERT_TRUE(RunUntilReported(Dialog, [&] { Dialog.btnOKClick(); }));
    EXPECT_EQ(Dialog.result(), QDialog::Accepted);
    const TTimeBrightInfo& Record = Screen.DisplayInfo()->TimeBright();
    EXPECT_EQ(Record.Flags, 2);
    EXPECT_EQ(Record.DefaultBright, 3);
    EXPECT_EQ(Record.Periods[1].Bright, 12);
    EXPECT_EQ(Record.Periods[1].EndHour, 18);
    EXPECT_EQ(Screen.DisplayInfo()->TimeBrightEnable(), 1);
    // The card is asked first, then the display file follows as file code 2.
    const auto Requests = Second.Requests();
    ASSERT_GE(Requests.size(), 2u);
    EXPECT_EQ(Requests.front().Code, 54);
    EXPECT_EQ(Requests[1].Code, 2);
    EXPECT_TRUE(Requests[1].Body.startsWith("ALL.DCF"));
}

// The close box and "Save for USB" store the time periods into the screen
// without contacting the card; Cancel leaves the screen alone.
TEST_F(CardDialogsTest, TheCloseBoxAndSaveStoreThePeriodsAndCancelDoesNot)
{
    const struct
    {
        const char* Way;
        bool Stored;
    } Cases[] = {{"btnCancel", false}, {"close box", true}, {"btnSave", true}};
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Way);
        TMonitorInfo Screen;
        TDlgProtocolSetLight Dialog;
        Dialog.SetMonitorInfo(&Screen);
        Dialog.show();
        Dialog.optTimeBright()->click();
        Dialog.Period(0).Enabled->setChecked(true);
        Dialog.Period(0).Start->setTime(QTime(7, 30, 0));
        Dialog.Period(0).Bright->setValue(4);
        Dialog.tbDefault()->setValue(7);
        if (QByteArray(Case.Way) == "close box")
            Dialog.close();
        else
            Dialog.findChild<QPushButton*>(QString::fromLatin1(Case.Way))->click();
        EXPECT_FALSE(Dialog.isVisible());
        const TTimeBrightInfo& Record = Screen.DisplayInfo()->TimeBright();
        EXPECT_EQ(Record.DefaultBright, Case.Stored ? 7 : 0);
        EXPECT_EQ(Record.Flags, Case.Stored ? 1 : 0);
        EXPECT_EQ(Record.Periods[0].StartHour, Case.Stored ? 7 : 0);
        EXPECT_EQ(Record.Periods[0].StartMinute, Case.Stored ? 30 : 0);
        EXPECT_EQ(Record.Periods[0].Bright, Case.Stored ? 4 : 0);
        EXPECT_EQ(Screen.DisplayInfo()->TimeBrightEnable(), Case.Stored ? 1 : 0);
    }
}

TEST_F(CardDialogsTest, TimedSwitchingSetsEveryWeekdayAndClosesOnSuccess)
{
    UdpCardPeer Card;
    TMonitorInfo Screen;
    UseUdp(Screen, Card.Port());
    TDlgProtocolOnOff Dialog;
    Dialog.SetMonitorInfo(&Screen);
    Dialog.show();
    Dialog.chkAutoOnOff()->click();
    EXPECT_TRUE(Dialog.PanelAuto()->isEnabled());
    EXPECT_EQ(Dialog.WorkingCopy()->DisplayInfo()->AutoOpenScreenBitControl(), 16368);
    Dialog.tmOn()->setTime(QTime(7, 0));
    Dialog.tmOff()->setTime(QTime(23, 0));
    ASSERT_TRUE(RunUntilReported(Dialog, [&] {
        Dialog.btnOKClick();
        // While the command runs the dialog refuses to close.
        Dialog.reject();
        EXPECT_TRUE(Dialog.isVisible());
    }));
    EXPECT_EQ(Dialog.result(), QDialog::Accepted);
    EXPECT_EQ(Screen.OcStatus(), 1);
    EXPECT_TRUE(Screen.DisplayInfo()->EnableAutoOpenScreen());
    EXPECT_EQ(Screen.DisplayInfo()->AutoCloseScreenBitControl(), 0x3FF0);
    EXPECT_EQ(Screen.DisplayInfo()->AutoCloseScreenTime().time(), QTime(23, 0));
}

TEST_F(CardDialogsTest, ClosingWhileTheWorkerRunsCancelsIt)
{
    UdpCardPeer Card(Silent);
    TMonitorInfo Screen;
    UseCardThatKeepsSilent(Screen, Card);
    {
        TDlgProtocolQueryModel Dialog;
        Dialog.SetMonitorInfo(&Screen);
        Dialog.show();
        ASSERT_TRUE(Dialog.WorkerRunning());
        while (Card.Count() == 0)
            QThread::msleep(2);
        Dialog.reject();
        EXPECT_FALSE(Dialog.WorkerRunning());
        EXPECT_FALSE(Dialog.isVisible());
    }
    // The dropped report reaches no freed dialog.
    QCoreApplication::processEvents();
}

TEST_F(CardDialogsTest, EveryDialogClosedMidRequestStopsItsWorkerAndLeavesTheScreenAlone)
{
    // Each dialog starts its request as the user would; the card keeps
    // silent, so only the close can end it.
    struct TCase
    {
        const char* Title;
        std::function<std::unique_ptr<TCardDialog>(TMonitorInfo&)> Start;
    };
    // The brightness dialog sends a command by hand, the display-control
    // file by time.
    const auto Brightness = [](bool AByTime) {
        return [AByTime](TMonitorInfo& Screen) -> std::unique_ptr<TCardDialog> {
            auto Dialog = std::make_unique<TDlgProtocolSetLight>();
            Dialog->SetMonitorInfo(&Screen);
            Dialog->show();
            (AByTime ? Dialog->optTimeBright() : Dialog->optManual())->click();
            Dialog->btnOK()->click();
            return Dialog;
        };
    };
    const TCase Cases[] = {
        {"date and time",
         [](TMonitorInfo& Screen) -> std::unique_ptr<TCardDialog> {
             auto Dialog = std::make_unique<TDlgProtocolSetDateTime>();
             Dialog->SetMonitorInfo(&Screen);
             Dialog->show();
             Dialog->btnOK()->click();
             return Dialog;
         }},
        {"brightness by hand", Brightness(false)},
        {"brightness by time (the display-control file)", Brightness(true)},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Title);
        UdpCardPeer Card(Silent);
        TMonitorInfo Screen;
        UseCardThatKeepsSilent(Screen, Card);
        {
            std::unique_ptr<TCardDialog> Dialog = Case.Start(Screen);
            ASSERT_TRUE(Dialog->WorkerRunning());
            while (Card.Count() == 0)
                QThread::msleep(2);
            EXPECT_EQ(Card.Count(), 1);
            Dialog->reject();
            EXPECT_FALSE(Dialog->WorkerRunning());
            EXPECT_FALSE(Dialog->isVisible());
        }
        QCoreApplication::processEvents();
        // No failure was reported into the screen.
        EXPECT_EQ(Screen.TimingStatus(), 0);
        EXPECT_EQ(Screen.BrightnessStatus(), 0);
    }
}

// Link settings ----------------------------------------------------------------------------

TEST_F(CardDialogsTest, LinkSettingsRefuseABadGprsIdAndSetTheDirectNetworkDefaults)
{
    TMonitorInfo Screen;
    TDlgNetworkSetting Dialog;
    Dialog.SetMonitorInfo(&Screen);
    Dialog.show();

    Dialog.optDirectNet()->click();
    const TCommunicationParameter* Link = Dialog.WorkingCopy()->CommunicationParameter();
    EXPECT_EQ(Link->ProtocolType(), TProtocolType::DirectUdp);
    EXPECT_EQ(Link->DirectUdpParameterInfo()->Ip(), QStringLiteral("255.255.255.255"));
    EXPECT_EQ(Link->DirectUdpParameterInfo()->Port(), 8888);
    EXPECT_EQ(Link->FrameLength(), 512);

    Dialog.optGprs()->click();
    const struct
    {
        const char* Id;
        bool Refused;
    } Cases[] = {{"0123456789ABCDEF", true}, {"12-34", true}, {"终端1", true}, {"", false}, {"0123456789abcde", false}};
    for (const auto& Case : Cases) {
        FBoxes->ClearRequests();
        Dialog.edtId()->setText(QString::fromUtf8(Case.Id));
        Dialog.btnTestClick();
        EXPECT_EQ(FBoxes->Requests().size(), Case.Refused ? 1 : 0) << Case.Id;
        EXPECT_EQ(Dialog.WorkerRunning(), !Case.Refused) << Case.Id;
        Dialog.CancelWorker();
    }
    // Nothing reached the screen.
    EXPECT_EQ(Screen.CommunicationParameter()->ProtocolType(), TProtocolType::SerialPort);
}

TEST_F(CardDialogsTest, ALinkTestShowsTheCardAndSavingWritesTheLink)
{
    UdpCardPeer Card(CardInfoOrAcknowledge);
    TMonitorInfo Screen;
    TDlgNetworkSetting Dialog;
    Dialog.SetMonitorInfo(&Screen);
    Dialog.show();
    Dialog.optNet()->click();
    Dialog.btnChooseTypeNextStepClick();
    Dialog.edtNetIp()->setText(QStringLiteral("127.0.0.1"));
    Dialog.edtNetPort()->setValue(Card.Port());
    ASSERT_TRUE(RunUntilReported(Dialog, [&] { Dialog.btnTestClick(); }));
    EXPECT_EQ(Dialog.NotebookNetworks()->currentIndex(), TDlgNetworkSetting::TestResultPage);
    EXPECT_EQ(Dialog.LabelTestResult_Card()->text(), QStringLiteral("M8"));
    EXPECT_TRUE(Dialog.btnSave()->isVisible());
    Dialog.btnSaveClick();
    EXPECT_EQ(Screen.CommunicationParameter()->ProtocolType(), TProtocolType::Udp);
    EXPECT_EQ(Screen.CommunicationParameter()->NetWorkParameterInfo()->Port(), Card.Port());
    EXPECT_EQ(Screen.ControlCardInfo()->Model(), QStringLiteral("M8"));

    // A silent card: the failure names the reason.
    UdpCardPeer Mute(Silent);
    GiveUpSoon();
    TDlgNetworkSetting Failing;
    Failing.SetMonitorInfo(&Screen);
    Failing.show();
    Failing.edtNetPort()->setValue(Mute.Port());
    ASSERT_TRUE(RunUntilReported(Failing, [&] { Failing.btnTestClick(); }));
    EXPECT_TRUE(Failing.LabelTestResult()->text().endsWith(TDlgNetworkSetting::ResultText(ResultCodeType::UnauthorizedAccessReplyPacket)));
    EXPECT_FALSE(Failing.btnSave()->isVisible());
}

TEST_F(CardDialogsTest, AFailedLinkTestSaysWhyInWholeSentences)
{
    TTempAppFolder Folder(true);
    TLanguageHandler::SetGlobal(std::make_unique<TLanguageHandler>(QLocale(QLocale::English, QLocale::UnitedStates)));
    GLanguageHandler()->SelectLanguage(2);
    ASSERT_EQ(GLanguageHandler()->GetLanguageCode(), QStringLiteral("en"));

    // A silent card: the two sentences are apart.
    UdpCardPeer Mute(Silent);
    GiveUpSoon();
    TMonitorInfo Screen;
    UseUdp(Screen, Mute.Port());
    TDlgNetworkSetting Dialog;
    Dialog.SetMonitorInfo(&Screen);
    Dialog.show();
    ASSERT_TRUE(RunUntilReported(Dialog, [&] { Dialog.btnTestClick(); }));
    EXPECT_EQ(Dialog.LabelTestResult()->text(),
              QStringLiteral("Communication test failed. ") +
                  TDlgNetworkSetting::ResultText(ResultCodeType::UnauthorizedAccessReplyPacket));

    // A serial port that is not there: the system's reason follows.
    QTemporaryDir Ports;
    const QString Port = Ports.filePath(QStringLiteral("ttyMissing"));
    TMonitorInfo Serial;
    Serial.CommunicationParameter()->SetProtocolType(TProtocolType::SerialPort);
    Serial.CommunicationParameter()->SerialPortParameterInfo()->SetPortName(Port);
    TDlgNetworkSetting Missing;
    Missing.SetMonitorInfo(&Serial);
    Missing.show();
    ASSERT_TRUE(RunUntilReported(Missing, [&] { Missing.btnTestClick(); }));
    EXPECT_EQ(Missing.LabelTestResult()->text(),
              QStringLiteral("Communication test failed. %1\nthe serial port %2 failed: No such file or directory")
                  .arg(TDlgNetworkSetting::ResultText(ResultCodeType::OpenPortFail), Port));
    TLanguageHandler::SetGlobal(nullptr);
}

TEST_F(CardDialogsTest, ALinkTestToACardThatDoesNotAnswerCanBeCancelled)
{
    UdpCardPeer Mute(Silent);
    TMonitorInfo Screen;
    UseCardThatKeepsSilent(Screen, Mute);
    TDlgNetworkSetting Dialog;
    Dialog.SetMonitorInfo(&Screen);
    Dialog.show();
    Dialog.btnChooseTypeNextStepClick();
    ASSERT_EQ(Dialog.NotebookNetworks()->currentIndex(), TDlgNetworkSetting::NetPage);
    EXPECT_FALSE(Dialog.btnCancelTest()->isVisible());

    QEventLoop Loop;
    bool Reported = false;
    QObject::connect(&Dialog, &TCardDialog::WorkerReported, &Loop, [&] {
        Reported = true;
        Loop.quit();
    });
    Dialog.btnTestClick();
    ASSERT_TRUE(Dialog.WorkerRunning());
    EXPECT_FALSE(Dialog.NotebookNetworks()->isEnabled());
    ASSERT_TRUE(Dialog.btnCancelTest()->isVisible());
    ASSERT_TRUE(Dialog.btnCancelTest()->isEnabled());
    // Once the card has the request, the user cancels.
    QTimer Poll;
    QObject::connect(&Poll, &QTimer::timeout, &Dialog, [&] {
        if (Mute.Count() > 0) {
            Poll.stop();
            Dialog.btnCancelTest()->click();
        }
    });
    Poll.start(5);
    // The cancel is what ends the wait; one that does not is stopped by
    // CTest's timeout.
    Loop.exec();
    ASSERT_TRUE(Reported);
    EXPECT_FALSE(Dialog.WorkerRunning());
    // Back where the test started, ready for another try.
    EXPECT_EQ(Dialog.NotebookNetworks()->currentIndex(), TDlgNetworkSetting::NetPage);
    EXPECT_TRUE(Dialog.NotebookNetworks()->isEnabled());
    EXPECT_FALSE(Dialog.btnCancelTest()->isVisible());
    EXPECT_EQ(Mute.Count(), 1);
}

namespace
{

// A stand-in for an external tool: a script that writes the number of its
// arguments and then each argument, one a line, into AReport when started.
void WriteToolScript(const QString& APath, const QString& AReport)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(APath).path()));
    QFile Script(APath);
    ASSERT_TRUE(Script.open(QIODevice::WriteOnly));
    Script.write("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" + AReport.toUtf8() + ".part'\nmv '" + AReport.toUtf8() +
                 ".part' '" + AReport.toUtf8() + "'\n");
    Script.close();
    ASSERT_TRUE(Script.setPermissions(Script.permissions() | QFileDevice::ExeOwner));
}

// The lines AReport holds once a started tool has written it, waited for
// without a bound of its own (a tool that never writes it is stopped by
// CTest's timeout).
QStringList ToolReport(const QString& AReport)
{
    while (!QFileInfo::exists(AReport)) {
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
    QFile File(AReport);
    if (!File.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(File.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void WriteToolSettings(const QString& AElements)
{
    ASSERT_TRUE(QDir().mkpath(GSystemConfigHandler()->GetConfigFolder()));
    QFile Config(GSystemConfigHandler()->GetConfigFileName());
    ASSERT_TRUE(Config.open(QIODevice::WriteOnly));
    Config.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ConfigsInfo><ParametersMode>" + AElements.toUtf8() +
                 "</ParametersMode></ConfigsInfo>\n");
}

} // namespace

TEST_F(CardDialogsTest, TheLinkSettingsStartTheCardAddressAndNetworkConnectionsToolsWithoutArguments)
{
    TTempAppFolder Folder;
    // The card address tool at its place in the program's folder (no
    // language chosen: the non-Chinese name), the network connections tool
    // where the settings say.
    WriteToolScript(Folder.File(QStringLiteral("CardAddress/CardAddressEN.exe")), Folder.File(QStringLiteral("address.txt")));
    const QString Connections = Folder.File(QStringLiteral("tools/connections"));
    WriteToolScript(Connections, Folder.File(QStringLiteral("connections.txt")));
    WriteToolSettings(QStringLiteral("<NetworkConnectionsTool>") + Connections + QStringLiteral("</NetworkConnectionsTool>"));

    TMonitorInfo Screen;
    TDlgNetworkSetting Dialog;
    Dialog.SetMonitorInfo(&Screen);
    auto* ChangeCard = Dialog.findChild<QPushButton*>(QStringLiteral("btnChangeIP"));
    auto* ChangeSelf = Dialog.findChild<QPushButton*>(QStringLiteral("btnChangeSelf"));
    ASSERT_TRUE(ChangeCard && ChangeSelf);
    EXPECT_EQ(ChangeSelf->text(), QStringLiteral("修改本机IP"));
    ASSERT_TRUE(ChangeCard->isEnabled());
    ASSERT_TRUE(ChangeSelf->isEnabled());
    ChangeCard->click();
    EXPECT_EQ(ToolReport(Folder.File(QStringLiteral("address.txt"))), QStringList{QStringLiteral("0")});
    ChangeSelf->click();
    EXPECT_EQ(ToolReport(Folder.File(QStringLiteral("connections.txt"))), QStringList{QStringLiteral("0")});

    // A tool that is not there: its button is disabled and its tip names
    // the path looked at.
    WriteToolSettings(QStringLiteral("<NetworkConnectionsTool>") + Folder.File(QStringLiteral("tools/none")) +
                      QStringLiteral("</NetworkConnectionsTool>"));
    TDlgNetworkSetting Missing;
    auto* MissingSelf = Missing.findChild<QPushButton*>(QStringLiteral("btnChangeSelf"));
    ASSERT_TRUE(MissingSelf);
    EXPECT_FALSE(MissingSelf->isEnabled());
    EXPECT_EQ(MissingSelf->toolTip(), TExternalTool::NetworkConnections().MissingTip());
    EXPECT_TRUE(MissingSelf->toolTip().contains(QStringLiteral("none")));
    QFile::remove(GSystemConfigHandler()->GetConfigFileName());
}

TEST_F(CardDialogsTest, ASerialPortTheSystemDoesNotListCanBeTypedIn)
{
    PtyCardPeer Card(CardInfoOrAcknowledge);
    ASSERT_FALSE(Card.Device().isEmpty());
    TMonitorInfo Screen;
    Screen.CommunicationParameter()->SetDelay(2);
    TDlgNetworkSetting Dialog;
    Dialog.SetMonitorInfo(&Screen);
    Dialog.show();
    Dialog.optSerialPort()->click();
    Dialog.btnChooseTypeNextStepClick();
    QComboBox* Ports = Dialog.cmbSerialPortComs();
    Ports->setFocus();
    Ports->setCurrentIndex(-1);
    for (const QChar C : Card.Device()) {
        QKeyEvent Press(QEvent::KeyPress, 0, Qt::NoModifier, QString(C));
        QCoreApplication::sendEvent(Ports, &Press);
    }
    EXPECT_EQ(Ports->currentText(), Card.Device());
    ASSERT_TRUE(RunUntilReported(Dialog, [&] { Dialog.btnTestClick(); }));
    EXPECT_EQ(Dialog.LabelTestResult_Card()->text(), QStringLiteral("M8"));
    Dialog.btnSaveClick();
    EXPECT_EQ(Screen.CommunicationParameter()->SerialPortParameterInfo()->PortName(), Card.Device());

    // Opened again, the dialog shows the path it was given.
    TDlgNetworkSetting Again;
    Again.SetMonitorInfo(&Screen);
    EXPECT_EQ(Again.cmbSerialPortComs()->currentText(), Card.Device());
}
