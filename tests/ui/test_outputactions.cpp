// The main window's send, batch send and USB export driven offscreen against
// cards of the tests' own over loopback UDP.
#include "card/cardpeer.h"
#include "card/files/cardfilemessages.h"
#include "card/files/tcfbinaryfile.h"
#include "card/protocol/protocolhelper.h"
#include "card/protocol/protocolresult.h"
#include "common/config/apppaths.h"
#include "common/log/loghandler.h"
#include "common/text/languagehandler.h"
#include "common/core/messageboxes.h"
#include "common/core/recordingmessageboxes.h"
#include "common/config/scansetcatalogue.h"
#include "common/config/systemconfighandler.h"
#include "model/program/programinfo.h"
#include "model/program/programlist.h"
#include "effects/player/effectsmanager.h"
#include "model/regionkinds/clockregioninfo.h"
#include "model/regionkinds/flashtextregioninfo.h"
#include "model/regionkinds/pictureregioninfo.h"
#include "model/regionkinds/textregioninfo.h"
#include "model/regionkinds/timingregioninfo.h"
#include "model/program/backgrounddata.h"
#include "render/richtext/signolerichedit.h"
#include "model/regionkinds/rtfregion.h"
#include "model/regions/regionbaseinfo.h"
#include "model/regions/regioninfo.h"
#include "model/regions/regionlist.h"
#include "model/screen/cardmodelinfohandler.h"
#include "model/screen/communicationparameter.h"
#include "model/screen/controlcardinfo.h"
#include "model/screen/ledfactory.h"
#include "model/screen/ledfactorylist.h"
#include "model/screen/monitorinfo.h"
#include "model/screen/networkparameterinfo.h"
#include "model/screen/serialportparameterinfo.h"
#include "model/project/projectdocument.h"
#include "model/storage/dm.h"
#include "support/daylogs.h"
#include "support/messagelines.h"
#include "support/oddentries.h"
#include "support/picturefixtures.h"
#include "support/tempappfolder.h"
#include "support/testfiles.h"
#include "ui/app/listmessage.h"
#include "ui/cardmodelsetup.h"
#include "ui/mainwindow/insertcontroller.h"
#include "ui/mainwindow/mainform.h"
#include "ui/options/frameoptionchar.h"
#include "ui/options/regionoptionpanel.h"
#include "ui/mainwindow/outputcontroller.h"
#include "ui/mainwindow/projectcontroller.h"
#include "ui/mainwindow/projecttree.h"
#include "ui/pictureproject.h"
#include "ui/send/dlgsend.h"
#include "ui/send/dlgusbform.h"

#include <QDate>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QAction>
#include <QComboBox>
#include <QtEndian>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <QLabel>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using CardFrames::Reply;
using CardFrames::TRequest;

std::vector<TPeerAnswer> GoodCard(const TRequest& Request)
{
    if (Request.Code == 54)
        return {{Reply(5054, "PM4S,V2.1,D4000000,W512,H64,")}};
    return AcknowledgeAll(Request);
}

QString Message(const char* AKey, const char* ADefault)
{
    return GLanguageHandler()->GetMessage(QString::fromLatin1(AKey), QString::fromUtf8(ADefault));
}

std::vector<TPeerAnswer> SilentCard(const TRequest&)
{
    return {};
}

class OutputActionsTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        GSystemConfigHandler()->SetProjectFolderOverride(QString());
        MessageBoxes::Install(FBoxes);
        FBoxes->SetAnswer(idYes);
        TCardModelSetup::Write({TCardModelSetup::Model("M4S", 3, 8)});
        CreateForm();
    }

    // A new window in place of the one there is; it opens the last project.
    void CreateForm()
    {
        FForm.reset();
        FForm = std::make_unique<TMainForm>();
        ASSERT_TRUE(FForm->FormCreate());
        FForm->show();
        FForm->Output().SetMillisecondsPerSecond(100);
        FForm->Output().SetDialogRunner([this](QDialog& ADialog) {
            ++FDialogs;
            if (FRunDialog)
                FRunDialog(ADialog);
            return ADialog.exec();
        });
    }

    void TearDown() override
    {
        FForm.reset();
        TCardModelInfoHandler::SetGlobal(nullptr);
        TLanguageHandler::SetGlobal(nullptr);
        MessageBoxes::Install(nullptr);
    }

    // A card that answers is waited for longer than CTest's timeout per try
    // (6000 s at the window's 100 ms a second): only its answer ends a
    // request, however busy the machine.
    static constexpr int KAnsweredDelay = 6000;

    // AScreen reaches the card at APort, waiting ADelaySeconds (of the
    // window's) per try.
    static void UseUdp(TLedFactory& AScreen, quint16 APort, int ADelaySeconds = KAnsweredDelay)
    {
        TCommunicationParameter* Link = AScreen.MonitorInfo()->CommunicationParameter();
        Link->SetProtocolType(TProtocolType::Udp);
        Link->NetWorkParameterInfo()->SetIp(QStringLiteral("127.0.0.1"));
        Link->NetWorkParameterInfo()->SetPort(APort);
        Link->SetDelay(ADelaySeconds);
    }

    // Exports the current screen through the export action into the folder
    // AFolder; what the dialog then says.
    QString ExportToFolder(const QString& AFolder)
    {
        QString Shown;
        FRunDialog = [&](QDialog& ADialog) {
            auto& Dialog = dynamic_cast<TDlgUsbForm&>(ADialog);
            Dialog.SetDriveLister([] { return QList<TRemovableDrive>(); });
            Dialog.SetFolderChooser([AFolder](QWidget*, const QString&) { return AFolder; });
            QTimer::singleShot(0, &Dialog, [&Dialog, &Shown] {
                QEventLoop Loop;
                QObject::connect(&Dialog, &TDlgUsbForm::ExportFinished, &Loop, &QEventLoop::quit);
                Dialog.btnExportToLocalClick();
                if (!Dialog.Idle())
                    Loop.exec();
                Shown = Dialog.PromptText();
                Dialog.btnCancelClick();
            });
        };
        FForm->Action(QStringLiteral("ActionExportToUsb"))->trigger();
        FRunDialog = nullptr;
        return Shown;
    }

    // The current screen's first program holds one text region, named
    // "彩字", with a colour run of its own, and the project is saved, the
    // run in its colour file.
    void SaveTextWithColourRuns()
    {
        TLedFactory& Screen = *FForm->CurrentScreen();
        TProgramInfo& Program = PictureProject::EmptyFirstProgram(Screen);
        TMonitorInfo& Monitor = *Screen.MonitorInfo();
        TRegionBaseInfo Base;
        Base.SetWidth(128);
        Base.SetHeight(32);
        Base.SetName(QStringLiteral("彩字"));
        auto* Text = new TTextRegionInfo(nullptr, &Base, Monitor.Width(), Monitor.Height());
        Text->SetScreen(&Monitor);
        Program.Regions()->Add(Text);
        TSignOleRichEdit Editor;
        Editor.SetRTF(QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 SimSun;}}\\f0\\fs24 ABCDEF}"));
        Text->UpdateFromEditor(Editor);
        auto* Run = new TRichEditLedColor;
        Run->Info.StartIndex = 0;
        Run->Info.EndIndex = 3;
        Run->LedColor.IsRandom = 1;
        Text->Colors().Add(Run);
        ASSERT_TRUE(FForm->Project().ActionSaveProjectExecute());
    }

    // The first region of the current screen's first program, as a text.
    TTextRegionInfo& TextRegion() const
    {
        return dynamic_cast<TTextRegionInfo&>(*FForm->CurrentScreen()->Programs()->GetItem(0)->Regions()->GetItem(0));
    }

    // A picture region of 64 x 32 dots at AX, named AName, added to
    // AProgram of AScreen, without items.
    static TPictureRegionInfo& AddPictureRegion(TLedFactory& AScreen, TProgramInfo& AProgram, int AX,
                                                const QString& AName = QString())
    {
        TMonitorInfo& Monitor = *AScreen.MonitorInfo();
        TRegionBaseInfo Base;
        Base.SetX(AX);
        Base.SetWidth(64);
        Base.SetHeight(32);
        Base.SetName(AName);
        auto* Region = new TPictureRegionInfo(nullptr, &Base, Monitor.Width(), Monitor.Height());
        Region->SetScreen(&Monitor);
        AProgram.Regions()->Add(Region);
        return *Region;
    }

    // The card model table: M4S, and M0S, whose largest screen is 256 x 16.
    static void InstallSmallM0s()
    {
        TCardModelInfo Small = TCardModelSetup::Model("M0S", 8, 4);
        Small.MaxWidth = 256;
        Small.MaxHeight = 16;
        Small.MaxArea = 256 * 16;
        TCardModelSetup::Install({TCardModelSetup::Model("M4S", 3, 8), Small});
    }

    // Adds a clock of AWidth x AHeight at (AX, 0) to AProgram of AScreen.
    static void AddClock(TLedFactory& AScreen, TProgramInfo& AProgram, int AX, int AWidth = 32, int AHeight = 16)
    {
        TMonitorInfo& Monitor = *AScreen.MonitorInfo();
        TRegionBaseInfo Base;
        Base.SetX(AX);
        Base.SetWidth(AWidth);
        Base.SetHeight(AHeight);
        auto* Region = new TClockRegionInfo(nullptr, &Base, Monitor.Width(), Monitor.Height());
        Region->SetScreen(&Monitor);
        AProgram.Regions()->Add(Region);
    }

    // Runs the send dialogs so that one whose send failed is closed once the
    // send has ended (a single send stays open), its log kept in ALog.
    void CloseFailedSends(QString* ALog = nullptr)
    {
        FRunDialog = [ALog](QDialog& ADialog) {
            auto& Dialog = dynamic_cast<TDlgSend&>(ADialog);
            auto* Watch = new QTimer(&Dialog);
            Watch->setInterval(20);
            QObject::connect(Watch, &QTimer::timeout, &Dialog, [&Dialog, ALog, Watch] {
                if (Dialog.Running() || !Dialog.Failed())
                    return;
                Watch->stop();
                if (ALog)
                    *ALog = Dialog.MemoStatus()->toPlainText();
                Dialog.reject();
            });
            Watch->start();
        };
    }

    void ExpectTheItemNamedByTheExportAndTheSend(const std::function<QString(const QString&)>& ABad,
                                                 const QString& AWhy);

    // The names of the content files the card was sent, each once.
    static QStringList SentContent(const UdpCardPeer& ACard)
    {
        QStringList Sent;
        for (const TRequest& Request : ACard.Requests())
            if (Request.Code == 4)
                Sent << QString::fromLatin1(Request.Body.left(16).constData());
        Sent.removeDuplicates();
        return Sent;
    }

    TTempAppFolder FFolder{true};
    std::shared_ptr<TRecordingMessageBoxes> FBoxes = std::make_shared<TRecordingMessageBoxes>();
    std::unique_ptr<TMainForm> FForm;
    int FDialogs = 0;
    std::function<void(QDialog&)> FRunDialog;
};

} // namespace

TEST_F(OutputActionsTest, SendShowsProgressAndClosesAfterSuccess)
{
    UdpCardPeer Card(GoodCard);
    TLedFactory* Screen = FForm->CurrentScreen();
    ASSERT_NE(Screen, nullptr);
    UseUdp(*Screen, Card.Port());

    // While the screen previews, the command does nothing.
    ASSERT_TRUE(Screen->SetPreview(true));
    FForm->Action(QStringLiteral("ActionSend"))->trigger();
    EXPECT_EQ(FDialogs, 0);
    Screen->SetPreview(false);

    int Highest = -1;
    QString Log;
    QString Progress;
    FRunDialog = [&](QDialog& ADialog) {
        auto& Dialog = dynamic_cast<TDlgSend&>(ADialog);
        QObject::connect(Dialog.ProgressBar1(), &QProgressBar::valueChanged, &Dialog, [&](int Value) {
            Highest = std::max(Highest, Value);
            Progress = Dialog.LabelProgress()->text();
        });
        QObject::connect(&Dialog, &QDialog::finished, &Dialog, [&] { Log = Dialog.MemoStatus()->toPlainText(); });
    };
    FForm->Action(QStringLiteral("ActionSend"))->trigger();
    EXPECT_EQ(FDialogs, 1);
    EXPECT_EQ(Highest, 100);
    EXPECT_EQ(Progress, Message("Comm.ProgressPrompt", "进度比例：") + QStringLiteral("100%"));
    EXPECT_TRUE(Log.endsWith(Message("Comm.SendDataFileSuccess", "发送成功。"))) << Log.toStdString();
    EXPECT_TRUE(Card.Count() > 5);
    EXPECT_TRUE(FBoxes->Requests().isEmpty());
}

TEST_F(OutputActionsTest, BatchSendListsTheScreensThatFailedWithTheirReasons)
{
    UdpCardPeer Good(GoodCard);
    UdpCardPeer Silent(SilentCard);
    for (int I = 0; I < 3; ++I)
        FForm->Insert().AddScreen(true, false, false);
    TLedFactoryList& Screens = FForm->Document().Screens();
    ASSERT_EQ(Screens.Count(), 4);
    UseUdp(*Screens.GetItem(0), Good.Port());
    // The silent card is given up after a fraction of a second a try.
    UseUdp(*Screens.GetItem(1), Silent.Port(), 1);
    UseUdp(*Screens.GetItem(2), Good.Port());
    // The fourth screen's serial port does not exist.
    QTemporaryDir Folder;
    const QString Port = Folder.filePath(QStringLiteral("ttyMissing"));
    TCommunicationParameter* Serial = Screens.GetItem(3)->MonitorInfo()->CommunicationParameter();
    Serial->SetProtocolType(TProtocolType::SerialPort);
    Serial->SerialPortParameterInfo()->SetPortName(Port);

    FForm->Action(QStringLiteral("ActionBatchSend"))->trigger();
    EXPECT_EQ(FDialogs, 4);
    const QString Second = Screens.GetItem(1)->MonitorInfo()->Name();
    const QString Fourth = Screens.GetItem(3)->MonitorInfo()->Name();
    // In the language in use: a card that does not answer is named with its
    // link, a port that cannot be opened names the system's reason.
    const auto Line = [](const QString& AName, const QString& AReason) {
        return GLanguageHandler()->GetTextFmt(QStringLiteral("TMainForm"), QStringLiteral("Messages.BatchSendFailedScreen"),
                                              QStringLiteral("%s：%s"), {AName, AReason});
    };
    const QString PortFailed = GLanguageHandler()->GetMessageFmt(
        QStringLiteral("Comm.SendDataFileFail"), QStringLiteral("发送失败，错误原因：%s。"),
        {GLanguageHandler()->GetMessageFmt(QStringLiteral("Comm.SerialPortFailed"), QStringLiteral("串口 %s 出错：%s"),
                                           {Port, QStringLiteral("No such file or directory")})});
    const QString Unanswered = GLanguageHandler()->GetMessageFmt(
        QStringLiteral("Comm.SendDataFileFail"), QStringLiteral("发送失败，错误原因：%s。"),
        {NoAnswerText(*Screens.GetItem(1)->MonitorInfo()->CommunicationParameter())});
    EXPECT_TRUE(Unanswered.contains(QStringLiteral("127.0.0.1:%1").arg(Silent.Port()))) << Unanswered.toStdString();
    const QStringList Lines{Line(Second, Unanswered), Line(Fourth, PortFailed)};
    EXPECT_EQ(FForm->Output().BatchFailures(), Lines);
    ASSERT_EQ(FBoxes->Requests().size(), 1);
    EXPECT_EQ(FBoxes->Requests()[0].Text,
              GLanguageHandler()->GetText(QStringLiteral("TMainForm"), QStringLiteral("Messages.BatchSendErrorMessage"),
                                          QStringLiteral("以下屏幕发送失败：")) +
                  QStringLiteral("\r\n") + Lines.join(QStringLiteral("\r\n")));
    // Both good screens reached the card's content upload.
    int Saves = 0;
    for (const TRequest& Request : Good.Requests())
        Saves += Request.Code == 21;
    EXPECT_EQ(Saves, 2);
}

// A batch send of a dozen screens that all fail, or all leave pictures out,
// tells them in one message that fits the screen: whole screens within ten
// lines of the list (a screen that left pictures out takes a line for each)
// and how many screens more, the day's log naming them all.
TEST_F(OutputActionsTest, BatchSendNamesTenLinesOfScreensAndCountsTheOthers)
{
    UdpCardPeer Card(GoodCard);
    QTemporaryDir Folder;
    const QString Pictures = FFolder.File(QStringLiteral("Pictures"));
    const QString Good = PictureFixtures::WriteGood(Pictures, QStringLiteral("good.png"));
    const QString FailedHeading = GLanguageHandler()->GetText(
        QStringLiteral("TMainForm"), QStringLiteral("Messages.BatchSendErrorMessage"), QStringLiteral("以下屏幕发送失败："));
    // The pictures each screen leaves out, by the screen's index.
    QMap<int, QStringList> Moved;
    const auto MovePictures = [&](int ACount) {
        return [&, ACount](TLedFactory& AScreen, int AIndex) {
            UseUdp(AScreen, Card.Port());
            TPictureRegionInfo& Region = AddPictureRegion(AScreen, PictureProject::EmptyFirstProgram(AScreen), 0, QStringLiteral("图片"));
            ASSERT_NE(Region.AddItem(TRtfRegion::TypePicture, Good, false, false), nullptr);
            for (int K = 0; K < ACount; ++K) {
                Moved[AIndex] << Pictures + QStringLiteral("/moved%1-%2.png").arg(AIndex).arg(K);
                ASSERT_NE(Region.AddItem(TRtfRegion::TypePicture, Moved[AIndex].last(), false, false), nullptr);
            }
        };
    };
    const struct
    {
        const char* Name;
        std::function<void(TLedFactory&, int)> Prepare;
        bool Failed;
        int Named; // screens the message names
    } Cases[] = {
        {"the serial ports do not exist",
         [&](TLedFactory& AScreen, int AIndex) {
             TCommunicationParameter* Serial = AScreen.MonitorInfo()->CommunicationParameter();
             Serial->SetProtocolType(TProtocolType::SerialPort);
             Serial->SerialPortParameterInfo()->SetPortName(Folder.filePath(QStringLiteral("ttyMissing%1").arg(AIndex)));
         },
         true, 10},
        {"a picture was moved away", MovePictures(1), false, 5},
        {"three pictures were moved away", MovePictures(3), false, 2},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        CreateForm();
        Moved.clear();
        TLedFactoryList& Screens = FForm->Document().Screens();
        while (Screens.Count() < 12)
            ASSERT_NE(FForm->Insert().AddScreen(true, false, false), nullptr);
        ASSERT_EQ(Screens.Count(), 12);
        QStringList Named;
        for (int I = 0; I < Screens.Count(); ++I) {
            Case.Prepare(*Screens.GetItem(I), I);
            // Each screen's line begins with its name.
            Named << GLanguageHandler()->GetTextFmt(QStringLiteral("TMainForm"), QStringLiteral("Messages.BatchSendFailedScreen"),
                                                    QStringLiteral("%s：%s"),
                                                    {Screens.GetItem(I)->MonitorInfo()->Name(), QString()});
        }
        RemoveDayLogs();
        FBoxes->ClearRequests();
        TLogHandler::Start();
        FForm->Action(QStringLiteral("ActionBatchSend"))->trigger();
        TLogHandler::Stop();
        ASSERT_EQ(FBoxes->Requests().size(), 1);
        const QString Shown = FBoxes->Requests()[0].Text;
        QStringList ListLines = MessageLines(Shown);
        EXPECT_EQ(ListLines.first() == FailedHeading, Case.Failed) << Shown.toStdString();
        if (Case.Failed)
            ListLines.removeFirst();
        EXPECT_LE(ListLines.size(), TListMessage::LinesAtMost + 1) << Shown.toStdString();
        for (int I = 0; I < Named.size(); ++I) {
            EXPECT_EQ(Shown.contains(Named[I]), I < Case.Named) << Named[I].toStdString() << ": " << Shown.toStdString();
            // A screen named is named with every picture it left out.
            for (const QString& Picture : Moved.value(I))
                EXPECT_EQ(Shown.contains(QDir::toNativeSeparators(Picture)), I < Case.Named) << Picture.toStdString();
        }
        EXPECT_EQ(ListLines.last(), GLanguageHandler()->GetTextFmt(QStringLiteral("TMainForm"), QStringLiteral("Messages.ListItemsMore"),
                                                                   QStringLiteral("……另有 %d 项"), {12 - Case.Named}))
            << Shown.toStdString();
        const QString Log = QString::fromUtf8(ReadDayLogs());
        for (int I = 0; I < Named.size(); ++I) {
            EXPECT_TRUE(Log.contains(Named[I])) << Named[I].toStdString();
            for (const QString& Picture : Moved.value(I))
                EXPECT_TRUE(Log.contains(QDir::toNativeSeparators(Picture))) << Picture.toStdString();
        }
        FForm.reset();
    }
}

TEST_F(OutputActionsTest, ExportToAFolderKeepsOtherFiles)
{
    // The screen uses a scan-file pair, so its extension file goes along.
    const QString ScanFolder = GSystemConfigHandler()->ScanSets().GetScanSetFolder();
    ASSERT_TRUE(QDir().mkpath(ScanFolder));
    QByteArray ScanScf(78, '\0');
    ScanScf[30] = 16; // rows
    ScanScf[31] = 4;  // scan type
    ScanScf[34] = 1;  // one colour
    const auto Write = [](const QString& APath, const QByteArray& ABytes) {
        QFile File(APath);
        ASSERT_TRUE(File.open(QIODevice::WriteOnly));
        File.write(ABytes);
    };
    Write(ScanFolder + QStringLiteral("Module.SCF"), ScanScf);
    Write(ScanFolder + QStringLiteral("Module.SEF"), QByteArray(600, '\x11'));
    GSystemConfigHandler()->ScanSets().LoadScanFiles();
    const int ScanIndex = GSystemConfigHandler()->ScanSets().GetScanFileStart();
    ASSERT_GE(ScanIndex, 0) << GSystemConfigHandler()->ScanSets().GetScanFileProblems().join(u'\n').toStdString();
    FForm->CurrentScreen()->MonitorInfo()->SetScanSetIndex(ScanIndex);

    QTemporaryDir Target;
    {
        QFile Other(QDir(Target.path()).filePath(QStringLiteral("All.docx")));
        ASSERT_TRUE(Other.open(QIODevice::WriteOnly));
        Other.write("keep me");
    }
    int Code = -1;
    // The day the dialog opens, which may be the next one at midnight.
    const QDate Opened = QDate::currentDate();
    FRunDialog = [&](QDialog& ADialog) {
        auto& Dialog = dynamic_cast<TDlgUsbForm&>(ADialog);
        Dialog.SetDriveLister([] { return QList<TRemovableDrive>(); });
        Dialog.SetFolderChooser([&](QWidget*, const QString&) { return Target.path(); });
        QTimer::singleShot(0, &Dialog, [&Dialog, &Code, Opened] {
            EXPECT_FALSE(Dialog.btnExport()->isEnabled()); // no disk plugged in
            // A screen without a stored manual time offers today, not the zero date.
            EXPECT_GE(Dialog.Choices().DateTime.date(), Opened);
            EXPECT_LE(Dialog.Choices().DateTime.date(), QDate::currentDate());
            QEventLoop Loop;
            QObject::connect(&Dialog, &TDlgUsbForm::ExportFinished, &Loop, [&](int ACode) {
                Code = ACode;
                Loop.quit();
            });
            Dialog.btnExportToLocalClick();
            if (!Dialog.Idle())
                Loop.exec();
            Dialog.btnCancelClick(); // idle again: closes
        });
    };
    FForm->Action(QStringLiteral("ActionExportToUsb"))->trigger();
    EXPECT_EQ(Code, 0);
    QStringList Files = QDir(Target.path()).entryList(QDir::Files);
    Files.sort();
    EXPECT_EQ(FForm->CurrentScreen()->MonitorInfo()->ScanSetIndex(), ScanIndex);
    EXPECT_EQ(Files, (QStringList{QStringLiteral("ALL.dcf"), QStringLiteral("ALL.dcx"), QStringLiteral("ALL.rcf"),
                                  QStringLiteral("ALL.rcx"), QStringLiteral("ALL.scf"), QStringLiteral("ALL.scx"),
                                  QStringLiteral("ALL.sef"), QStringLiteral("ALL.sex"), QStringLiteral("All.docx")}));
    QFile Other(QDir(Target.path()).filePath(QStringLiteral("All.docx")));
    ASSERT_TRUE(Other.open(QIODevice::ReadOnly));
    EXPECT_EQ(Other.readAll(), "keep me");
}

// A picture region whose only rich-text item holds no text is left out of
// the send: the card gets the area file of the region beside it, not its own.
TEST_F(OutputActionsTest, APictureRegionWithAnEmptyRichTextItemIsNotSent)
{
    UdpCardPeer Card(GoodCard);
    TLedFactory* Screen = FForm->CurrentScreen();
    ASSERT_NE(Screen, nullptr);
    UseUdp(*Screen, Card.Port());
    TProgramInfo& Program = PictureProject::EmptyFirstProgram(*Screen);
    const auto AddPicture = [&](int AX, const QString& AText) {
        const QString File = FFolder.File(QStringLiteral("item%1.rtf").arg(AX));
        QFile Rtf(File);
        EXPECT_TRUE(Rtf.open(QIODevice::WriteOnly));
        Rtf.write(QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 %1}").arg(AText).toLatin1());
        Rtf.close();
        TPictureRegionInfo& Region = AddPictureRegion(*Screen, Program, AX);
        Region.AddItem(TRtfRegion::TypeRtf, File, false, false);
        return &Region;
    };
    TPictureRegionInfo* Empty = AddPicture(0, QString());
    TPictureRegionInfo* Shown = AddPicture(64, QStringLiteral("Hello"));

    FForm->Action(QStringLiteral("ActionSend"))->trigger();
    EXPECT_TRUE(Empty->SkipOnSend());
    EXPECT_FALSE(Shown->SkipOnSend());
    EXPECT_EQ(SentContent(Card), QStringList({"ALL.ccf", "s_p0.pcf", "p0_r1.acf"}));
}

TEST_F(OutputActionsTest, ClosingTheSendDialogStopsTheSend)
{
    UdpCardPeer Silent(SilentCard);
    TLedFactory* Screen = FForm->CurrentScreen();
    ASSERT_NE(Screen, nullptr);
    UseUdp(*Screen, Silent.Port(), 1);
    // The card would be waited for 4 s at 150 s each, longer than CTest's
    // timeout: a close that waited for it is stopped by CTest.
    FForm->Output().SetMillisecondsPerSecond(150000);
    bool Failed = false;
    FRunDialog = [&](QDialog& ADialog) {
        auto& Dialog = dynamic_cast<TDlgSend&>(ADialog);
        QTimer::singleShot(100, &Dialog, [&Dialog, &Failed] {
            EXPECT_TRUE(Dialog.Running());
            Dialog.reject();
            EXPECT_FALSE(Dialog.Running());
            Failed = Dialog.Failed();
        });
    };
    FForm->Action(QStringLiteral("ActionSend"))->trigger();
    EXPECT_TRUE(Failed);
    // Nothing reaches the freed dialog afterwards.
    QEventLoop Settle;
    QTimer::singleShot(300, &Settle, &QEventLoop::quit);
    Settle.exec();
}

TEST_F(OutputActionsTest, TheVariableTextFrameChoosesTheFontFileSent)
{
    UdpCardPeer Card(GoodCard);
    TLedFactory* Screen = FForm->CurrentScreen();
    ASSERT_NE(Screen, nullptr);
    UseUdp(*Screen, Card.Port());
    ASSERT_NE(FForm->Insert().AddRegion(7, true), nullptr);

    TFrameOptionChar* Frame = FForm->RegionOptions()->CharFrame();
    ASSERT_GT(Frame->cmbFontName->count(), 1);
    Frame->cmbFontName->setCurrentIndex(Frame->cmbFontName->count() - 1);
    const QString FontName = Frame->cmbFontName->currentText();
    Frame->cmbFontSize->setCurrentText(QStringLiteral("24"));
    Frame->edText->setPlainText(QStringLiteral("Gate 7"));

    FForm->Action(QStringLiteral("ActionSend"))->trigger();
    EXPECT_EQ(Screen->SendTextSettings(),
              (QVariantList{FontName, QStringLiteral("24"), QStringLiteral("Gate 7")}));
    // The font file as the card received it, packet by packet.
    std::map<quint32, QByteArray> Packets;
    for (const TRequest& Request : Card.Requests())
        if (Request.Code == 4 && Request.Body.startsWith("ALL.TCF"))
            Packets[qFromLittleEndian<quint32>(Request.Body.constData() + ProtocolHelper::FileNameLength)] =
                Request.Body.mid(ProtocolHelper::PacketHeaderLength);
    QByteArray Sent;
    for (const auto& [Offset, Data] : Packets)
        Sent += Data;
    const QByteArray Chosen = TCFBinaryFile(FontName, 24, QStringLiteral("M4S")).BuildBytes();
    EXPECT_EQ(Sent.size(), Chosen.size());
    EXPECT_TRUE(Sent == Chosen);
    EXPECT_FALSE(Sent == TCFBinaryFile(QStringLiteral("宋体"), 16, QStringLiteral("M4S")).BuildBytes());
}

namespace {

// Fills AScreen with AProgramCount programs of eight text regions, each
// with a few lines of text: a screen whose files take a while to build.
void FillWithText(TLedFactory& AScreen, int AProgramCount)
{
    TMonitorInfo& Monitor = *AScreen.MonitorInfo();
    while (AScreen.Programs()->Count() > 0)
        AScreen.Programs()->Delete(0);
    QString Words;
    for (int W = 0; W < 60; ++W)
        Words += QStringLiteral("字%1 word ").arg(W);
    TSignOleRichEdit Editor;
    Editor.SetRTF(
        QStringLiteral("{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0\\fcharset134 SimSun;}}\\f0\\fs32 %1}").arg(Words));
    const int Width = Monitor.Width() / 8;
    for (int P = 0; P < AProgramCount; ++P) {
        auto* Program = new TProgramInfo(nullptr, Monitor.Width(), Monitor.Height());
        Program->SetScreen(&Monitor);
        AScreen.Programs()->Add(Program);
        for (int R = 0; R < 8; ++R) {
            TRegionBaseInfo Base;
            Base.SetX(R * Width);
            Base.SetWidth(Width);
            Base.SetHeight(Monitor.Height());
            auto* Region = new TTextRegionInfo(nullptr, &Base, Monitor.Width(), Monitor.Height());
            Region->SetScreen(&Monitor);
            Program->Regions()->Add(Region);
            Region->UpdateFromEditor(Editor);
        }
    }
}

} // namespace

// The export's worker builds the files: while it does, the dialog is live
// and shows how far the build is, and its Cancel stops the build; nothing is
// written.
TEST_F(OutputActionsTest, TheExportDialogStaysLiveWhileItsFilesAreBuiltAndCancelStopsTheBuild)
{
    TCardModelSetup::Install({TCardModelSetup::Model("M4S", 4, 8)}); // the four programs are sent
    TLedFactory* Screen = FForm->CurrentScreen();
    ASSERT_NE(Screen, nullptr);
    FillWithText(*Screen, 4);
    QTemporaryDir Target;
    int Code = -1;
    int SeenAt = -1;
    FRunDialog = [&](QDialog& ADialog) {
        auto& Dialog = dynamic_cast<TDlgUsbForm&>(ADialog);
        Dialog.SetDriveLister([] { return QList<TRemovableDrive>(); });
        Dialog.SetFolderChooser([&](QWidget*, const QString&) { return Target.path(); });
        QTimer::singleShot(0, &Dialog, [&] {
            QEventLoop Loop;
            QObject::connect(&Dialog, &TDlgUsbForm::ExportFinished, &Loop, [&](int ACode) {
                Code = ACode;
                Loop.quit();
            });
            // Looks at the dialog while the worker builds: the build's progress
            // in the first half, then Cancel.
            QTimer Watch;
            Watch.setInterval(1);
            QObject::connect(&Watch, &QTimer::timeout, &Dialog, [&] {
                const QProgressBar* Bar = Dialog.RunningBar();
                if (SeenAt < 0 && Bar->maximum() > 0 && Bar->value() > 0 && Bar->value() * 2 < Bar->maximum()) {
                    SeenAt = Bar->value();
                    Dialog.btnCancelClick();
                }
            });
            Watch.start();
            Dialog.btnExportToLocalClick();
            if (!Dialog.Idle())
                Loop.exec();
            Dialog.btnCancelClick(); // idle again: closes
        });
    };
    FForm->Action(QStringLiteral("ActionExportToUsb"))->trigger();
    EXPECT_GT(SeenAt, 0);
    EXPECT_EQ(Code, 2);
    EXPECT_EQ(QDir(Target.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

// The same for a send: the dialog shows the build's progress and closing it
// then stops the build; the card gets none of the content.
TEST_F(OutputActionsTest, TheSendDialogStaysLiveWhileTheContentIsBuiltAndClosingStopsTheBuild)
{
    TCardModelSetup::Install({TCardModelSetup::Model("M4S", 4, 8)}); // the four programs are sent
    UdpCardPeer Card(GoodCard);
    TLedFactory* Screen = FForm->CurrentScreen();
    ASSERT_NE(Screen, nullptr);
    UseUdp(*Screen, Card.Port());
    FillWithText(*Screen, 4);
    int SeenAt = -1;
    bool Failed = false;
    const QString Building = Message("Comm.MakingDataFile", "正在生成内容数据...");
    FRunDialog = [&](QDialog& ADialog) {
        auto& Dialog = dynamic_cast<TDlgSend&>(ADialog);
        auto* Watch = new QTimer(&Dialog);
        Watch->setInterval(1);
        QObject::connect(Watch, &QTimer::timeout, &Dialog, [&Dialog, &SeenAt, &Failed, Building] {
            const int Value = Dialog.ProgressBar1()->value();
            if (SeenAt < 0 && Dialog.LabelStatus()->text() == Building && Value > 0 && Value < 50) {
                SeenAt = Value;
                Dialog.reject();
                Failed = Dialog.Failed();
            }
        });
        Watch->start();
    };
    FForm->Action(QStringLiteral("ActionSend"))->trigger();
    EXPECT_GT(SeenAt, 0);
    EXPECT_TRUE(Failed);
    for (const TRequest& Request : Card.Requests()) {
        EXPECT_NE(Request.Code, 4);
        EXPECT_NE(Request.Code, 20);
    }
}

// A flash text without text is left out as an empty text region is; one on
// a coloured background is not empty, yet gives the card nothing: the send
// succeeds, its log names that region, and the dialog stays open to show it.
TEST_F(OutputActionsTest, AFlashTextWithoutTextIsLeftOutOrNamed)
{
    RegisterDynamicEffects();
    UdpCardPeer Card(GoodCard);
    TLedFactory* Screen = FForm->CurrentScreen();
    ASSERT_NE(Screen, nullptr);
    UseUdp(*Screen, Card.Port());
    TMonitorInfo& Monitor = *Screen->MonitorInfo();
    TProgramInfo& Program = PictureProject::EmptyFirstProgram(*Screen);
    const auto AddFlash = [&](int AX, const QString& AName, const QString& AText) {
        TRegionBaseInfo Base;
        Base.SetX(AX);
        Base.SetWidth(64);
        Base.SetHeight(32);
        Base.SetName(AName);
        auto* Region = new TFlashTextRegionInfo(nullptr, &Base, Monitor.Width(), Monitor.Height());
        Region->SetScreen(&Monitor);
        Region->SetText(AText);
        Program.Regions()->Add(Region);
        return Region;
    };
    TFlashTextRegionInfo* Blank = AddFlash(0, QStringLiteral("空白"), QStringLiteral("  "));
    TFlashTextRegionInfo* Coloured = AddFlash(64, QStringLiteral("有底色"), QString());
    Coloured->BaseInfo()->Background()->SetBackgroundColor(0x0000FF);
    TFlashTextRegionInfo* Shown = AddFlash(128, QStringLiteral("有字"), QStringLiteral("Hi"));

    QString Log;
    bool OpenAfterSuccess = false;
    const QString Success = Message("Comm.SendDataFileSuccessWithout", "发送完成，但没有包含上面列出的内容。");
    FRunDialog = [&](QDialog& ADialog) {
        auto& Dialog = dynamic_cast<TDlgSend&>(ADialog);
        auto* Watch = new QTimer(&Dialog);
        Watch->setInterval(20);
        QObject::connect(Watch, &QTimer::timeout, &Dialog, [&, Watch] {
            if (Dialog.LabelStatus()->text() != Success)
                return;
            Watch->stop();
            // Past the moment a plain success closes the dialog.
            QTimer::singleShot(600, &Dialog, [&] {
                OpenAfterSuccess = Dialog.isVisible();
                Log = Dialog.MemoStatus()->toPlainText();
                Dialog.accept();
            });
        });
        Watch->start();
    };
    FForm->Action(QStringLiteral("ActionSend"))->trigger();
    EXPECT_TRUE(Blank->SkipOnSend());
    EXPECT_FALSE(Coloured->SkipOnSend());
    EXPECT_FALSE(Shown->SkipOnSend());
    EXPECT_TRUE(OpenAfterSuccess);
    EXPECT_TRUE(Log.contains(CardFileMessages::RegionLeftOut(Program.Name(), QStringLiteral("有底色"), true)))
        << Log.toStdString();
    EXPECT_FALSE(Log.contains(QStringLiteral("有字"))) << Log.toStdString();
    EXPECT_FALSE(Log.contains(QStringLiteral("空白"))) << Log.toStdString();
    EXPECT_EQ(SentContent(Card), QStringList({"ALL.ccf", "s_p0.pcf", "p0_r2.acf"}));
}

// A picture region with a good picture and the picture ABad that cannot be
// read: the export to a folder and the send name that item with its region
// and AWhy (a text of the reason) instead of a plain success (the send
// dialog keeps it as left out, so it stays open with its log); the card
// still gets the region with its other picture.
void OutputActionsTest::ExpectTheItemNamedByTheExportAndTheSend(const std::function<QString(const QString&)>& ABad,
                                                                const QString& AWhy)
{
    UdpCardPeer Card(GoodCard);
    TLedFactory* Screen = FForm->CurrentScreen();
    ASSERT_NE(Screen, nullptr);
    UseUdp(*Screen, Card.Port());
    TPictureRegionInfo& Region = AddPictureRegion(*Screen, PictureProject::EmptyFirstProgram(*Screen), 0, QStringLiteral("图片"));
    const QString Pictures = FFolder.File(QStringLiteral("Pictures"));
    ASSERT_NE(Region.AddItem(TRtfRegion::TypePicture, PictureFixtures::WriteGood(Pictures, QStringLiteral("good.png")),
                             false, false),
              nullptr);
    const QString Bad = ABad(Pictures);
    ASSERT_NE(Region.AddItem(TRtfRegion::TypePicture, Bad, false, false), nullptr);
    const auto NamesTheItem = [&](const QString& AText) {
        return AText.contains(QDir::toNativeSeparators(Bad)) && AText.contains(QStringLiteral("图片")) &&
               AText.contains(AWhy) && !AText.contains(QStringLiteral("good.png"));
    };

    QTemporaryDir Target;
    const QString Shown = ExportToFolder(Target.path());
    EXPECT_TRUE(QFileInfo::exists(QDir(Target.path()).filePath(QStringLiteral("ALL.rcf")))) << Shown.toStdString();
    // Written, but not told as a plain success.
    EXPECT_FALSE(Shown.contains(GLanguageHandler()->GetText(
        QStringLiteral("TDlgUsbForm"), QStringLiteral("Messages.ExportToUsbSuccess"), QStringLiteral("文件已成功导入到U盘。"))))
        << Shown.toStdString();
    EXPECT_TRUE(NamesTheItem(Shown)) << Shown.toStdString();

    QString Log;
    QString LastStatus;
    QStringList LeftOut;
    FRunDialog = [&](QDialog& ADialog) {
        auto& Dialog = dynamic_cast<TDlgSend&>(ADialog);
        QObject::connect(&Dialog, &QDialog::finished, &Dialog, [&] {
            Log = Dialog.MemoStatus()->toPlainText();
            LastStatus = Dialog.LabelStatus()->text();
            LeftOut = Dialog.LeftOut();
        });
        auto* Watch = new QTimer(&Dialog);
        Watch->setInterval(20);
        QObject::connect(Watch, &QTimer::timeout, &Dialog, [&Dialog, &Card] {
            if (!Dialog.Running() && SentContent(Card).size() == 3)
                Dialog.accept();
        });
        Watch->start();
    };
    FForm->Action(QStringLiteral("ActionSend"))->trigger();
    EXPECT_TRUE(NamesTheItem(Log)) << Log.toStdString();
    EXPECT_NE(LastStatus, Message("Comm.SendDataFileSuccess", "发送成功。"));
    EXPECT_FALSE(Log.trimmed().endsWith(Message("Comm.SendDataFileSuccess", "发送成功。"))) << Log.toStdString();
    ASSERT_EQ(LeftOut.size(), 1);
    EXPECT_TRUE(NamesTheItem(LeftOut.first())) << LeftOut.first().toStdString();
    EXPECT_EQ(SentContent(Card), QStringList({"ALL.ccf", "s_p0.pcf", "p0_r0.acf"}));
}

// A text whose colour file cannot be read (gone, a named pipe, a folder, a
// link to nothing, damaged) is told when the project opens and named by the
// export and the send, which give the card the text without its colour
// runs; the save each of them makes first keeps the file's name in the
// project and leaves what is under the name alone, so the colours come back
// with the file.
TEST_F(OutputActionsTest, AColourFileThatCannotBeReadIsToldNamedAndKept)
{
    UdpCardPeer Card(GoodCard);
    UseUdp(*FForm->CurrentScreen(), Card.Port());
    SaveTextWithColourRuns();
    const QString ColorFile = TextRegion().ColorFile();
    QByteArray Bytes;
    {
        QFile File(ColorFile);
        ASSERT_TRUE(File.open(QIODevice::ReadOnly)) << ColorFile.toStdString();
        Bytes = File.readAll();
    }
    const auto RowName = [this] {
        TSqlStatement Query =
            FForm->Document().DataModule().Query(QStringLiteral("select ColorFile from TextRegionParams"));
        return Query.Step() ? Query.Text(QStringLiteral("ColorFile")) : QStringLiteral("(no row)");
    };
    const QString Row = RowName();
    ASSERT_FALSE(Row.isEmpty());
    const auto NamesTheFile = [&](const QString& AText) {
        return AText.contains(QDir::toNativeSeparators(ColorFile)) && AText.contains(QStringLiteral("彩字"));
    };

    const struct
    {
        const char* Name;
        std::function<bool()> Spoil;
    } Cases[] = {
        {"gone", [] { return true; }},
        {"a named pipe", [&] { return MakeOddEntry(TOddEntry::Pipe, ColorFile); }},
        {"a folder", [&] { return MakeOddEntry(TOddEntry::Folder, ColorFile); }},
        {"a link to nothing", [&] { return MakeOddEntry(TOddEntry::Dangling, ColorFile); }},
        {"damaged",
         [&] {
             QFile File(ColorFile);
             return File.open(QIODevice::WriteOnly) && File.write(Bytes.left(6)) == 6;
         }},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        ASSERT_TRUE(QFile::remove(ColorFile));
        ASSERT_TRUE(Case.Spoil());
        const QString State = EntryState(ColorFile);

        FBoxes->ClearRequests();
        CreateForm();
        EXPECT_EQ(FBoxes->Requests().size(), 1);
        const QString Told = FBoxes->Requests().value(0).Text;
        EXPECT_TRUE(NamesTheFile(Told)) << Told.toStdString();
        EXPECT_EQ(TextRegion().Colors().Count(), 0);

        QTemporaryDir Target;
        const QString Shown = ExportToFolder(Target.path());
        EXPECT_TRUE(QFileInfo::exists(QDir(Target.path()).filePath(QStringLiteral("ALL.rcf")))) << Shown.toStdString();
        EXPECT_TRUE(NamesTheFile(Shown)) << Shown.toStdString();
        EXPECT_EQ(RowName(), Row);
        EXPECT_EQ(EntryState(ColorFile), State);

        const size_t Before = Card.Requests().size();
        const auto Sent = [&Card, Before] {
            QStringList Names;
            const std::vector<TRequest> Requests = Card.Requests();
            for (size_t I = Before; I < Requests.size(); ++I)
                if (Requests[I].Code == 4)
                    Names << QString::fromLatin1(Requests[I].Body.left(16).constData());
            Names.removeDuplicates();
            return Names;
        };
        QStringList LeftOut;
        FRunDialog = [&](QDialog& ADialog) {
            auto& Dialog = dynamic_cast<TDlgSend&>(ADialog);
            QObject::connect(&Dialog, &QDialog::finished, &Dialog, [&] { LeftOut = Dialog.LeftOut(); });
            auto* Watch = new QTimer(&Dialog);
            Watch->setInterval(20);
            QObject::connect(Watch, &QTimer::timeout, &Dialog, [&Dialog, &Sent] {
                if (!Dialog.Running() && Sent().size() == 3)
                    Dialog.accept();
            });
            Watch->start();
        };
        FForm->Action(QStringLiteral("ActionSend"))->trigger();
        FRunDialog = nullptr;
        EXPECT_EQ(Sent(), QStringList({"ALL.ccf", "s_p0.pcf", "p0_r0.acf"}));
        EXPECT_EQ(LeftOut.size(), 1);
        EXPECT_TRUE(NamesTheFile(LeftOut.value(0))) << LeftOut.join(u'\n').toStdString();
        EXPECT_EQ(RowName(), Row);
        EXPECT_EQ(EntryState(ColorFile), State);

        ASSERT_TRUE(PutFileBack(ColorFile, Bytes));
    }
    FBoxes->ClearRequests();
    CreateForm();
    EXPECT_TRUE(FBoxes->Requests().isEmpty()) << FBoxes->Requests().value(0).Text.toStdString();
    EXPECT_EQ(TextRegion().Colors().Count(), 1);
}

// Why a text's colour file could not be read is told in the language of
// the moment: a project opened in one language and exported after a switch
// to the other names the file, and why, in the language chosen since.
TEST_F(OutputActionsTest, AnUnreadColourFileIsNamedInTheLanguageOfTheMoment)
{
    SaveTextWithColourRuns();
    const QString ColorFile = TextRegion().ColorFile();
    const QByteArray Bytes = [&] {
        QFile File(ColorFile);
        return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
    }();
    ASSERT_FALSE(Bytes.isEmpty()) << ColorFile.toStdString();
    const auto Choose = [this](int AEntry) {
        QMenu* Languages = FForm->menuBar()->findChild<QMenu*>(QStringLiteral("mnuLanguage"));
        ASSERT_TRUE(Languages);
        ASSERT_EQ(Languages->actions().size(), 2);
        Languages->actions()[AEntry]->trigger();
    };
    const QString Native = QDir::toNativeSeparators(ColorFile);
    const auto Unreadable = [Native](const char* AReasonKey, const char* AReasonDefault) {
        return [=] {
            return GLanguageHandler()->GetMessageFmt(
                QStringLiteral("Comm.ColorFileUnreadable"),
                QStringLiteral("文字的颜色文件 %s 无法读取（%s），文字不带其 LED 颜色。"),
                {Native, GLanguageHandler()->GetMessage(QLatin1String(AReasonKey), QString::fromUtf8(AReasonDefault))});
        };
    };
    const struct
    {
        const char* Name;
        std::function<bool()> Spoil;
        // What the export names, in the language of the moment.
        std::function<QString()> Told;
    } Cases[] = {
        {"gone", [] { return true; }, Unreadable("Comm.FileMissing", "它不存在")},
        {"a folder", [&] { return MakeOddEntry(TOddEntry::Folder, ColorFile); },
         Unreadable("Comm.FileIsFolder", "它是文件夹")},
        {"damaged",
         [&] {
             QFile File(ColorFile);
             return File.open(QIODevice::WriteOnly) && File.write(Bytes.left(6)) == 6;
         },
         [Native] {
             return GLanguageHandler()->GetMessageFmt(QStringLiteral("Comm.ColorFileDamaged"),
                                                      QStringLiteral("文字的颜色文件 %s 已损坏，文字不带其 LED 颜色。"),
                                                      {Native});
         }},
    };
    for (const auto& Case : Cases) {
        for (const auto& [Opened, Exported] : {std::pair{0, 1}, std::pair{1, 0}}) {
            SCOPED_TRACE(std::string(Case.Name) + (Opened == 0 ? ", opened in Chinese" : ", opened in English"));
            ASSERT_TRUE(QFile::remove(ColorFile));
            ASSERT_TRUE(Case.Spoil());
            Choose(Opened);
            CreateForm();
            ASSERT_EQ(TextRegion().Colors().Count(), 0);
            const QString AtOpen = Case.Told();
            Choose(Exported);
            const QString Now = Case.Told();
            ASSERT_NE(Now, AtOpen);

            QTemporaryDir Target;
            const QString Shown = ExportToFolder(Target.path());
            EXPECT_TRUE(Shown.contains(Now)) << Shown.toStdString() << "\n" << Now.toStdString();
            EXPECT_FALSE(Shown.contains(AtOpen)) << Shown.toStdString();

            ASSERT_TRUE(PutFileBack(ColorFile, Bytes));
        }
    }
}

// A picture that was moved away.
TEST_F(OutputActionsTest, AnItemThatCannotBeReadIsNamedByTheExportAndTheSend)
{
    ExpectTheItemNamedByTheExportAndTheSend(
        [](const QString& AFolder) { return AFolder + QStringLiteral("/moved.png"); }, QStringLiteral("moved.png"));
}

// A JPEG whose data ends before the picture does (a copy that stopped) is
// named as damaged.
TEST_F(OutputActionsTest, APictureCutShortIsNamedAsDamagedByTheExportAndTheSend)
{
    ExpectTheItemNamedByTheExportAndTheSend(
        [](const QString& AFolder) {
            return PictureFixtures::Write(AFolder, {QStringLiteral("cut.jpg"), PictureFixtures::JpegCutShort(false)});
        },
        QStringLiteral("damaged or incomplete"));
}

// What the screen's card model cannot hold is refused at the export with its
// reason, and nothing is written; the send refuses it before the card is
// asked anything: a timing region in a font of 500, a screen of 512 x 64
// switched to M0S, a program of five regions switched to M0S.
TEST_F(OutputActionsTest, WhatTheCardCannotHoldIsRefusedAtTheExportAndTheSend)
{
    InstallSmallM0s();
    const auto SwitchToSmall = [](TLedFactory& AScreen) {
        TControlCardInfo Card;
        Card.Assign(*AScreen.MonitorInfo()->ControlCardInfo());
        Card.SetModel(QStringLiteral("M0S"));
        AScreen.MonitorInfo()->SetControlCardInfo(Card);
    };
    const struct
    {
        const char* Case;
        // Makes the screen what the card cannot hold; the texts the reason names.
        std::function<QStringList(TLedFactory&, TProgramInfo&)> Change;
    } Cases[] = {
        {"timing in a font of 500",
         [](TLedFactory& AScreen, TProgramInfo& AProgram) {
             TMonitorInfo& Monitor = *AScreen.MonitorInfo();
             TRegionBaseInfo Base;
             Base.SetWidth(256);
             Base.SetHeight(64);
             Base.SetName(QStringLiteral("大字计时"));
             auto* Timing = new TTimingRegionInfo(nullptr, &Base, Monitor.Width(), Monitor.Height());
             Timing->SetScreen(&Monitor);
             TFont Font = Timing->Font();
             Font.Size = 500;
             Timing->SetFont(Font);
             AProgram.Regions()->Add(Timing);
             return QStringList{AProgram.Name(), QStringLiteral("大字计时"), QStringLiteral("255")};
         }},
        {"512 x 64 switched to M0S",
         [&](TLedFactory& AScreen, TProgramInfo&) {
             AScreen.MonitorInfo()->SetWidth(512);
             AScreen.MonitorInfo()->SetHeight(64);
             SwitchToSmall(AScreen);
             return QStringList{QStringLiteral("M0S"), QStringLiteral("512"), QStringLiteral("256")};
         }},
        {"five regions switched to M0S",
         [&](TLedFactory& AScreen, TProgramInfo& AProgram) {
             AScreen.MonitorInfo()->SetWidth(256);
             AScreen.MonitorInfo()->SetHeight(16);
             AProgram.SetSize(256, 16);
             for (int K = 0; K < 5; ++K)
                 AddClock(AScreen, AProgram, 32 * K);
             SwitchToSmall(AScreen);
             return QStringList{AProgram.Name(), AScreen.RegionLimitText(&AProgram, 0)};
         }},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Case);
        TLedFactory* Screen = FForm->Insert().AddScreen(true, true, false);
        ASSERT_NE(Screen, nullptr);
        FForm->SetCurrentScreen(Screen);
        TProgramInfo& Program = PictureProject::EmptyFirstProgram(*Screen);
        Program.SetName(QStringLiteral("节目甲"));
        const QStringList Reason = Case.Change(*Screen, Program);
        ASSERT_FALSE(Reason.last().isEmpty());

        QTemporaryDir Target;
        const QString Shown = ExportToFolder(Target.path());
        for (const QString& Text : Reason)
            EXPECT_TRUE(Shown.contains(Text)) << Shown.toStdString() << " lacks " << Text.toStdString();
        EXPECT_EQ(QDir(Target.path()).entryList(QDir::Files | QDir::Hidden).join(u' ').toStdString(), "");

        UdpCardPeer Card(GoodCard);
        UseUdp(*Screen, Card.Port());
        QString Log;
        CloseFailedSends(&Log);
        FForm->Action(QStringLiteral("ActionSend"))->trigger();
        FRunDialog = nullptr;
        for (const QString& Text : Reason)
            EXPECT_TRUE(Log.contains(Text)) << Log.toStdString() << " lacks " << Text.toStdString();
        EXPECT_EQ(Card.Count(), 0);
    }
}

// A screen whose card model is written in other letters, or is one the
// card-model table does not know, is exported as it is, not as the first
// model of the list (MC2 here, which cannot hold 512 x 64). A card that
// reports a model the table does not know leaves the screen its own model;
// the send says what the card reported and stays open for it to be read.
TEST_F(OutputActionsTest, ACardModelInOtherLettersOrUnknownIsNotTakenForTheFirstModel)
{
    TCardModelInfo Mc2 = TCardModelSetup::Model("MC2");
    Mc2.MaxWidth = 512;
    Mc2.MaxHeight = 32;
    Mc2.MaxArea = 512 * 32;
    TCardModelSetup::Install({Mc2, TCardModelSetup::Model("M4S", 3, 8)});
    const auto NewScreen = [this](const QString& AModel) {
        TLedFactory* Screen = FForm->Insert().AddScreen(true, true, false);
        FForm->SetCurrentScreen(Screen);
        TMonitorInfo& Monitor = *Screen->MonitorInfo();
        Monitor.SetWidth(512);
        Monitor.SetHeight(64);
        TControlCardInfo Card;
        Card.Assign(*Monitor.ControlCardInfo());
        Card.SetModel(AModel);
        Monitor.SetControlCardInfo(Card);
        return Screen;
    };
    for (const char* Model : {"m4s", "MX9"}) {
        SCOPED_TRACE(Model);
        TLedFactory* Screen = NewScreen(QString::fromLatin1(Model));
        QTemporaryDir Target;
        const QString Shown = ExportToFolder(Target.path());
        const TMonitorInfo& Monitor = *Screen->MonitorInfo();
        EXPECT_FALSE(Shown.contains(QStringLiteral("MC2"))) << Shown.toStdString();
        EXPECT_TRUE(QDir(Target.path()).exists(QStringLiteral("ALL.scf"))) << Shown.toStdString();
        EXPECT_EQ(Monitor.ControlCardInfo()->Model().compare(QString::fromLatin1(Model), Qt::CaseInsensitive), 0)
            << Monitor.ControlCardInfo()->Model().toStdString();
        EXPECT_EQ(Monitor.Width(), 512);
        EXPECT_EQ(Monitor.Height(), 64);
    }

    TLedFactory* Screen = NewScreen(QStringLiteral("M4S"));
    UdpCardPeer Card([](const TRequest& Request) -> std::vector<TPeerAnswer> {
        if (Request.Code == 54)
            return {{Reply(5054, "PMX9,V2.1,D4000000,W512,H64,")}};
        return AcknowledgeAll(Request);
    });
    UseUdp(*Screen, Card.Port());
    QString Log;
    bool StayedOpen = false;
    FRunDialog = [&](QDialog& ADialog) {
        auto& Dialog = dynamic_cast<TDlgSend&>(ADialog);
        auto* Watch = new QTimer(&Dialog);
        Watch->setInterval(20);
        QObject::connect(Watch, &QTimer::timeout, &Dialog, [&Dialog, &Log, &StayedOpen, Watch] {
            if (Dialog.Running())
                return;
            Watch->stop();
            // Well past the moment a plain success closes the dialog.
            QTimer::singleShot(1000, &Dialog, [&Dialog, &Log, &StayedOpen] {
                StayedOpen = Dialog.isVisible();
                Log = Dialog.MemoStatus()->toPlainText();
                Dialog.accept();
            });
        });
        Watch->start();
    };
    FForm->Action(QStringLiteral("ActionSend"))->trigger();
    FRunDialog = nullptr;
    EXPECT_TRUE(StayedOpen);
    EXPECT_TRUE(Log.contains(QStringLiteral("MX9"))) << Log.toStdString();
    EXPECT_FALSE(Log.contains(QStringLiteral("MC2"))) << Log.toStdString();
    EXPECT_EQ(Screen->MonitorInfo()->ControlCardInfo()->Model(), QStringLiteral("M4S"));
    EXPECT_EQ(Screen->MonitorInfo()->Width(), 512);
}

namespace {

// A screen as a save keeps it: model, size and each region's place.
std::string ScreenText(const TLedFactory& AScreen)
{
    const TMonitorInfo& Monitor = *AScreen.MonitorInfo();
    QStringList Fields{
        QStringLiteral("%1 %2x%3").arg(Monitor.ControlCardInfo()->Model()).arg(Monitor.Width()).arg(Monitor.Height())};
    for (const TProgramInfo* Program : *AScreen.Programs())
        for (const TRegionInfo* Region : *Program->Regions()) {
            const TRegionBaseInfo& Base = *Region->BaseInfo();
            Fields << QStringLiteral("%1,%2 %3x%4").arg(Base.X()).arg(Base.Y()).arg(Base.Width()).arg(Base.Height());
        }
    return Fields.join(u'|').toStdString();
}

} // namespace

// A 512 x 64 M4S screen with a clock and a timing region, sent alone or in
// the batch to a card that answers M0S, whose largest screen is 256 x 16:
// the send is refused after the query, and the screen is still M4S and
// 512 x 64 with its regions where they were, unmodified, and so after its
// project is saved and opened again. A card that answers M4S gets it.
TEST_F(OutputActionsTest, ASendRefusedAfterTheCardAnsweredLeavesTheScreenAsItWas)
{
    InstallSmallM0s();
    const struct
    {
        const char* Case;
        const char* Answer;
        const char* Action;
        bool Sent;
    } Cases[] = {
        {"send, the card answers M0S", "M0S", "ActionSend", false},
        {"batch send, the card answers M0S", "M0S", "ActionBatchSend", false},
        {"send, the card answers M4S", "M4S", "ActionSend", true},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Case);
        const QByteArray Answer = "P" + QByteArray(Case.Answer) + ",V2.1,D4000000,W512,H64,";
        UdpCardPeer Card([Answer](const TRequest& Request) -> std::vector<TPeerAnswer> {
            if (Request.Code == 54)
                return {{Reply(5054, Answer)}};
            return AcknowledgeAll(Request);
        });
        // The regions are made anew below: the option panel must not hold
        // one of those the reopened project showed, so the screen is chosen.
        FForm->ProjectTree()->setCurrentItem(FForm->ProjectTree()->topLevelItem(0));
        TLedFactory* Screen = FForm->CurrentScreen();
        ASSERT_NE(Screen, nullptr);
        UseUdp(*Screen, Card.Port());
        TMonitorInfo& Monitor = *Screen->MonitorInfo();
        Monitor.SetWidth(512);
        Monitor.SetHeight(64);
        TControlCardInfo Model;
        Model.Assign(*Monitor.ControlCardInfo());
        Model.SetModel(QStringLiteral("M4S"));
        Monitor.SetControlCardInfo(Model);
        TProgramInfo& Program = PictureProject::EmptyFirstProgram(*Screen);
        Program.SetSize(512, 64);
        AddClock(*Screen, Program, 0, 128, 32);
        TRegionBaseInfo TimingBase;
        TimingBase.SetX(256);
        TimingBase.SetWidth(256);
        TimingBase.SetHeight(64);
        auto* Timing = new TTimingRegionInfo(nullptr, &TimingBase, 512, 64);
        Timing->SetScreen(&Monitor);
        Program.Regions()->Add(Timing);
        const std::string Before = ScreenText(*Screen);
        ASSERT_EQ(Before, "M4S 512x64|0,0 128x32|256,0 256x64");

        CloseFailedSends();
        FForm->Action(QString::fromLatin1(Case.Action))->trigger();
        FRunDialog = nullptr;
        QStringList Codes;
        for (const TRequest& Request : Card.Requests())
            Codes << QString::number(Request.Code);
        Codes.removeDuplicates();
        if (Case.Sent)
            EXPECT_TRUE(Codes.contains(QStringLiteral("21"))) << Codes.join(u' ').toStdString();
        else
            EXPECT_EQ(Codes, QStringList{QStringLiteral("54")});
        EXPECT_EQ(ScreenText(*Screen), Before);
        if (!Case.Sent) {
            EXPECT_FALSE(FForm->Document().Modified());
        }

        ASSERT_TRUE(FForm->Project().ActionSaveProjectExecute());
        CreateForm();
        ASSERT_NE(FForm->CurrentScreen(), nullptr);
        EXPECT_EQ(ScreenText(*FForm->CurrentScreen()), Before);
    }
}

// An export refused after the screen's parameters were re-derived (here for
// overlapping regions) leaves the screen as it was and unmodified: the
// colour of a dual-colour board the screen gives one colour, which the
// re-derivation changes, stays. The export that writes its files keeps what
// it derived.
TEST_F(OutputActionsTest, ARefusedExportLeavesTheScreenAsItWas)
{
    TCardModelInfo Dual = TCardModelSetup::Model("M4S", 3, 8);
    Dual.ColorCount = 2;
    TCardModelSetup::Install({TCardModelSetup::Model("M4S", 3, 8), Dual});
    TLedFactory* Screen = FForm->CurrentScreen();
    ASSERT_NE(Screen, nullptr);
    TMonitorInfo& Monitor = *Screen->MonitorInfo();
    Monitor.SetScanSetIndex(1);
    Monitor.SetColorMode(0);
    TProgramInfo& Program = PictureProject::EmptyFirstProgram(*Screen);
    AddClock(*Screen, Program, 0);
    AddClock(*Screen, Program, 16);

    QTemporaryDir Target;
    const QString Refused = ExportToFolder(Target.path());
    EXPECT_TRUE(Refused.contains(Program.Name())) << Refused.toStdString();
    EXPECT_FALSE(QDir(Target.path()).exists(QStringLiteral("ALL.scf")));
    EXPECT_EQ(Monitor.ColorMode(), 0);
    EXPECT_FALSE(FForm->Document().Modified());

    Program.Regions()->Delete(1);
    const QString Written = ExportToFolder(Target.path());
    EXPECT_TRUE(QDir(Target.path()).exists(QStringLiteral("ALL.scf"))) << Written.toStdString();
    EXPECT_EQ(Monitor.ColorMode(), 1);
}

namespace {

// A scan-file pair of the tests' own in AFolder: "<AName>.SCF" (78 bytes:
// 16 rows, scan type 4, one colour) and "<AName>.SEF" (600 bytes of AFill).
void WriteScanPair(const QString& AFolder, const QString& AName, char AFill)
{
    QByteArray Scf(78, '\0');
    Scf[30] = 16;
    Scf[31] = 4;
    Scf[34] = 1;
    const std::pair<const char*, QByteArray> Files[] = {{".SCF", Scf}, {".SEF", QByteArray(600, AFill)}};
    for (const auto& [Extension, Bytes] : Files) {
        QFile File(AFolder + AName + QLatin1String(Extension));
        ASSERT_TRUE(File.open(QIODevice::WriteOnly));
        File.write(Bytes);
    }
}

// Every file of AFolder with its bytes.
std::map<QString, QByteArray> FolderFiles(const QString& AFolder)
{
    std::map<QString, QByteArray> Files;
    for (const QString& Name : QDir(AFolder).entryList(QDir::Files | QDir::Hidden)) {
        QFile File(QDir(AFolder).filePath(Name));
        if (File.open(QIODevice::ReadOnly))
            Files[Name] = File.readAll();
    }
    return Files;
}

} // namespace

// A board type whose .SEF or .SCF went away after the start (removed, or a
// named pipe, a folder or a link to nothing in its place): the export, which
// derives the screen's parameters again and so lists the board types again,
// and the send to a card that answers another model the list offers (M8 for
// an M4S screen, derived again likewise) fail, naming the file. The screen
// keeps its board type, nothing is marked modified and the earlier export's
// files stay as they were. Where another board type's file went away, the
// screen's own pair goes out, not the one that took its place in the list.
TEST_F(OutputActionsTest, ABoardTypeWhoseFileWentAwayFailsTheExportAndTheSend)
{
    TCardModelSetup::Install({TCardModelSetup::Model("M4S", 3, 8), TCardModelSetup::Model("M8", 3, 8)});
    const QString ScanFolder = GSystemConfigHandler()->ScanSets().GetScanSetFolder();
    const struct
    {
        const char* Case;
        const char* Pair; // whose file goes away; the screen's is "Module"
        const char* Extension;
        std::optional<TOddEntry> Odd; // what takes its place; none: nothing
    } Cases[] = {
        {"the .SEF removed", "Module", "SEF", {}},
        {"a named pipe as the .SEF", "Module", "SEF", TOddEntry::Pipe},
        {"a folder as the .SEF", "Module", "SEF", TOddEntry::Folder},
        {"a link to nothing as the .SEF", "Module", "SEF", TOddEntry::Dangling},
        {"the .SCF removed", "Module", "SCF", {}},
        {"a named pipe as the .SCF", "Module", "SCF", TOddEntry::Pipe},
        {"a folder as the .SCF", "Module", "SCF", TOddEntry::Folder},
        {"a link to nothing as the .SCF", "Module", "SCF", TOddEntry::Dangling},
        {"another board type's .SEF removed", "Board", "SEF", {}},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Case);
        // Two pairs, "Board" listed before "Module", which the screen uses.
        ASSERT_TRUE(QDir(ScanFolder).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(ScanFolder));
        WriteScanPair(ScanFolder, QStringLiteral("Board"), '\x22');
        WriteScanPair(ScanFolder, QStringLiteral("Module"), '\x11');
        TScanSetCatalogue& ScanSets = GSystemConfigHandler()->ScanSets();
        ScanSets.LoadScanFiles();
        ASSERT_TRUE(ScanSets.GetScanFileProblems().isEmpty())
            << ScanSets.GetScanFileProblems().join(u'\n').toStdString();
        const int Index = ScanSets.GetScanFileStart() + 1;
        ASSERT_EQ(ScanSets.GetScanSetInfo(Index).Name, QStringLiteral("Module"));

        FForm->ProjectTree()->setCurrentItem(FForm->ProjectTree()->topLevelItem(0));
        TLedFactory* Screen = FForm->CurrentScreen();
        ASSERT_NE(Screen, nullptr);
        TMonitorInfo& Monitor = *Screen->MonitorInfo();
        TControlCardInfo Model;
        Model.Assign(*Monitor.ControlCardInfo());
        Model.SetModel(QStringLiteral("M4S"));
        Monitor.SetControlCardInfo(Model);
        Monitor.SetScanSetIndex(-1);
        Monitor.SetScanSetIndex(Index);
        QTemporaryDir Target;
        const QString Earlier = ExportToFolder(Target.path());
        const std::map<QString, QByteArray> EarlierFiles = FolderFiles(Target.path());
        ASSERT_EQ(EarlierFiles.count(QStringLiteral("ALL.sef")), 1u) << Earlier.toStdString();
        ASSERT_TRUE(FForm->Project().ActionSaveProjectExecute());
        const int IndexBefore = Monitor.ScanSetIndex();
        const TScanSetInfo BoardTypeBefore = Monitor.ScanSet();
        ASSERT_EQ(BoardTypeBefore.Name, QStringLiteral("Module"));

        const QString Gone = ScanFolder + QString::fromLatin1(Case.Pair) + QLatin1Char('.') +
                             QString::fromLatin1(Case.Extension);
        ASSERT_TRUE(QFile::remove(Gone));
        if (Case.Odd) {
            ASSERT_TRUE(MakeOddEntry(*Case.Odd, Gone));
        }
        const bool Own = qstrcmp(Case.Pair, "Module") == 0;

        const QString Shown = ExportToFolder(Target.path());
        UdpCardPeer Card([](const TRequest& Request) -> std::vector<TPeerAnswer> {
            if (Request.Code == 54) // scan files need a card of version 3
                return {{Reply(5054, "PM8,V3.0,D4000000,W512,H64,")}};
            return AcknowledgeAll(Request);
        });
        UseUdp(*Screen, Card.Port());
        ASSERT_TRUE(FForm->Project().ActionSaveProjectExecute());
        QString Log;
        CloseFailedSends(&Log);
        FForm->Action(QStringLiteral("ActionSend"))->trigger();
        FRunDialog = nullptr;
        QStringList Codes;
        for (const TRequest& Request : Card.Requests())
            Codes << QString::number(Request.Code);
        Codes.removeDuplicates();

        if (!Own) {
            // The screen's own pair goes out, found where the list has it now.
            const std::map<QString, QByteArray> Written = FolderFiles(Target.path());
            ASSERT_EQ(Written.count(QStringLiteral("ALL.sef")), 1u) << Shown.toStdString();
            EXPECT_TRUE(Written.at(QStringLiteral("ALL.sef")).endsWith(QByteArray(50, '\x11'))) << Shown.toStdString();
            EXPECT_EQ(Monitor.ScanSet().Name.toStdString(), "Module");
            EXPECT_EQ(Monitor.ScanSetIndex(), ScanSets.GetScanFileStart());
            EXPECT_TRUE(Codes.contains(QStringLiteral("21"))) << Log.toStdString();
            EXPECT_EQ(Monitor.ControlCardInfo()->Model().toStdString(), "M8");
            EXPECT_TRUE(FForm->Document().Modified());
            continue;
        }
        const QString Named = QDir::toNativeSeparators(Gone);
        EXPECT_TRUE(Shown.contains(Named)) << Shown.toStdString();
        EXPECT_TRUE(FolderFiles(Target.path()) == EarlierFiles) << Shown.toStdString();
        EXPECT_TRUE(Log.contains(Named)) << Log.toStdString();
        EXPECT_EQ(Codes.join(u' ').toStdString(), "54") << Log.toStdString();
        EXPECT_EQ(Monitor.ScanSetIndex(), IndexBefore);
        EXPECT_EQ(Monitor.ScanSet().Name.toStdString(), BoardTypeBefore.Name.toStdString());
        EXPECT_TRUE(Monitor.ScanSet() == BoardTypeBefore);
        EXPECT_EQ(Monitor.ControlCardInfo()->Model().toStdString(), "M4S");
        EXPECT_FALSE(FForm->Document().Modified());
    }
}

// A board type whose .SEF was gone before the start: the reopened screen
// still names it, not board type 0; the export and the send fail naming the
// file, nothing is written or marked modified, and a save keeps the board
// type, so the next start names it again.
TEST_F(OutputActionsTest, ABoardTypeGoneBeforeTheStartIsNamedNotTradedForBoardZero)
{
    const QString ScanFolder = GSystemConfigHandler()->ScanSets().GetScanSetFolder();
    ASSERT_TRUE(QDir().mkpath(ScanFolder));
    WriteScanPair(ScanFolder, QStringLiteral("Module"), '\x11');
    TScanSetCatalogue& ScanSets = GSystemConfigHandler()->ScanSets();
    ScanSets.LoadScanFiles();
    const int Index = ScanSets.GetScanFileStart();
    ASSERT_EQ(ScanSets.GetScanSetInfo(Index).Name, QStringLiteral("Module"));
    FForm->CurrentScreen()->MonitorInfo()->SetScanSetIndex(Index);
    ASSERT_TRUE(FForm->Project().ActionSaveProjectExecute());
    const QString Gone = ScanFolder + QStringLiteral("Module.SEF");
    ASSERT_TRUE(QFile::remove(Gone));
    const QString Named = QDir::toNativeSeparators(Gone);

    for (int Start = 0; Start < 2; ++Start) {
        SCOPED_TRACE(Start);
        CreateForm();
        TLedFactory* Screen = FForm->CurrentScreen();
        ASSERT_NE(Screen, nullptr);
        const TMonitorInfo& Monitor = *Screen->MonitorInfo();
        EXPECT_EQ(Monitor.ScanSetIndex(), Index);
        EXPECT_EQ(Monitor.ScanSet().Name.toStdString(), "Module");
        EXPECT_TRUE(Monitor.ScanSet().IsScanFile());

        QTemporaryDir Target;
        const QString Shown = ExportToFolder(Target.path());
        EXPECT_TRUE(Shown.contains(Named)) << Shown.toStdString();
        EXPECT_TRUE(FolderFiles(Target.path()).empty()) << Shown.toStdString();

        UdpCardPeer Card(GoodCard);
        UseUdp(*Screen, Card.Port());
        ASSERT_TRUE(FForm->Project().ActionSaveProjectExecute());
        QString Log;
        CloseFailedSends(&Log);
        FForm->Action(QStringLiteral("ActionSend"))->trigger();
        FRunDialog = nullptr;
        EXPECT_TRUE(Log.contains(Named)) << Log.toStdString();
        for (const TRequest& Request : Card.Requests())
            EXPECT_EQ(Request.Code, 54) << Log.toStdString();
        EXPECT_EQ(Monitor.ScanSetIndex(), Index);
        EXPECT_FALSE(FForm->Document().Modified());
        ASSERT_TRUE(FForm->Project().ActionSaveProjectExecute());
    }
}
