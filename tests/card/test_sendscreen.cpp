// Sending a screen to the tests' own card over loopback UDP, and writing a
// screen's files for a USB disk: the order of the requests, the capacity
// check, the files of an export and what an export leaves alone.
#include "card/protocol/ledsenddatathread.h"
#include "card/send/exportfilesthread.h"
#include "card/send/screenfileset.h"
#include "card/send/screensender.h"
#include "card/send/senddatathread.h"
#include "card/send/sendprogress.h"
#include "card/send/usbexportchoices.h"
#include "broadcastcards.h"
#include "cardfilebytes.h"
#include "cardpeer.h"
#include "ptycardpeer.h"
#include "model/colony/colonyconfigfiles.h"
#include "model/project/projectnotifier.h"
#include "model/program/programinfo.h"
#include "model/program/programlist.h"
#include "model/regionkinds/clockregioninfo.h"
#include "model/regionkinds/flashtextregioninfo.h"
#include "model/regionkinds/temperatureregioninfo.h"
#include "model/regionkinds/textregioninfo.h"
#include "model/regionkinds/timingregioninfo.h"
#include "model/regionkinds/watchregioninfo.h"
#include "model/regions/regionbaseinfo.h"
#include "model/regions/regionlist.h"
#include "model/screen/communicationparameter.h"
#include "model/screen/controlcardinfo.h"
#include "model/screen/displayinfo.h"
#include "model/screen/ledfactory.h"
#include "model/screen/monitorinfo.h"
#include "model/screen/monitorsettingrules.h"
#include "model/screen/cardmodelfilewriter.h"
#include "model/screen/cardmodelinfohandler.h"
#include "common/files/safefilewriter.h"
#include "common/config/scansetcatalogue.h"
#include "common/config/systemconfighandler.h"
#include "support/englishtexts.h"
#include "support/freshprocess.h"
#include "support/memorycap.h"
#include "support/oddentries.h"
#include "support/tempappfolder.h"
#include "support/unprivilegedfiles.h"
#include "model/screen/networkparameterinfo.h"
#include "model/screen/serialportparameterinfo.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <optional>

namespace {

using CardFrames::Reply;
using CardFrames::TRequest;

// A card that answers is waited for longer than CTest's timeout per try
// (6000 s at a send's 100 ms a second): only its answer ends a request,
// however busy the machine.
constexpr int KAnsweredDelay = 6000;
// A silent card whose failure a case tells is given up after a fraction of
// a second a try.
constexpr int KGivenUpDelay = 1;

// A screen of 128 x 32 dots with one program holding one clock, reached over
// UDP at 127.0.0.1:APort, waiting ADelaySeconds a try; the card model "M4S"
// as the card reports it.
struct TSendScreen
{
    TLedFactory Screen;
    TMonitorInfo& Monitor;

    explicit TSendScreen(quint16 APort, int ADelaySeconds = KAnsweredDelay) : Monitor(*Screen.MonitorInfo())
    {
        Monitor.SetWidth(128);
        Monitor.SetHeight(32);
        TControlCardInfo Card;
        Card.SetModel(QStringLiteral("M4S"));
        Monitor.SetControlCardInfo(Card);
        TCommunicationParameter* Link = Monitor.CommunicationParameter();
        Link->SetProtocolType(TProtocolType::Udp);
        Link->NetWorkParameterInfo()->SetIp(QStringLiteral("127.0.0.1"));
        Link->NetWorkParameterInfo()->SetPort(APort);
        Link->SetDelay(ADelaySeconds);
        auto* Program = new TProgramInfo(nullptr, 128, 32);
        Screen.Programs()->Add(Program);
        TRegionBaseInfo Base;
        Base.SetWidth(64);
        Base.SetHeight(16);
        Program->Regions()->Add(new TClockRegionInfo(nullptr, &Base, 128, 32));
    }
};

// A card that names itself "M4S" with ACapacity bytes free and acknowledges
// everything else.
TPeerHandler Card(qint64 ACapacity)
{
    return [ACapacity](const TRequest& Request) -> std::vector<TPeerAnswer> {
        if (Request.Code == 54)
            return {{Reply(5054, "PM4S,V2.1,D" + QByteArray::number(ACapacity) + ",W128,H32,")}};
        return AcknowledgeAll(Request);
    };
}

// Runs a send to its end; true when it failed (AFailure: the sender's reason,
// ANotices: what else it told).
bool Send(TLedFactory& AScreen, QStringList* AStatus = nullptr, QString* AFailure = nullptr,
          QStringList* ANotices = nullptr)
{
    TScreenSender Sender(AScreen);
    Sender.SetMillisecondsPerSecond(100);
    QEventLoop Loop;
    bool Failed = true;
    bool Finished = false;
    QObject::connect(&Sender, &TScreenSender::Finished, &Loop, [&](bool AFailed) {
        Failed = AFailed;
        Finished = true;
        Loop.quit();
    });
    if (AStatus)
        QObject::connect(&Sender, &TScreenSender::Status, &Loop, [AStatus](const QString& Text) { *AStatus << Text; });
    Sender.Start();
    // No bound of its own: a send that never ends is stopped by CTest's timeout.
    if (!Finished)
        Loop.exec();
    EXPECT_FALSE(Sender.Running());
    if (AFailure)
        *AFailure = Sender.FailureText();
    if (ANotices)
        *ANotices = Sender.Notices();
    return Failed;
}

// Each request as its code, a file packet as its code and file name;
// repeated packets of one file appear once.
QStringList Trace(const std::vector<TRequest>& ARequests)
{
    QStringList Result;
    for (const TRequest& Request : ARequests) {
        QString Entry = QString::number(Request.Code);
        if (Request.Code == 0 || Request.Code == 4 || Request.Code == 10)
            Entry += QLatin1Char(' ') + QString::fromLatin1(Request.Body.left(16).constData());
        else if (Request.Code == 50)
            Entry += QLatin1Char(' ') + QString::fromLatin1(Request.Body.left(2));
        if (Result.isEmpty() || Result.last() != Entry)
            Result << Entry;
    }
    return Result;
}

// Runs AWriter to its end: its code and message.
std::pair<int, QString> RunWriter(TExportFilesThread& AWriter)
{
    QEventLoop Loop;
    std::pair<int, QString> Result{-1, QString()};
    QObject::connect(&AWriter, &TExportFilesThread::Completed, &Loop, [&](int Code, const QString& Message) {
        Result = {Code, Message};
        Loop.quit();
    });
    AWriter.start();
    Loop.exec();
    return Result;
}

// A small set of files to write: no scan extension file.
TScreenFileSet SmallFileSet()
{
    TScreenFileSet Files;
    Files.Scf = "scf";
    Files.Rcf = "big";
    Files.Rcx = "little";
    Files.Dcf = "dcf";
    return Files;
}

// Writes an earlier export's eight files into AFolder, each holding
// "earlier " and its name.
void PutEarlierSet(const QDir& AFolder)
{
    for (const QString& Name : TExportFilesThread::FileNames()) {
        QFile File(AFolder.filePath(Name));
        ASSERT_TRUE(File.open(QIODevice::WriteOnly));
        File.write("earlier " + Name.toLatin1());
    }
}

// The settings file of a first start, with its two built-in boards, for
// one scope: the file is removed and the list emptied again afterwards.
struct TFirstStartBoards
{
    const bool Ready = GSystemConfigHandler()->Init();
    ~TFirstStartBoards()
    {
        QFile::remove(GSystemConfigHandler()->GetConfigFileName());
        GSystemConfigHandler()->ScanSets().LoadScanSetInfos();
    }
};

qint64 ContentSize(TLedFactory& AScreen)
{
    return TScreenFileSet::ForCard(AScreen).ContentSize;
}

} // namespace

TEST(SendScreen, RequestsFollowTheSendOrder)
{
    UdpCardPeer Peer(Card(1 << 20));
    TSendScreen S(Peer.Port());
    QStringList Status;
    ASSERT_FALSE(Send(S.Screen, &Status)) << Status.join(QLatin1Char('\n')).toStdString();

    const QStringList Got = Trace(Peer.Requests());
    // Query, parameter file, display control, clock, then the upload: screen
    // off, clear, the catalogue first among the content files, save, screen on.
    ASSERT_GE(Got.size(), 9) << Got.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(Got[0], QStringLiteral("54"));
    EXPECT_EQ(Got[1], QStringLiteral("0 ALL.SCF"));
    EXPECT_EQ(Got[2], QStringLiteral("10 ALL.DCF"));
    EXPECT_TRUE(Got[3].startsWith(QStringLiteral("50"))) << Got[3].toStdString();
    const qsizetype Off = Got.indexOf(QStringLiteral("50 S0"));
    ASSERT_GT(Off, 3);
    EXPECT_EQ(Got[Off + 1], QStringLiteral("20"));
    EXPECT_EQ(Got[Off + 2], QStringLiteral("4 ALL.ccf"));
    EXPECT_EQ(Got[Got.size() - 2], QStringLiteral("21"));
    EXPECT_EQ(Got.last(), QStringLiteral("50 S1"));
    // The card's answer and the time sent stay with the screen.
    EXPECT_EQ(S.Monitor.ControlCardInfo()->Capacity(), 1 << 20);
    EXPECT_TRUE(S.Monitor.DisplayInfo()->Timing().isValid());
    // Each file is built by the worker right before it goes.
    const QStringList Steps{QStringLiteral("正在连接控制卡，请稍候..."), QStringLiteral("正在生成屏参文件..."),
                            QStringLiteral("正在发送屏参文件..."),       QStringLiteral("正在发送显示控制文件..."),
                            QStringLiteral("正在校时..."),               QStringLiteral("正在生成内容数据..."),
                            QStringLiteral("内容数据准备完毕，开始发送..."), QStringLiteral("发送成功。")};
    EXPECT_EQ(Status, Steps);
}

// The transfer worker builds the files itself, on its own thread, from a
// working copy of the screen; a cancel while it builds the content stops the
// build there, and the card gets none of it.
TEST(SendScreen, TheWorkerBuildsTheContentAndACancelStopsTheBuild)
{
    UdpCardPeer Peer(Card(1 << 20));
    TSendScreen S(Peer.Port());
    TSendDataThread Worker(S.Screen.MakeWorkingCopy(), TScreenFileSet::SettingsForCard(S.Screen));
    Worker.Manager().SetMillisecondsPerSecond(100);
    QThread* const Main = QThread::currentThread();
    std::atomic<int> Steps{0};
    std::atomic<bool> OnTheWorker{true};
    QObject::connect(&Worker, &TSendDataThread::Building, &Worker, [&](int, int) {
        if (QThread::currentThread() == Main)
            OnTheWorker = false;
        ++Steps;
        Worker.Cancel();
    }, Qt::DirectConnection);
    QEventLoop Loop;
    QString Message;
    QObject::connect(&Worker, &TSendDataThread::Completed, &Loop, [&](bool, const QString& AMessage) {
        Message = AMessage;
        Loop.quit();
    }, Qt::QueuedConnection);
    Worker.start();
    Loop.exec();
    EXPECT_EQ(Message, QStringLiteral("发送失败，错误原因：发送已取消。"));
    EXPECT_EQ(Steps, 1);
    EXPECT_TRUE(OnTheWorker);
    const QStringList Got = Trace(Peer.Requests());
    EXPECT_TRUE(Got.contains(QStringLiteral("0 ALL.SCF"))) << Got.join(u' ').toStdString();
    EXPECT_FALSE(Got.contains(QStringLiteral("20"))) << Got.join(u' ').toStdString();
    for (const QString& Request : Got)
        EXPECT_FALSE(Request.startsWith(QStringLiteral("4 "))) << Request.toStdString();
}

// A flash text without text that reaches the build gives no area file; the
// send names it before it says it succeeded.
TEST(SendScreen, ARegionLeftOutOfTheContentIsNamed)
{
    UdpCardPeer Peer(Card(1 << 20));
    TSendScreen S(Peer.Port());
    TRegionBaseInfo Base;
    Base.SetY(16);
    Base.SetWidth(64);
    Base.SetHeight(16);
    Base.SetName(QStringLiteral("闪字"));
    auto* Flash = new TFlashTextRegionInfo(nullptr, &Base, 128, 32);
    Flash->SetScreen(&S.Monitor);
    TProgramInfo& Program = *S.Screen.Programs()->GetItem(0);
    Program.Regions()->Add(Flash);
    QStringList Status;
    ASSERT_FALSE(Send(S.Screen, &Status)) << Status.join(u'\n').toStdString();
    const QString LeftOut = QStringLiteral("以下内容没有包含在内：\n%1 / 闪字（没有文字）").arg(Program.Name());
    ASSERT_GE(Status.size(), 2);
    // The send ends as one that went without it, not as a plain success.
    EXPECT_EQ(Status.mid(Status.size() - 2),
              (QStringList{LeftOut, QStringLiteral("发送完成，但没有包含上面列出的内容。")}));
}

// A timing region drawn in a font of 500 needs glyph cells and unit labels
// wider and higher than the card's byte fields hold: the export and the send
// refuse it, naming the program, the region and what is too large, and the
// send says so before it asks the card anything.
TEST(SendScreen, AValueTooLargeForItsFieldRefusesTheExportAndTheSend)
{
    UdpCardPeer Peer(Card(1 << 20));
    TSendScreen S(Peer.Port());
    TRegionBaseInfo Base;
    Base.SetY(16);
    Base.SetWidth(128);
    Base.SetHeight(16);
    Base.SetName(QStringLiteral("大字计时"));
    auto* Timing = new TTimingRegionInfo(nullptr, &Base, 128, 32);
    TFont Font = Timing->Font();
    Font.Size = 500;
    Timing->SetFont(Font);
    TProgramInfo& Program = *S.Screen.Programs()->GetItem(0);
    Program.SetName(QStringLiteral("节目A"));
    Program.Regions()->Add(Timing);
    const auto NamesTheRegion = [&](const QString& AText) {
        return AText.contains(Program.Name()) && AText.contains(QStringLiteral("大字计时")) &&
               AText.contains(QStringLiteral("255"));
    };

    QTemporaryDir Dir;
    TExportFilesThread Writer(Dir.path(), S.Screen.MakeWorkingCopy(), TScreenFileSet::SettingsForUsbDisk(S.Screen));
    const auto [Code, Message] = RunWriter(Writer);
    EXPECT_EQ(Code, int(TExportFilesThread::Failed)) << Message.toStdString();
    EXPECT_TRUE(NamesTheRegion(Message)) << Message.toStdString();
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden).join(u' ').toStdString(), "");

    QStringList Status;
    QString Failure;
    EXPECT_TRUE(Send(S.Screen, &Status, &Failure)) << Status.join(u'\n').toStdString();
    EXPECT_TRUE(NamesTheRegion(Failure)) << Failure.toStdString();
    EXPECT_EQ(Trace(Peer.Requests()).join(u' ').toStdString(), "");
}

TEST(SendScreen, SerialLinkCarriesTheSameSequence)
{
    PtyCardPeer Peer(Card(1 << 20));
    ASSERT_FALSE(Peer.Device().isEmpty());
    TSendScreen S(0);
    TCommunicationParameter* Link = S.Monitor.CommunicationParameter();
    Link->SetProtocolType(TProtocolType::SerialPort);
    Link->SerialPortParameterInfo()->SetPortName(Peer.Device());
    Link->SerialPortParameterInfo()->SetBaudRate(115200);
    QStringList Status;
    ASSERT_FALSE(Send(S.Screen, &Status)) << Status.join(QLatin1Char('\n')).toStdString();
    const QStringList Got = Trace(Peer.Requests());
    ASSERT_GE(Got.size(), 9);
    EXPECT_EQ(Got.mid(0, 3), (QStringList{QStringLiteral("54"), QStringLiteral("0 ALL.SCF"), QStringLiteral("10 ALL.DCF")}));
    EXPECT_EQ(Got.last(), QStringLiteral("50 S1"));
}

TEST(SendScreen, ContentMustFitTheCardsCapacity)
{
    qint64 Size = 0;
    {
        TSendScreen Probe(1);
        Size = ContentSize(Probe.Screen);
    }
    ASSERT_GT(Size, 0);
    for (const qint64 Capacity : {Size, Size - 1}) {
        UdpCardPeer Peer(Card(Capacity));
        TSendScreen S(Peer.Port());
        QStringList Status;
        const bool Failed = Send(S.Screen, &Status);
        const QStringList Got = Trace(Peer.Requests());
        const bool ContentSent = Got.contains(QStringLiteral("20")) || Got.contains(QStringLiteral("4 ALL.ccf"));
        EXPECT_EQ(Failed, Capacity < Size) << Capacity;
        EXPECT_EQ(ContentSent, Capacity >= Size) << Capacity;
        if (Capacity < Size) {
            EXPECT_EQ(Status.last(), QStringLiteral("发送失败，发送的内容大小超出卡得剩余容量。"));
            EXPECT_TRUE(Got.contains(QStringLiteral("0 ALL.SCF"))); // the parameters went before the check
        }
    }
}

TEST(SendScreen, AGroupCardsParameterFileCarriesTheGroupFlag)
{
    // A screen whose name is a terminal's screen name in the GPRS group file
    // (letter case aside) is a group card, for the card and for a USB disk.
    TTempAppFolder Folder;
    const QString Config = GSystemConfigHandler()->GetConfigFolder();
    ASSERT_TRUE(QDir().mkpath(Config));
    {
        QFile File(Config + QStringLiteral("gprsgroups.xml"));
        ASSERT_TRUE(File.open(QIODevice::WriteOnly));
        File.write("<GprsGroups><ColonyCardInfos><ColonyCardInfo><Id>m1</Id><Name>Stop 1</Name>"
                   "</ColonyCardInfo></ColonyCardInfos></GprsGroups>");
    }
    GColonyConfigFiles()->LoadColonyCardNames();
    struct TCase
    {
        const char* Name;
        int GroupBit;
    };
    for (const TCase& C : {TCase{"Stop 1", 0x400}, TCase{"STOP 1", 0x400}, TCase{"Stop 2", 0}}) {
        TSendScreen S(1);
        S.Monitor.SetName(QString::fromLatin1(C.Name));
        const int BitControl = S.Monitor.ScanSet().BitControl;
        EXPECT_EQ(Int16At(TScreenFileSet::ForCard(S.Screen).Scf, 38), (BitControl + C.GroupBit) & 0xFFFF) << C.Name;
        EXPECT_EQ(Int16At(TScreenFileSet::ForUsbDisk(S.Screen).Scf, 38), (BitControl + C.GroupBit) & 0xFFFF)
            << C.Name;
    }
    QFile::remove(Config + QStringLiteral("gprsgroups.xml"));
    GColonyConfigFiles()->LoadColonyCardNames();
}

TEST(SendScreen, SilentCardFailsAndCancelEndsTheSend)
{
    TSendScreen S(1, KGivenUpDelay); // nobody answers on port 1
    QStringList Status;
    QString Failure;
    EXPECT_TRUE(Send(S.Screen, &Status, &Failure));
    EXPECT_EQ(Status.last(), QStringLiteral("发送失败，错误原因：控制卡没有及时应答。通讯端口：网口 127.0.0.1:1。"));
    EXPECT_EQ(Failure, Status.last());

    // Cancelling a running send reports its end at once.
    TScreenSender Sender(S.Screen);
    std::vector<bool> Finished;
    QObject::connect(&Sender, &TScreenSender::Finished, [&](bool Failed) { Finished.push_back(Failed); });
    Sender.Start();
    Sender.Cancel();
    EXPECT_EQ(Finished, std::vector<bool>{true});
    EXPECT_FALSE(Sender.Running());
    EXPECT_EQ(Sender.FailureText(), QStringLiteral("发送失败，错误原因：发送已取消。"));
}

TEST(SendScreen, ACardThatNeverAnswersOnASerialLineIsNamedWithItsPort)
{
    // The screen's send and the font's send alike.
    PtyCardPeer Silent([](const TRequest&) { return std::vector<TPeerAnswer>{}; });
    ASSERT_FALSE(Silent.Device().isEmpty());
    TSendScreen S(0, KGivenUpDelay);
    TCommunicationParameter* Link = S.Monitor.CommunicationParameter();
    Link->SetProtocolType(TProtocolType::SerialPort);
    Link->SerialPortParameterInfo()->SetPortName(Silent.Device());
    const QString Expected = QStringLiteral("发送失败，错误原因：控制卡没有及时应答。通讯端口：串口 %1。").arg(Silent.Device());
    QStringList Status;
    EXPECT_TRUE(Send(S.Screen, &Status));
    EXPECT_EQ(Status.last(), Expected);

    TLedSendDataThread Font(S.Monitor, QStringLiteral("Sans"), 16);
    Font.SetMillisecondsPerSecond(100);
    QStringList Reports;
    QEventLoop Loop;
    QObject::connect(&Font, &TLedSendDataThread::Report, &Loop, [&](const QString& Text) { Reports << Text; });
    QObject::connect(&Font, &TLedSendDataThread::Finished, &Loop, &QEventLoop::quit);
    Font.start();
    Loop.exec();
    ASSERT_FALSE(Reports.isEmpty());
    EXPECT_EQ(Reports.last(), Expected);
}

TEST(SendScreen, APortThatCannotBeOpenedIsNamedWithTheSystemsReason)
{
    QTemporaryDir Folder;
    const QString Port = Folder.filePath(QStringLiteral("ttyMissing"));
    TSendScreen S(0);
    TCommunicationParameter* Link = S.Monitor.CommunicationParameter();
    Link->SetProtocolType(TProtocolType::SerialPort);
    Link->SerialPortParameterInfo()->SetPortName(Port);
    QStringList Status;
    QString Failure;
    EXPECT_TRUE(Send(S.Screen, &Status, &Failure));
    EXPECT_EQ(Status.last(), QStringLiteral("发送失败，错误原因：串口 %1 出错：No such file or directory。").arg(Port));
    EXPECT_EQ(Failure, Status.last());
}

TEST(SendScreen, AStatusTheProgramCannotReadIsNamedWithTheReply)
{
    UdpCardPeer Unreadable([](const TRequest& R) -> std::vector<TPeerAnswer> {
        if (R.Code == 4)
            return {{Reply(5004, "300")}};
        return Card(1 << 20)(R);
    });
    TSendScreen S(Unreadable.Port());
    QStringList Status;
    EXPECT_TRUE(Send(S.Screen, &Status));
    EXPECT_EQ(Status.last(), QStringLiteral("发送失败，错误原因：无法读取控制卡的应答“300”。"));
}

TEST(SendScreen, ACardsStatusFourIsNoCancelButTheUsersCancelIsNamed)
{
    // The card refuses the content with status 4.
    UdpCardPeer Refusing([](const TRequest& R) -> std::vector<TPeerAnswer> {
        if (R.Code == 4)
            return {{Reply(5004, "4")}};
        return Card(1 << 20)(R);
    });
    TSendScreen S(Refusing.Port());
    QStringList Status;
    EXPECT_TRUE(Send(S.Screen, &Status));
    EXPECT_EQ(Status.last(), QStringLiteral("发送失败，错误原因：控制卡无应答或应答状态 4。"));

    // The user stops a send while the card keeps silent about the display
    // control file.
    std::atomic<bool> Asked{false};
    UdpCardPeer Silent([&Asked](const TRequest& R) -> std::vector<TPeerAnswer> {
        if (R.Code == 10) {
            Asked = true;
            return {};
        }
        return Card(1 << 20)(R);
    });
    // Each try waits longer than CTest's timeout: a cancel that does not
    // end the wait is stopped by CTest.
    TSendScreen T(Silent.Port(), 600);
    TSendDataThread Worker(T.Screen.MakeWorkingCopy(), TScreenFileSet::SettingsForCard(T.Screen));
    QEventLoop Loop;
    QString Message;
    QObject::connect(&Worker, &TSendDataThread::Completed, &Loop, [&](bool, const QString& AMessage) {
        Message = AMessage;
        Loop.quit();
    }, Qt::QueuedConnection);
    Worker.start();
    while (!Asked)
        QThread::msleep(2);
    Worker.Cancel();
    Loop.exec();
    EXPECT_EQ(Message, QStringLiteral("发送失败，错误原因：发送已取消。"));
}

TEST(SendScreen, OverABroadcastLinkTheCardThatWasAskedGetsTheFiles)
{
    // Card A answers the query first; it misses the first copy of the
    // parameter file, which card B answers at once.
    const auto IsScf = [](const TRequest& R) { return R.Code == 0; };
    BroadcastCards Cards(Card(1 << 20), IsScf, IsScf);
    TSendScreen S(0);
    Cards.Use(*S.Monitor.CommunicationParameter());
    QStringList Status;
    ASSERT_FALSE(Send(S.Screen, &Status)) << Status.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(Cards.Missed());
    EXPECT_EQ(Cards.Taken(), TScreenFileSet::ForCard(S.Screen).Scf);
}

TEST(SendScreen, AnotherCardModelIsTakenWithTheCardsAnswer)
{
    TTempAppFolder Folder(true);
    const QString Config = GSystemConfigHandler()->GetConfigFolder();
    ASSERT_TRUE(QDir().mkpath(Config));
    const auto Model = [](const char* AName, int AMaxWidth) {
        TCardModelInfo Info;
        Info.Name = QString::fromLatin1(AName);
        Info.ColorCount = 1;
        Info.MaxWidth = AMaxWidth;
        Info.MaxHeight = 256;
        Info.MaxArea = AMaxWidth * 256;
        Info.CapacityKB = 1024;
        Info.MaxProgramCount = 8;
        Info.MaxRegionCount = 8;
        Info.MaxClockRegionCount = 8; // the screen's clock is sent
        return Info;
    };
    TCardModelFileWriter::Save(Config + TCardModelInfoHandler::FileName(), {Model("M4S", 2048), Model("M8", 4096)});
    TCardModelInfoHandler::SetGlobal(std::make_unique<TCardModelInfoHandler>());

    UdpCardPeer Peer([](const TRequest& Request) -> std::vector<TPeerAnswer> {
        if (Request.Code == 54)
            return {{Reply(5054, "PM8,V2.1,D1048576,W128,H32,")}};
        return AcknowledgeAll(Request);
    });
    TSendScreen S(Peer.Port());
    S.Monitor.SetDotFrequencyAuto(false);
    S.Monitor.SetDotFrequency(23);
    QStringList Status;
    EXPECT_FALSE(Send(S.Screen, &Status)) << Status.join(QLatin1Char('\n')).toStdString();
    const TControlCardInfo& Card = *S.Monitor.ControlCardInfo();
    EXPECT_EQ(Card.Model(), QStringLiteral("M8"));
    EXPECT_EQ(Card.Capacity(), 1048576); // the card's answer, not the table's
    // The screen holds what the rules make of it for the new model.
    const TMonitorSettingValues Derived = TMonitorSettingRules::DeriveHidden(S.Monitor);
    EXPECT_EQ(Derived.CardModel, QStringLiteral("M8"));
    EXPECT_EQ(S.Monitor.Width(), Derived.Width);
    EXPECT_EQ(S.Monitor.DotFrequencyAuto(), Derived.DotFrequencyAuto);
    EXPECT_EQ(S.Monitor.DotFrequency(), Derived.DotFrequency);
    TCardModelInfoHandler::SetGlobal(nullptr);
}

namespace {

// The card model table of a test: roomy "M4S" and a small "M0S" (screens of
// at most 256 x 32, four regions a program, no dial, no temperature, no
// dynamic background).
struct TSmallCardModels
{
    TTempAppFolder Folder{true};

    // A one-colour record of AName.
    static TCardModelInfo Model(const char* AName, int AMaxWidth, int AMaxHeight, int ARegions, int AOfAKind)
    {
        TCardModelInfo Info;
        Info.Name = QString::fromLatin1(AName);
        Info.ColorCount = 1;
        Info.MaxWidth = AMaxWidth;
        Info.MaxHeight = AMaxHeight;
        Info.MaxArea = AMaxWidth * AMaxHeight;
        Info.CapacityKB = 1024;
        Info.MaxProgramCount = 8;
        Info.MaxRegionCount = ARegions;
        Info.CanAddText = Info.CanAddClock = true;
        Info.MaxTextRegionCount = Info.MaxClockRegionCount = Info.MaxTimingRegionCount = AOfAKind;
        Info.CanAddDynamicBackground = AOfAKind > 4;
        Info.MaxWatchRegionCount = Info.MaxTemperatureRegionCount = AOfAKind > 4 ? AOfAKind : 0;
        return Info;
    }

    // AWithMc2: with a small model MC2 (512 x 32), the first one the
    // screen-parameter rules offer, ahead of the two. AMore: records after them.
    explicit TSmallCardModels(bool AWithMc2 = false, const QList<TCardModelInfo>& AMore = {})
    {
        const QString Config = GSystemConfigHandler()->GetConfigFolder();
        EXPECT_TRUE(QDir().mkpath(Config));
        QList<TCardModelInfo> Table{Model("M4S", 2048, 256, 8, 8), Model("M0S", 256, 32, 4, 4)};
        if (AWithMc2)
            Table.prepend(Model("MC2", 512, 32, 8, 8));
        Table << AMore;
        TCardModelFileWriter::Save(Config + TCardModelInfoHandler::FileName(), Table);
        TCardModelInfoHandler::SetGlobal(std::make_unique<TCardModelInfoHandler>());
    }
    ~TSmallCardModels() { TCardModelInfoHandler::SetGlobal(nullptr); }
};

// A card that names itself AModel and acknowledges everything else.
TPeerHandler CardOfModel(const QByteArray& AModel)
{
    return [AModel](const TRequest& Request) -> std::vector<TPeerAnswer> {
        if (Request.Code == 54)
            return {{Reply(5054, "P" + AModel + ",V2.1,D1048576,W128,H32,")}};
        return AcknowledgeAll(Request);
    };
}

template <typename TKind>
TKind* AddRegion(TProgramInfo& AProgram, int AX, const QString& AName)
{
    TRegionBaseInfo Base;
    Base.SetX(AX);
    Base.SetY(16);
    Base.SetWidth(16);
    Base.SetHeight(16);
    Base.SetName(AName);
    auto* Region = new TKind(nullptr, &Base, 128, 32);
    AProgram.Regions()->Add(Region);
    return Region;
}

} // namespace

// A screen its card model cannot hold (switched to the small model, or
// answered by a card of it) is refused before a file goes, with the reason:
// the size beyond the model's largest screen, the region limits Insert
// checks (naming the program), a dynamic background the model lacks. The
// screen that fits is sent.
TEST(SendScreen, AScreenItsCardModelCannotHoldIsRefusedBeforeAnyFileGoes)
{
    TSmallCardModels Models;
    const struct
    {
        const char* Case;
        const char* Model;     // of the screen; the card answers M0S
        std::function<QString(TSendScreen&, TProgramInfo&)> Change; // gives a text the reason holds
    } Cases[] = {
        {"fits", "M0S", [](TSendScreen&, TProgramInfo&) { return QString(); }},
        {"512 x 64", "M0S",
         [](TSendScreen& S, TProgramInfo&) {
             S.Monitor.SetWidth(512);
             S.Monitor.SetHeight(64);
             return QStringLiteral("256");
         }},
        {"five regions", "M0S",
         [](TSendScreen& S, TProgramInfo& P) {
             for (int K = 0; K < 4; ++K)
                 AddRegion<TTextRegionInfo>(P, 16 * K, QStringLiteral("文字%1").arg(K));
             return P.Name() + QStringLiteral("：") + S.Screen.RegionLimitText(&P, 0);
         }},
        {"a dial", "M0S",
         [](TSendScreen&, TProgramInfo& P) {
             AddRegion<TWatchRegionInfo>(P, 0, QStringLiteral("表盘A"));
             return QStringLiteral("表盘A");
         }},
        {"a temperature", "M0S",
         [](TSendScreen&, TProgramInfo& P) {
             AddRegion<TTemperatureRegionInfo>(P, 0, QStringLiteral("温度A"));
             return QStringLiteral("温度A");
         }},
        {"a dynamic background", "M0S",
         [](TSendScreen&, TProgramInfo& P) {
             P.SetEnabledDynamicBackground(true);
             return P.Name();
         }},
        {"five regions, the card answers M0S", "M4S",
         [](TSendScreen&, TProgramInfo& P) {
             for (int K = 0; K < 4; ++K)
                 AddRegion<TTextRegionInfo>(P, 16 * K, QStringLiteral("文字%1").arg(K));
             return P.Name();
         }},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Case);
        UdpCardPeer Peer(CardOfModel("M0S"));
        TSendScreen S(Peer.Port());
        TControlCardInfo Card;
        Card.SetModel(QString::fromLatin1(Case.Model));
        S.Monitor.SetControlCardInfo(Card);
        TProgramInfo& Program = *S.Screen.Programs()->GetItem(0);
        Program.SetName(QStringLiteral("节目A"));
        const QString Reason = Case.Change(S, Program);
        QStringList Status;
        QString Failure;
        const bool Failed = Send(S.Screen, &Status, &Failure);
        const QStringList Got = Trace(Peer.Requests());
        if (Reason.isEmpty()) {
            EXPECT_FALSE(Failed) << Status.join(u'\n').toStdString();
            continue;
        }
        EXPECT_TRUE(Failed);
        EXPECT_TRUE(Failure.contains(Reason)) << Failure.toStdString();
        // Only a card that answered with the model it has was asked; no file went.
        EXPECT_EQ(Got.join(u' ').toStdString(), std::string(qstrcmp(Case.Model, "M4S") == 0 ? "54" : ""));
    }
}

// A card that writes its model in other letters has that model; a card that
// reports a model the table does not know leaves the screen its own model and
// settings, and the send says which model the card reported. Neither is
// taken for the first model of the list (MC2, which cannot hold 512 x 64).
TEST(SendScreen, ACardModelInOtherLettersOrUnknownKeepsTheScreensModel)
{
    TSmallCardModels Models(true);
    const struct
    {
        const char* Answer;
        bool Told;
    } Cases[] = {{"m4s", false}, {"MX9", true}};
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Answer);
        UdpCardPeer Peer(CardOfModel(Case.Answer));
        TSendScreen S(Peer.Port());
        S.Monitor.SetWidth(512);
        S.Monitor.SetHeight(64);
        QStringList Status;
        QString Failure;
        EXPECT_FALSE(Send(S.Screen, &Status, &Failure)) << Failure.toStdString();
        EXPECT_EQ(S.Monitor.ControlCardInfo()->Model(), QStringLiteral("M4S"));
        EXPECT_EQ(S.Monitor.Width(), 512);
        EXPECT_EQ(S.Monitor.Height(), 64);
        const QString Log = Status.join(u'\n');
        EXPECT_EQ(Log.contains(QStringLiteral("MX9")), Case.Told) << Log.toStdString();
    }
}

namespace {

// What a send may change of a screen beside the card's answer: the model and
// every parameter the screen-parameter rules derive from it.
std::string DerivableParameters(const TMonitorInfo& AScreen)
{
    return QStringList{AScreen.ControlCardInfo()->Model(),
                       QString::number(AScreen.Width()),
                       QString::number(AScreen.Height()),
                       QString::number(AScreen.ColorMode()),
                       QString::number(AScreen.ColorGrayed()),
                       QString::number(AScreen.ControlCardInfo()->ColorCount()),
                       QString::number(AScreen.ScanSetIndex()),
                       QString::number(AScreen.Threshold()),
                       QString::number(AScreen.DotFrequency()),
                       QString::number(AScreen.LineBlanking())}
        .join(u' ')
        .toStdString();
}

} // namespace

// The screen takes the card's answer, and what the rules derive from the
// model it reports, only from a send that succeeds: a send refused or failed
// after the card answered leaves the screen as it was and announces no
// change. The reported model is compared with the screen's letter case
// aside: its own model in other letters derives nothing again (the screen
// here has a dual-colour board with one colour, which a derivation would
// change), another model in other letters is derived as that model. A model
// the table does not know, or one it knows that the card list does not
// offer, leaves the screen its own, and the send says which.
TEST(SendScreen, TheScreenTakesTheCardsAnswerOnlyFromASendThatSucceeds)
{
    TCardModelInfo DualM4s = TSmallCardModels::Model("M4S", 2048, 256, 8, 8);
    DualM4s.ColorCount = 2;
    TSmallCardModels Models(false, {DualM4s, TSmallCardModels::Model("N8", 2048, 256, 8, 8)});
    // The boards of a first start: one colour, and dual colour (item 1).
    const TFirstStartBoards Boards;
    ASSERT_TRUE(Boards.Ready);
    const struct
    {
        const char* Case;
        const char* Answer; // the model the card reports
        int Width;          // of the M4S screen, 32 dots high
        bool RefusesParameters;
        bool Failed;
        const char* Model;  // the screen's afterwards
        const char* Notice; // a part of what the send tells beside its steps; null: nothing
    } Cases[] = {
        {"beyond M0S: refused", "M0S", 512, false, true, "M4S", nullptr},
        {"M0S: the card refuses the parameter file", "M0S", 128, true, true, "M4S", nullptr},
        {"M0S: sent", "M0S", 128, false, false, "M0S", nullptr},
        {"m0s: sent as M0S", "m0s", 128, false, false, "M0S", nullptr},
        {"m4s: the screen's own model", "m4s", 128, false, false, "M4S", nullptr},
        {"MX9: unknown", "MX9", 128, false, false, "M4S", "不在型号表中"},
        {"N8: known, not offered", "N8", 128, false, false, "M4S", "不在可选的控制卡型号中"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Case);
        const QByteArray Answer(Case.Answer);
        const bool RefusesParameters = Case.RefusesParameters;
        UdpCardPeer Peer([Answer, RefusesParameters](const TRequest& Request) -> std::vector<TPeerAnswer> {
            if (RefusesParameters && Request.Code == 0)
                return {{Reply(5000, "4")}};
            return CardOfModel(Answer)(Request);
        });
        TSendScreen S(Peer.Port());
        S.Monitor.SetWidth(Case.Width);
        S.Monitor.SetScanSetIndex(1);
        S.Monitor.SetColorMode(0);
        const std::string Before = DerivableParameters(S.Monitor);
        ASSERT_EQ(S.Monitor.ScanSetIndex(), 1);
        const qint64 CapacityBefore = S.Monitor.ControlCardInfo()->Capacity();
        TProjectNotifier Notifier;
        int Announced = 0;
        Notifier.Subscribe([&Announced](const TChangeEvent&) { ++Announced; });
        S.Screen.SetNotifier(&Notifier);

        QStringList Status;
        QString Failure;
        QStringList Notices;
        EXPECT_EQ(Send(S.Screen, &Status, &Failure, &Notices), Case.Failed) << Status.join(u'\n').toStdString();
        EXPECT_EQ(S.Monitor.ControlCardInfo()->Model().toStdString(), Case.Model);
        // A screen that keeps its model keeps every parameter; one whose
        // send failed keeps the card information too and hears of no change.
        if (qstrcmp(Case.Model, "M4S") == 0) {
            EXPECT_EQ(DerivableParameters(S.Monitor), Before);
        }
        EXPECT_EQ(S.Monitor.ControlCardInfo()->Capacity(), Case.Failed ? CapacityBefore : 1048576);
        if (Case.Failed) {
            EXPECT_EQ(Announced, 0);
        }
        ASSERT_EQ(Notices.size(), Case.Notice ? 1 : 0) << Notices.join(u'\n').toStdString();
        if (Case.Notice) {
            EXPECT_TRUE(Notices[0].contains(QString::fromUtf8(Case.Notice))) << Notices[0].toStdString();
            EXPECT_TRUE(Notices[0].contains(QString::fromLatin1(Case.Answer))) << Notices[0].toStdString();
        }
    }
}

TEST(SendScreen, ScanFilesNeedCardVersionThree)
{
    const struct
    {
        bool ScanFile;
        const char* Version;
        const char* Failure; // start of the failure text; null: passes
    } Cases[] = {{true, "2.9", "当前产品版本过低"}, {true, "3", nullptr},    {true, "3.0", nullptr},
                 {true, "", nullptr},              {false, "2.9", nullptr}, {true, "V3", "发送失败"}};
    for (const auto& Case : Cases) {
        const QString Failure = TScreenSender::CheckScanFileVersion(Case.ScanFile, QString::fromLatin1(Case.Version));
        if (Case.Failure)
            EXPECT_TRUE(Failure.startsWith(QString::fromUtf8(Case.Failure))) << Case.Version;
        else
            EXPECT_TRUE(Failure.isEmpty()) << Case.Version;
    }
}

// A board type's scan files are read when a send or an export builds the
// screen's files. One that cannot be read then (gone since the folder was
// scanned, or a named pipe, a link to an endless device, a folder or a link
// to nothing in its place) fails both, naming the file, before any file
// goes; nothing waits on it or reads it without end. A readable pair goes
// whole, its extensions in either letters. The cases run in a process of
// their own with a bounded wait and a cap on its memory.
TEST(SendScreen, ABoardTypesScanFileThatCannotBeReadFailsTheSendAndTheExport)
{
    if (!qEnvironmentVariableIsSet("LEDSIGN_UNREADABLE_SCAN_FILE")) {
        FreshProcess::ExpectCasePasses(
            "LEDSIGN_UNREADABLE_SCAN_FILE", QStringLiteral("1"),
            QStringLiteral("SendScreen.ABoardTypesScanFileThatCannotBeReadFailsTheSendAndTheExport"));
        return;
    }
    MemoryCap::Apply();
    const struct
    {
        const char* Name;
        const char* Extensions;  // of the pair as written
        const char* Replaced;    // the file replaced after the scan; null: none
        std::optional<TOddEntry> Odd; // what takes its place; none: nothing
    } Cases[] = {
        {"a readable pair", "SCF SEF", nullptr, {}},
        {"a pair in small letters", "scf sef", nullptr, {}},
        {"the .SCF gone", "SCF SEF", "SCF", {}},
        {"a named pipe as the .SCF", "SCF SEF", "SCF", TOddEntry::Pipe},
        {"a link to an endless device as the .SCF", "SCF SEF", "SCF", TOddEntry::Device},
        {"a folder as the .SCF", "SCF SEF", "SCF", TOddEntry::Folder},
        {"a link to nothing as the .SCF", "SCF SEF", "SCF", TOddEntry::Dangling},
        {"the .SEF gone", "SCF SEF", "SEF", {}},
        {"a named pipe as the .SEF", "SCF SEF", "SEF", TOddEntry::Pipe},
        {"a link to an endless device as the .SEF", "SCF SEF", "SEF", TOddEntry::Device},
        {"a folder as the .SEF", "SCF SEF", "SEF", TOddEntry::Folder},
        {"a link to nothing as the .SEF", "SCF SEF", "SEF", TOddEntry::Dangling},
    };
    QByteArray Scf(78, '\0');
    Scf[30] = 16; // rows
    Scf[31] = 4;  // scan type
    Scf[34] = 1;  // one colour
    const QByteArray Sef(600, '\x11');
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TTempAppFolder App;
        const QString ScanFolder = GSystemConfigHandler()->ScanSets().GetScanSetFolder();
        ASSERT_TRUE(QDir().mkpath(ScanFolder));
        const QStringList Extensions = QString::fromLatin1(Case.Extensions).split(u' ');
        for (const QString& Extension : Extensions) {
            QFile File(ScanFolder + QStringLiteral("Module.") + Extension);
            ASSERT_TRUE(File.open(QIODevice::WriteOnly));
            File.write(Extension.compare(QStringLiteral("SCF"), Qt::CaseInsensitive) == 0 ? Scf : Sef);
        }
        // The default settings: the scan files come after the built-in scan settings.
        ASSERT_TRUE(GSystemConfigHandler()->Init());
        const int Index = GSystemConfigHandler()->ScanSets().GetScanFileStart();
        ASSERT_GT(Index, 0);
        ASSERT_TRUE(GSystemConfigHandler()->ScanSets().GetScanFileProblems().isEmpty())
            << GSystemConfigHandler()->ScanSets().GetScanFileProblems().join(u'\n').toStdString();
        const QString Replaced = ScanFolder + QStringLiteral("Module.") + QString::fromLatin1(Case.Replaced);
        if (Case.Replaced) {
            ASSERT_TRUE(QFile::remove(Replaced));
            if (Case.Odd) {
                ASSERT_TRUE(MakeOddEntry(*Case.Odd, Replaced));
            }
        }
        UdpCardPeer Peer([](const TRequest& Request) -> std::vector<TPeerAnswer> {
            if (Request.Code == 54) // scan files need a card of version 3
                return {{Reply(5054, "PM4S,V3.0,D1048576,W128,H32,")}};
            return AcknowledgeAll(Request);
        });
        TSendScreen S(Peer.Port());
        S.Monitor.SetScanSetIndex(-1);
        S.Monitor.SetScanSetIndex(Index);
        ASSERT_TRUE(S.Monitor.ScanSet().IsScanFile());

        QTemporaryDir Target;
        TExportFilesThread Writer(Target.path(), S.Screen.MakeWorkingCopy(), TScreenFileSet::SettingsForUsbDisk(S.Screen));
        const auto [Code, Message] = RunWriter(Writer);
        const QStringList Written = QDir(Target.path()).entryList(QDir::Files | QDir::Hidden);
        QString Failure;
        const bool Failed = Send(S.Screen, nullptr, &Failure);
        const QStringList Got = Trace(Peer.Requests());
        if (!Case.Replaced) {
            EXPECT_EQ(Code, int(TExportFilesThread::Written)) << Message.toStdString();
            EXPECT_TRUE(Written.contains(QStringLiteral("ALL.sef"))) << Written.join(u' ').toStdString();
            EXPECT_FALSE(Failed) << Failure.toStdString();
            EXPECT_TRUE(Got.contains(QStringLiteral("10 ALL.SEF"))) << Got.join(u' ').toStdString();
            continue;
        }
        const QString Named = QDir::toNativeSeparators(Replaced);
        EXPECT_EQ(Code, int(TExportFilesThread::Failed)) << Message.toStdString();
        EXPECT_TRUE(Message.contains(Named)) << Message.toStdString();
        EXPECT_EQ(Written.join(u' ').toStdString(), "");
        EXPECT_TRUE(Failed);
        EXPECT_TRUE(Failure.contains(Named)) << Failure.toStdString();
        EXPECT_EQ(Got.join(u' ').toStdString(), "54");
    }
}

// A screen's scan extension file is its own pair's wherever the list of
// board types holds that pair now: once a pair listed before it went away
// and the list was read again, the .SEF of the pair that took the screen's
// place in the list is not sent in its stead.
TEST(SendScreen, TheScanExtensionFileIsTheScreensOwnPairs)
{
    TTempAppFolder App;
    const QString ScanFolder = GSystemConfigHandler()->ScanSets().GetScanSetFolder();
    ASSERT_TRUE(QDir().mkpath(ScanFolder));
    QByteArray Scf(78, '\0');
    Scf[30] = 16;
    Scf[34] = 1;
    const std::pair<const char*, char> Pairs[] = {{"A", '\x0A'}, {"B", '\x0B'}, {"C", '\x0C'}};
    for (const auto& [Name, Fill] : Pairs) {
        for (const auto& [Extension, Bytes] : {std::pair{".SCF", Scf}, std::pair{".SEF", QByteArray(600, Fill)}}) {
            QFile File(ScanFolder + QLatin1String(Name) + QLatin1String(Extension));
            ASSERT_TRUE(File.open(QIODevice::WriteOnly));
            File.write(Bytes);
        }
    }
    const TFirstStartBoards Boards;
    ASSERT_TRUE(Boards.Ready);
    TScanSetCatalogue& ScanSets = GSystemConfigHandler()->ScanSets();
    const int B = ScanSets.GetScanFileStart() + 1;
    ASSERT_EQ(ScanSets.GetScanSetInfo(B).Name, QStringLiteral("B"));
    TSendScreen S(1);
    S.Monitor.SetScanSetIndex(B);
    for (const char* Extension : {".SCF", ".SEF"})
        ASSERT_TRUE(QFile::remove(ScanFolder + QStringLiteral("A") + QLatin1String(Extension)));
    ScanSets.LoadScanSetInfos();
    ASSERT_EQ(ScanSets.GetScanSetInfo(B).Name, QStringLiteral("C"));

    EXPECT_EQ(TScreenFileSet::ScanExtensionPath(S.Monitor).toStdString(),
              (ScanFolder + QStringLiteral("B.SEF")).toStdString());
    const QByteArray Sef = TScreenFileSet::ForCard(S.Screen).Sef;
    EXPECT_TRUE(Sef.endsWith(QByteArray(50, '\x0B'))) << Sef.right(4).toHex().toStdString();
}

// The send and the export build from a working copy of the screen: its
// parameter file must be the screen's own on every board, the board a new
// screen starts at included.
TEST(SendScreen, TheWorkingCopyBuildsTheScreensOwnParameterFile)
{
    const TFirstStartBoards Boards;
    ASSERT_TRUE(Boards.Ready);
    ASSERT_EQ(GSystemConfigHandler()->ScanSets().GetScanSetCount(), 2);
    for (const int Board : {0, 1}) {
        SCOPED_TRACE(Board);
        TSendScreen S(1);
        // The board's entry as a screen opened from its project holds it.
        S.Monitor.SetScanSetIndex(1 - Board);
        S.Monitor.SetScanSetIndex(Board);
        ASSERT_EQ(S.Monitor.ScanSet(), GSystemConfigHandler()->ScanSets().GetScanSetInfo(Board));
        const std::unique_ptr<TLedFactory> Copy = S.Screen.MakeWorkingCopy();
        EXPECT_EQ(TScreenFileSet::ForCard(*Copy).Scf, TScreenFileSet::ForCard(S.Screen).Scf);
    }
}

TEST(SendScreen, DerivedParametersKeepTheCardsAnswer)
{
    TMonitorInfo Screen;
    TControlCardInfo Answer;
    Answer.SetModel(QStringLiteral("M8"));
    Answer.SetCapacity(123456);
    Answer.SetVersion(QStringLiteral("4.1"));
    Screen.SetControlCardInfo(Answer);
    TMonitorSettingValues Values;
    Values.Width = 256;
    Values.Height = 48;
    Values.ColorMode = 1;
    Values.ColorGrayed = 0;
    Values.CardModel = QStringLiteral("M8");
    Values.ColorCount = 2;
    Values.ScanSetIndex = -1;
    Values.Threshold = 40;
    Values.DotFrequency = 5;
    Values.DotFrequencyAuto = false;
    TScreenSender::ApplyDerivedParameters(Screen, Values);
    EXPECT_EQ(Screen.Width(), 256);
    EXPECT_EQ(Screen.Height(), 48);
    EXPECT_EQ(Screen.ColorMode(), 1);
    EXPECT_EQ(Screen.Threshold(), 40);
    EXPECT_EQ(Screen.DotFrequency(), 5);
    EXPECT_FALSE(Screen.DotFrequencyAuto());
    const TControlCardInfo& Card = *Screen.ControlCardInfo();
    EXPECT_EQ(Card.Model(), QStringLiteral("M8"));
    EXPECT_EQ(Card.ColorCount(), 2);
    EXPECT_EQ(Card.Capacity(), 123456); // what the card said, not the table
    EXPECT_EQ(Card.Version(), QStringLiteral("4.1"));
}

TEST(ExportFiles, WritesItsFilesAndLeavesOtherFilesAlone)
{
    QTemporaryDir Dir;
    const QDir Folder(Dir.path());
    const auto Put = [&](const QString& Name, const QByteArray& Bytes) {
        QFile File(Folder.filePath(Name));
        ASSERT_TRUE(File.open(QIODevice::WriteOnly));
        File.write(Bytes);
    };
    Put(QStringLiteral("All.docx"), "a document");
    Put(QStringLiteral("all.SEF"), "stale");
    Put(QStringLiteral("ALL.RCX"), "stale");

    for (const bool WithSef : {true, false}) {
        TScreenFileSet Files;
        Files.Scf = "scf";
        Files.Sef = WithSef ? QByteArray("sef") : QByteArray();
        Files.Rcf = "big";
        Files.Rcx = "little";
        Files.Dcf = "dcf";
        TExportFilesThread Writer(Dir.path(), Files);
        EXPECT_EQ(RunWriter(Writer).first, int(TExportFilesThread::Written));

        QStringList Expected{QStringLiteral("ALL.dcf"), QStringLiteral("ALL.dcx"), QStringLiteral("ALL.rcf"),
                             QStringLiteral("ALL.rcx"), QStringLiteral("ALL.scf"), QStringLiteral("ALL.scx"),
                             QStringLiteral("All.docx")};
        if (WithSef)
            Expected << QStringLiteral("ALL.sef") << QStringLiteral("ALL.sex");
        Expected.sort();
        QStringList Present = Folder.entryList(QDir::Files);
        Present.sort();
        EXPECT_EQ(Present, Expected) << WithSef;
        const auto Read = [&](const QString& Name) {
            QFile File(Folder.filePath(Name));
            return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
        };
        EXPECT_EQ(Read(QStringLiteral("All.docx")), "a document");
        EXPECT_EQ(Read(QStringLiteral("ALL.scx")), "scf");
        EXPECT_EQ(Read(QStringLiteral("ALL.rcx")), "little");
        EXPECT_EQ(Read(QStringLiteral("ALL.dcx")), "dcf");
    }
}

// A FAT disk ignores case: an earlier "all.SCF" is the file the export has
// just written as "ALL.scf", and removing it by its old name would remove
// the new file. Names are compared ignoring case; an earlier spelling goes
// only where the folder shows it as a file of its own.
TEST(ExportFiles, AnEarlierNameDifferingInCaseNeverRemovesTheNewFile)
{
    const auto OneFile = [](const QString&, const QString&) { return true; };  // as on a FAT disk
    const auto TwoFiles = [](const QString&, const QString&) { return false; }; // as on ext4
    const QStringList Written{QStringLiteral("ALL.scf"), QStringLiteral("ALL.scx"), QStringLiteral("ALL.rcf"),
                              QStringLiteral("ALL.rcx"), QStringLiteral("ALL.dcf"), QStringLiteral("ALL.dcx")};
    const QStringList AsFatListsThem{QStringLiteral("all.SCF"), QStringLiteral("ALL.SCX"), QStringLiteral("All.Rcf"),
                                     QStringLiteral("ALL.rcx"), QStringLiteral("all.dcf"), QStringLiteral("ALL.DCX")};
    const QStringList WithOthers{QStringLiteral("ALL.scf"), QStringLiteral("all.sef"), QStringLiteral("ALL.SEX"),
                                 QStringLiteral("All.docx"), QStringLiteral("ALL.scf.bak")};
    const struct
    {
        const QStringList& Listed;
        TExportFilesThread::TSameFile SameFile;
        QStringList Removed;
    } Cases[] = {
        // A FAT disk lists the written files under their old spelling.
        {AsFatListsThem, OneFile, {}},
        // Where both spellings are files, the earlier ones go.
        {AsFatListsThem, TwoFiles,
         {QStringLiteral("all.SCF"), QStringLiteral("ALL.SCX"), QStringLiteral("All.Rcf"), QStringLiteral("all.dcf"),
          QStringLiteral("ALL.DCX")}},
        // The scan extension pair of an earlier export goes in any spelling;
        // files that are not ours stay.
        {WithOthers, OneFile, {QStringLiteral("all.sef"), QStringLiteral("ALL.SEX")}},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(TExportFilesThread::EarlierFilesToRemove(Case.Listed, Written, Case.SameFile), Case.Removed)
            << Case.Listed.join(u' ').toStdString();

    // In a folder that tells the spellings apart the earlier file goes and
    // the new one stays with the new bytes.
    QTemporaryDir Dir;
    const QDir Folder(Dir.path());
    {
        QFile Old(Folder.filePath(QStringLiteral("all.SCF")));
        ASSERT_TRUE(Old.open(QIODevice::WriteOnly));
        Old.write("earlier");
    }
    TExportFilesThread Writer(Dir.path(), SmallFileSet());
    EXPECT_EQ(RunWriter(Writer).first, int(TExportFilesThread::Written));
    QFile New(Folder.filePath(QStringLiteral("ALL.scf")));
    ASSERT_TRUE(New.open(QIODevice::ReadOnly));
    EXPECT_EQ(New.readAll(), "scf");
    EXPECT_FALSE(Folder.exists(QStringLiteral("all.SCF")));
}

// Given a working copy of the screen, the export's worker builds the files
// on its own thread (the ones the screen gives) and writes them; a cancel
// while it builds stops the build at once and nothing is written.
TEST(ExportFiles, TheWorkerBuildsTheFilesAndACancelDuringTheBuildWritesNothing)
{
    TSendScreen S(1);
    const TScreenFileSet Expected = TScreenFileSet::ForUsbDisk(S.Screen);
    QThread* const Main = QThread::currentThread();
    for (const bool Cancel : {false, true}) {
        SCOPED_TRACE(Cancel);
        QTemporaryDir Dir;
        TExportFilesThread Writer(Dir.path(), S.Screen.MakeWorkingCopy(), TScreenFileSet::SettingsForUsbDisk(S.Screen));
        std::atomic<int> Steps{0};
        std::atomic<bool> OnTheWorker{true};
        QObject::connect(&Writer, &TExportFilesThread::Building, &Writer, [&](int, int ACount) {
            if (QThread::currentThread() == Main)
                OnTheWorker = false;
            EXPECT_EQ(ACount, 2); // the program and its clock
            ++Steps;
            if (Cancel)
                Writer.Cancel();
        }, Qt::DirectConnection);
        const auto [Code, Message] = RunWriter(Writer);
        EXPECT_TRUE(OnTheWorker);
        if (Cancel) {
            EXPECT_EQ(Code, int(TExportFilesThread::Cancelled));
            EXPECT_EQ(Message, QStringLiteral("取消导入U盘。"));
            EXPECT_EQ(Steps, 1);
            EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
        } else {
            EXPECT_EQ(Code, int(TExportFilesThread::Written)) << Message.toStdString();
            EXPECT_EQ(Steps, 2);
            for (const auto& [Name, Bytes] : TExportFilesThread::FilesToWrite(Expected)) {
                QFile File(QDir(Dir.path()).filePath(Name));
                ASSERT_TRUE(File.open(QIODevice::ReadOnly)) << Name.toStdString();
                EXPECT_EQ(File.readAll(), Bytes) << Name.toStdString();
            }
        }
    }
}

TEST(ExportFiles, AFileThatCannotBeWrittenFailsTheExport)
{
    QTemporaryDir Dir;
    const QDir Folder(Dir.path());
    ASSERT_TRUE(Folder.mkdir(QStringLiteral("ALL.rcx"))); // a folder where a file must go
    TScreenFileSet Files;
    Files.Scf = "scf";
    Files.Rcf = "big";
    Files.Rcx = "little";
    Files.Dcf = "dcf";
    struct TCase
    {
        QString Folder;
        QString Message;
    } Cases[] = {{Dir.path(), QStringLiteral("导入U盘失败。")},
                 {Dir.filePath(QStringLiteral("gone")), QStringLiteral("未找到U盘，请插入U盘。")}};
    for (const TCase& Case : Cases) {
        TExportFilesThread Writer(Case.Folder, Files);
        const auto [Code, Message] = RunWriter(Writer);
        EXPECT_EQ(Code, int(TExportFilesThread::Failed));
        EXPECT_TRUE(Message.startsWith(Case.Message)) << Message.toStdString();
    }
    // Nothing of the failed set is left behind.
    EXPECT_EQ(Folder.entryList(QDir::Files), QStringList());
}

// An export replaces the previous one only when every new file is written
// and on the disk: a step that fails (as on a full or pulled disk) or a
// cancel leaves the earlier files as they were, with nothing of the new set
// beside them, and the failure says why. An old file that could not take
// its name back at once, but that the undo put back, is not named as kept.
TEST(ExportFiles, AFailedOrCancelledExportKeepsThePreviousOne)
{
    QTemporaryDir Dir;
    const QDir Folder(Dir.path());
    const QStringList Names = TExportFilesThread::FileNames();
    PutEarlierSet(Folder);
    const auto ExpectTheEarlierSet = [&](const char* ACase) {
        QStringList Present = Folder.entryList(QDir::Files | QDir::Hidden);
        Present.sort();
        QStringList Expected = Names;
        Expected.sort();
        EXPECT_EQ(Present, Expected) << ACase;
        for (const QString& Name : Names) {
            QFile File(Folder.filePath(Name));
            ASSERT_TRUE(File.open(QIODevice::ReadOnly));
            EXPECT_EQ(File.readAll(), "earlier " + Name.toLatin1()) << ACase;
        }
    };
    TScreenFileSet Files; // without a scan extension file: the earlier one goes only on success
    Files.Scf = "scf";
    Files.Rcf = "big";
    Files.Rcx = "little";
    Files.Dcf = "dcf";

    struct TRestoreHook
    {
        ~TRestoreHook() { TSafeFileWriter::SetFailureHook({}); }
    } Restore;
    const struct
    {
        const char* Case;
        TSafeFileWriter::TStep Step;
        const char* File;
        bool PutBackFailsOnce; // the old file takes its name back only at the undo
    } Failures[] = {{"the content cannot be written", TSafeFileWriter::TStep::Write, "ALL.rcx", false},
                    {"the buffer cannot be flushed", TSafeFileWriter::TStep::Flush, "ALL.scf", false},
                    {"the file cannot be synced", TSafeFileWriter::TStep::Sync, "ALL.dcx", false},
                    {"the old file cannot be replaced", TSafeFileWriter::TStep::Replace, "ALL.rcf", false},
                    {"the old file cannot be replaced, nor put back at once", TSafeFileWriter::TStep::Replace,
                     "ALL.rcf", true},
                    {"an earlier file cannot be removed", TSafeFileWriter::TStep::Remove, "ALL.sex", false},
                    {"the folder cannot be synced", TSafeFileWriter::TStep::Sync, "", false}};
    for (const auto& Failure : Failures) {
        // An empty file name stands for the folder itself.
        std::atomic<int> Restores{0};
        TSafeFileWriter::SetFailureHook([&Failure, &Restores](TSafeFileWriter::TStep AStep, const QString& ATarget) {
            const bool Named = *Failure.File ? ATarget.endsWith(QLatin1String(Failure.File)) : QFileInfo(ATarget).isDir();
            if (Named && AStep == TSafeFileWriter::TStep::Restore)
                return Failure.PutBackFailsOnce && ++Restores == 1;
            return AStep == Failure.Step && Named;
        });
        TExportFilesThread Writer(Dir.path(), Files);
        const auto [Code, Message] = RunWriter(Writer);
        EXPECT_EQ(Code, int(TExportFilesThread::Failed)) << Failure.Case;
        EXPECT_TRUE(Message.startsWith(QStringLiteral("导入U盘失败。"))) << Message.toStdString();
        EXPECT_TRUE(Message.contains(QLatin1String(Failure.File))) << Message.toStdString();
        EXPECT_TRUE(Message.contains(QStringLiteral("No space left on device"))) << Message.toStdString();
        // The earlier set is whole again: no file of it is named as kept.
        EXPECT_FALSE(Message.contains(QStringLiteral(".old"))) << Message.toStdString();
        EXPECT_EQ(Restores.load(), Failure.PutBackFailsOnce ? 2 : 0) << Failure.Case;
        ExpectTheEarlierSet(Failure.Case);
    }
    TSafeFileWriter::SetFailureHook({});

    // A cancel while the files are being written: the earlier set stays.
    TExportFilesThread* Running = nullptr;
    TSafeFileWriter::SetFailureHook([&Running](TSafeFileWriter::TStep AStep, const QString& ATarget) {
        if (AStep == TSafeFileWriter::TStep::Write && ATarget.endsWith(QStringLiteral("ALL.rcf")))
            Running->Cancel();
        return false;
    });
    TExportFilesThread Cancelled(Dir.path(), Files);
    Running = &Cancelled;
    EXPECT_EQ(RunWriter(Cancelled).first, int(TExportFilesThread::Cancelled));
    ExpectTheEarlierSet("cancelled");
}

// The folder turns read-only midway: the content file cannot be written and
// the files replaced before it cannot be put back. The message says so and
// names them, beside the write error; the old ones are still at the hidden
// names it gives.
TEST(ExportFiles, OldFilesThatCannotBePutBackAreNamed)
{
    QTemporaryDir Dir;
    const QDir Folder(Dir.path());
    const QStringList Names = TExportFilesThread::FileNames();
    PutEarlierSet(Folder);
    struct TRestoreHook
    {
        ~TRestoreHook() { TSafeFileWriter::SetFailureHook({}); }
    } Restore;
    std::atomic<bool> ReadOnly{false};
    TSafeFileWriter::SetFailureHook([&ReadOnly](TSafeFileWriter::TStep AStep, const QString& ATarget) {
        if (AStep == TSafeFileWriter::TStep::Open && ATarget.endsWith(QStringLiteral("ALL.rcf")))
            ReadOnly = true;
        return ReadOnly.load();
    });
    TExportFilesThread Writer(Dir.path(), SmallFileSet());
    const auto [Code, Message] = RunWriter(Writer);
    EXPECT_EQ(Code, int(TExportFilesThread::Failed));
    EXPECT_TRUE(Message.startsWith(QStringLiteral("导入U盘失败。"))) << Message.toStdString();
    EXPECT_TRUE(Message.contains(QStringLiteral("ALL.rcf"))) << Message.toStdString();
    EXPECT_TRUE(Message.contains(QStringLiteral("新旧混杂"))) << Message.toStdString();
    EXPECT_TRUE(Message.contains(QStringLiteral("）、ALL.scx（"))) << Message.toStdString();

    const auto Read = [&](const QString& Name) {
        QFile File(Folder.filePath(Name));
        return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
    };
    // The two files written before the failure hold the new bytes; their old
    // ones are named in the message where they were kept; the rest are old.
    QStringList Kept = Folder.entryList(QDir::Files | QDir::Hidden);
    for (const QString& Name : Names)
        Kept.removeAll(Name);
    Kept.sort();
    ASSERT_EQ(Kept.size(), 2) << Kept.join(u' ').toStdString();
    for (const QString& Name : Kept) {
        EXPECT_TRUE(Message.contains(Name)) << Name.toStdString() << " " << Message.toStdString();
        EXPECT_TRUE(Read(Name).startsWith("earlier ALL.sc")) << Name.toStdString();
    }
    for (const QString& Name : Names) {
        const bool New = Name == QStringLiteral("ALL.scf") || Name == QStringLiteral("ALL.scx");
        EXPECT_EQ(Read(Name), New ? QByteArray("scf") : "earlier " + Name.toLatin1()) << Name.toStdString();
        const QString Quoted = Name + QStringLiteral("（");
        EXPECT_EQ(Message.contains(Quoted), New) << Name.toStdString() << " " << Message.toStdString();
    }
}

// The folder really turns read-only while the content file is being written
// (as a disk the system remounts read-only): the unfinished new content file
// cannot be removed, and the two files replaced before it cannot be put
// back. The English message ends the write error with a full stop, names
// every file left behind, the kept old copies under names that say they are
// old, and joins them as English lists are joined.
TEST(ExportFiles, AFolderTurnedReadOnlyMidwayNamesEveryFileLeftBehind)
{
    TEnglishTexts English;
    QTemporaryDir Dir;
    const QDir Folder(Dir.path());
    PutEarlierSet(Folder);
    const QFileDevice::Permissions Writable = QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                              | QFileDevice::ExeOwner | QFileDevice::ReadOther
                                              | QFileDevice::ExeOther;
    ASSERT_TRUE(QFile::setPermissions(Dir.path(), Writable));
    struct TRestore
    {
        QString Path;
        ~TRestore()
        {
            TSafeFileWriter::SetFailureHook({});
            QFile::setPermissions(Path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        }
    } Restore{Dir.path()};
    const QString FolderPath = Dir.path();
    // Once the new content file is open the folder turns read-only; the
    // worker's thread then accesses files as an ordinary user.
    TSafeFileWriter::SetFailureHook([FolderPath](TSafeFileWriter::TStep AStep, const QString& ATarget) {
        static thread_local std::optional<TUnprivilegedFiles> Unprivileged;
        if (AStep == TSafeFileWriter::TStep::Write && ATarget.endsWith(QStringLiteral("ALL.rcf")) && !Unprivileged) {
            QFile::setPermissions(FolderPath, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther
                                                  | QFileDevice::ExeOther);
            Unprivileged.emplace();
        }
        return false;
    });
    TExportFilesThread Writer(Dir.path(), SmallFileSet());
    const auto [Code, Message] = RunWriter(Writer);
    EXPECT_EQ(Code, int(TExportFilesThread::Failed));
    const std::string Shown = Message.toStdString();

    QStringList LeftBehind = Folder.entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& Name : TExportFilesThread::FileNames())
        LeftBehind.removeAll(Name);
    ASSERT_EQ(LeftBehind.size(), 3) << LeftBehind.join(u' ').toStdString();
    const auto Named = [&LeftBehind](const QString& AStart) {
        for (const QString& Name : LeftBehind)
            if (Name.startsWith(AStart))
                return Name;
        return QString();
    };
    // Hidden names: the new content file and the two old copies.
    const QString NewContent = Named(QStringLiteral(".ALL.rcf."));
    const QString OldScf = Named(QStringLiteral(".ALL.scf."));
    const QString OldScx = Named(QStringLiteral(".ALL.scx."));
    ASSERT_FALSE(NewContent.isEmpty() || OldScf.isEmpty() || OldScx.isEmpty()) << LeftBehind.join(u' ').toStdString();
    EXPECT_TRUE(NewContent.endsWith(QStringLiteral(".new"))) << NewContent.toStdString();
    for (const QString& Old : {OldScf, OldScx})
        EXPECT_TRUE(Old.endsWith(QStringLiteral(".old"))) << Old.toStdString();

    EXPECT_TRUE(Message.startsWith(QStringLiteral("Exporting to the USB disk failed. "))) << Shown;
    EXPECT_TRUE(Message.contains(QStringLiteral("the old file cannot be kept aside (%1). ")
                                     .arg(QString::fromLocal8Bit(std::strerror(EACCES)))))
        << Shown;
    EXPECT_TRUE(Message.contains(NewContent)) << Shown;
    EXPECT_TRUE(Message.contains(QStringLiteral("ALL.scf (the earlier file is kept as %1), ALL.scx (the earlier file "
                                                "is kept as %2)")
                                     .arg(OldScf, OldScx)))
        << Shown;
    EXPECT_FALSE(Message.contains(QStringLiteral("、"))) << Shown;
}

// The folder turns read-only once every new file is in place and on the
// disk (as a disk the system remounts read-only): the export has succeeded,
// but the old copies kept aside cannot be removed. The message says so and
// names each hidden copy left, in the language's own list and full
// sentences.
TEST(ExportFiles, OldCopiesThatCannotBeRemovedAfterASuccessAreNamed)
{
    QTemporaryDir Dir;
    const QDir Folder(Dir.path());
    const QString FolderPath = Folder.absolutePath();
    struct TRestore
    {
        QString Path;
        ~TRestore()
        {
            TSafeFileWriter::SetFailureHook({});
            QFile::setPermissions(Path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        }
    } Restore{FolderPath};
    const struct
    {
        const char* Name;
        bool English;
        QString Success;
        QString Left; // %1: the copies, joined
        QString Separator;
    } Cases[] = {
        {"Chinese", false, QStringLiteral("文件已成功导入到U盘。"),
         QStringLiteral("原来的文件无法删除，以隐藏文件留在文件夹中：%1。"), QStringLiteral("、")},
        {"English", true, QStringLiteral("The files have been written to the USB disk."),
         QStringLiteral("The earlier files could not be removed and are left in the folder as hidden files: %1."),
         QStringLiteral(", ")},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        std::optional<TEnglishTexts> English;
        if (Case.English)
            English.emplace();
        ASSERT_TRUE(QFile::setPermissions(FolderPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                          | QFileDevice::ExeOwner | QFileDevice::ReadOther
                                                          | QFileDevice::ExeOther));
        for (const QString& Name : Folder.entryList(QDir::Files | QDir::Hidden))
            ASSERT_TRUE(QFile::remove(Folder.filePath(Name)));
        PutEarlierSet(Folder);
        // At the sync of the folder, the last step before the old copies go,
        // the folder turns read-only; the worker's thread then accesses
        // files as an ordinary user.
        TSafeFileWriter::SetFailureHook([FolderPath](TSafeFileWriter::TStep AStep, const QString& ATarget) {
            static thread_local std::optional<TUnprivilegedFiles> Unprivileged;
            if (AStep == TSafeFileWriter::TStep::Sync && ATarget == FolderPath && !Unprivileged) {
                QFile::setPermissions(FolderPath, QFileDevice::ReadOwner | QFileDevice::ExeOwner
                                                      | QFileDevice::ReadOther | QFileDevice::ExeOther);
                Unprivileged.emplace();
            }
            return false;
        });
        TExportFilesThread Writer(FolderPath, SmallFileSet());
        const auto [Code, Message] = RunWriter(Writer);
        TSafeFileWriter::SetFailureHook({});
        EXPECT_EQ(Code, int(TExportFilesThread::Written)) << Message.toStdString();

        // Every earlier file replaced or removed is left as a hidden copy.
        QStringList Copies = Folder.entryList({QStringLiteral(".*.old")}, QDir::Files | QDir::Hidden, QDir::Name);
        ASSERT_EQ(Copies.size(), 8) << Folder.entryList(QDir::Files | QDir::Hidden).join(u' ').toStdString();
        QStringList Named = Copies;
        // The message names them in the order they were kept aside.
        const QString& Text = Message;
        std::sort(Named.begin(), Named.end(), [&Text](const QString& A, const QString& B) {
            return Text.indexOf(A) < Text.indexOf(B);
        });
        EXPECT_EQ(Message.toStdString(),
                  (Case.Success + QLatin1Char(' ') + Case.Left.arg(Named.join(Case.Separator))).toStdString());
    }
}

TEST(UsbExportChoices, StoredIntoTheScreen)
{
    TMonitorInfo Screen;
    const QDateTime Now(QDate(2026, 3, 4), QTime(5, 6, 7));

    TUsbExportChoices Keep;
    Keep.ApplyTo(Screen, Now);
    EXPECT_EQ(Screen.OcStatus(), 0);
    EXPECT_EQ(Screen.TimingStatus(), 0);
    EXPECT_EQ(Screen.BrightnessStatus(), 0);
    EXPECT_EQ(Screen.DisplayInfo()->AutoCloseScreenTime(), QDateTime(QDate(2000, 1, 1), QTime(3, 0, 0)));
    EXPECT_EQ(Screen.DisplayInfo()->AutoOpenScreenTime(), QDateTime(QDate(2000, 1, 1), QTime(3, 0, 1)));

    TUsbExportChoices Set;
    Set.CheckTime = true;
    Set.AlertLight = true;
    Set.AutoLight = true;
    Set.TimeBright = true;
    Set.Periods[2] = {true, QTime(8, 30, 0), QTime(18, 0, 5), 9};
    Set.DefaultLevel = 4;
    Set.TimeOnOff = true;
    Set.OnTime = QDateTime(QDate(2000, 1, 1), QTime(7, 0));
    Set.OffTime = QDateTime(QDate(2000, 1, 1), QTime(23, 0));
    Set.ApplyTo(Screen, Now);
    const TDisplayInfo& Display = *Screen.DisplayInfo();
    EXPECT_EQ(Screen.TimingStatus(), 2);
    EXPECT_EQ(Display.Timing(), Now); // not manual: the time of the export
    EXPECT_EQ(Screen.BrightnessStatus(), 2);
    EXPECT_FALSE(Display.AutoBright()); // a period wins over the sensor
    EXPECT_EQ(Display.TimeBrightEnable(), 1);
    EXPECT_EQ(Display.TimeBright().Flags, 0x4);
    EXPECT_EQ(Display.TimeBright().DefaultBright, 4);
    EXPECT_EQ(Display.TimeBright().Periods[2].Bright, 9);
    EXPECT_EQ(Display.TimeBright().Periods[2].EndSecond, 5);
    EXPECT_EQ(Screen.OcStatus(), 2);
    EXPECT_EQ(Display.AutoOpenScreenTime().time(), QTime(7, 0));

    // Loading the screen back gives the same choices.
    const TUsbExportChoices Loaded = TUsbExportChoices::LoadFrom(Screen);
    EXPECT_TRUE(Loaded.CheckTime && Loaded.AlertLight && Loaded.TimeBright && Loaded.TimeOnOff);
    EXPECT_EQ(Loaded.EnableBits(), 0x4);
    EXPECT_EQ(Loaded.Periods[2].Start, QTime(8, 30, 0));
}

TEST(SendProgress, PercentAndTimeLeftFromTheMeasuredRate)
{
    // Packets of 100 bytes; the rate is what was acknowledged over the time
    // since the upload began.
    TSendProgress Progress(57600 / 8);
    const struct
    {
        int Done, Count, Left;
        qint64 Ms;
        int Percent, Seconds;
    } Steps[] = {
        {1, 4, 14400, 100, 25, 2},  // nothing measured yet: 14400 bytes at 57600 baud
        {2, 4, 14300, 200, 50, 28}, // 100 bytes in 200 ms: 500 bytes/s
        {3, 4, 14200, 300, 75, 21},
        {4, 4, 14100, 400, 100, 18},
        {1, 2, 5000, 500, 50, 8},   // the next file: the rate carries over
        {3, 2, 0, 600, 0, 0},       // beyond the file's packets shows 0
    };
    for (const auto& Step : Steps) {
        Progress.Update(Step.Done, Step.Count, Step.Left, Step.Ms);
        EXPECT_EQ(Progress.Percent(), Step.Percent) << Step.Done << "/" << Step.Count;
        EXPECT_EQ(Progress.SecondsLeft(), Step.Seconds) << Step.Done << "/" << Step.Count;
    }
}
