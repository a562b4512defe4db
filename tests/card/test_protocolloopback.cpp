// Exchanges with the tests' own card over loopback UDP and a pseudo-terminal.
#include "card/protocol/links/directudpprocessor.h"
#include "card/protocol/links/iserialline.h"
#include "card/protocol/links/linkmodule.h"
#include "card/protocol/links/serialportprocessor.h"
#include "card/protocol/fileprotocol.h"
#include "card/protocol/protocolhelper.h"
#include "card/protocol/protocolmanager.h"
#include "card/protocol/sendprotocolhelper.h"
#include "broadcastcards.h"
#include "cardpeer.h"
#include "model/screen/controlcardinfo.h"
#include "model/screen/displayinfo.h"
#include "model/screen/monitorinfo.h"
#include "model/screen/networkparameterinfo.h"
#include "model/screen/serialportparameterinfo.h"
#include "ptycardpeer.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>
#include <atomic>
#include <cstring>
#include <map>
#include <mutex>

namespace {

using CardFrames::Reply;
using CardFrames::TRequest;

// A card that answers is waited for longer than CTest's timeout per try:
// only its answer ends a request, however busy the machine.
constexpr int KAnsweredDelay = 600;

// A screen reached over UDP at 127.0.0.1:Port, waiting DelaySeconds per try.
void UseUdp(TMonitorInfo& Screen, quint16 Port, int DelaySeconds = KAnsweredDelay)
{
    TCommunicationParameter* Link = Screen.CommunicationParameter();
    Link->SetProtocolType(TProtocolType::Udp);
    Link->NetWorkParameterInfo()->SetIp(QStringLiteral("127.0.0.1"));
    Link->NetWorkParameterInfo()->SetPort(Port);
    Link->SetDelay(DelaySeconds);
}

std::vector<int> Codes(const std::vector<TRequest>& Requests)
{
    std::vector<int> Result;
    for (const TRequest& R : Requests)
        Result.push_back(R.Code);
    return Result;
}

std::vector<TPeerAnswer> CardInfoOrAcknowledge(const TRequest& Request)
{
    if (Request.Code == 54)
        return {{Reply(5054, "PM4S,V2.1,W512,H64,")}};
    return AcknowledgeAll(Request);
}

// Joins the file packets the card received, by file name.
std::map<QByteArray, QByteArray> Files(const std::vector<TRequest>& Requests, std::vector<int>* Lengths = nullptr)
{
    std::map<QByteArray, QByteArray> Result;
    for (const TRequest& R : Requests) {
        if (R.Code != 4 && R.Code != 0)
            continue;
        const QByteArray Name = R.Body.left(16);
        Result[QByteArray(Name.constData())] += R.Body.mid(20);
        if (Lengths)
            Lengths->push_back(int(R.Body.size() - 20));
    }
    return Result;
}

TEST(ProtocolLoopback, CardQueryFillsTheCardInfoAndNamesTheCard)
{
    UdpCardPeer Card(CardInfoOrAcknowledge);
    TMonitorInfo Screen;
    UseUdp(Screen, Card.Port());
    ProtocolManager Manager;
    const auto Result = Manager.GetControlCardInfo(Screen);
    ASSERT_EQ(Result->Status, ResultCodeType::Success) << Result->ErrorText.toStdString();
    EXPECT_EQ(Result->ReplyCode, 5054);
    EXPECT_EQ(Screen.ControlCardInfo()->Model(), QStringLiteral("M4S"));
    EXPECT_EQ(Screen.ControlCardInfo()->TagWValue(), 512);
    EXPECT_EQ(Result->Text, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(Result->Value, Card.Port());
    ASSERT_EQ(Card.Count(), 1);
    EXPECT_EQ(Card.Requests()[0].Body, "P,V,D,d,w,b,T,I,i,S,W,H,c,g,");
}

TEST(ProtocolLoopback, DirectLinkLeavesFromTheChosenAddress)
{
    EXPECT_FALSE(DirectUdpProcessor::LocalAdapterAddresses().contains(QStringLiteral("127.0.0.1")));

    UdpCardPeer Card(CardInfoOrAcknowledge);
    TMonitorInfo Screen;
    TCommunicationParameter* Link = Screen.CommunicationParameter();
    Link->SetProtocolType(TProtocolType::DirectUdp);
    Link->DirectUdpParameterInfo()->SetIp(QStringLiteral("127.0.0.1"));
    Link->DirectUdpParameterInfo()->SetPort(Card.Port());
    Link->DirectUdpParameterInfo()->SetGateway(QStringLiteral("127.0.0.1"));
    Link->SetDelay(KAnsweredDelay);
    ProtocolManager Manager;
    const auto Result = Manager.GetControlCardInfo(Screen);
    EXPECT_EQ(Result->Status, ResultCodeType::Success) << Result->ErrorText.toStdString();
    EXPECT_EQ(Result->Text, QStringLiteral("127.0.0.1"));

    // Broadcast settings: only an address of this computer is used as the source.
    TNetWorkParameterInfo Broadcast;
    Broadcast.SetBroadcast();
    Broadcast.SetGateway(QStringLiteral("127.0.0.1"));
    DirectUdpProcessor Processor;
    Processor.Create(Broadcast, 100);
    EXPECT_TRUE(Processor.IsBroadcast());
    EXPECT_EQ(Processor.LocalAddress(), TIpv4Endpoint::Parse(u"127.0.0.1"));
    Broadcast.SetGateway(QStringLiteral("203.0.113.9"));
    Processor.Create(Broadcast, 100);
    EXPECT_TRUE(Processor.LocalAddress().IsNull());
    Broadcast.SetIp(QStringLiteral("card.example"));
    EXPECT_THROW(Processor.Create(Broadcast, 100), EProtocolError);
}

TEST(ProtocolLoopback, ABroadcastLinkKeepsTheFirstCardThatAnswers)
{
    // Card A misses the first copy of the second packet (offset 468).
    BroadcastCards Cards(
        AcknowledgeAll, [](const TRequest& R) { return R.Body.mid(16, 4) == QByteArray("\xD4\x01\0\0", 4); },
        [](const TRequest&) { return true; });
    TMonitorInfo Screen;
    TCommunicationParameter* Link = Screen.CommunicationParameter();
    Cards.Use(*Link);
    Link->SetFrameLength(512);
    Link->SetDelay(KAnsweredDelay);
    ProtocolManager Manager;
    QByteArray Data(1000, '\0');
    for (int I = 0; I < Data.size(); ++I)
        Data[I] = char(I * 7);
    const auto Result = Manager.SendFile(Screen, 0, Data, QStringLiteral("ALL.SCF"));
    ASSERT_EQ(Result->Status, ResultCodeType::Success);
    EXPECT_EQ(Result->Text, BroadcastCards::AddressOfA());
    // B's answer to the missed packet did not count: A got it again.
    EXPECT_TRUE(Cards.Missed());
    EXPECT_EQ(Cards.Taken(), Data);
}

TEST(ProtocolLoopback, ContentUploadRunsItsStepsInOrder)
{
    UdpCardPeer Card;
    TMonitorInfo Screen;
    UseUdp(Screen, Card.Port());
    Screen.CommunicationParameter()->SetFrameLength(512);
    QByteArray Area(936, '\0');
    for (int I = 0; I < Area.size(); ++I)
        Area[I] = char(I % 251);
    ProtocolManager Manager;
    std::vector<std::tuple<int, int, int>> Progress;
    QObject::connect(&Manager, &ProtocolManager::Progress, [&](int N, int Count, int Left) {
        Progress.emplace_back(N, Count, Left);
    });
    const auto Result = Manager.SendFiles(Screen, 4, {{QStringLiteral("p1_r1.acf"), Area}, {QStringLiteral("ALL.ccf"), "ccf"}});
    ASSERT_EQ(Result->Status, ResultCodeType::Success) << Result->ErrorText.toStdString();

    const auto Requests = Card.Requests();
    EXPECT_EQ(Codes(Requests), (std::vector<int>{50, 20, 4, 4, 4, 4, 21, 50}));
    EXPECT_EQ(Requests.front().Body, "S0");
    EXPECT_EQ(Requests[1].Body, "CLEAR_CONTENT");
    EXPECT_EQ(Requests[6].Body, "SAVE_CONTENT");
    EXPECT_EQ(Requests.back().Body, "S1");
    std::vector<int> Lengths;
    const auto Received = Files(Requests, &Lengths);
    EXPECT_EQ(Lengths, (std::vector<int>{468, 468, 0, 3}));
    EXPECT_EQ(Received.at("p1_r1.acf"), Area);
    EXPECT_EQ(Received.at("ALL.ccf"), "ccf");
    const std::vector<std::tuple<int, int, int>> Expected{{1, 3, 468}, {2, 3, 0}, {3, 3, 0}, {1, 1, 0}};
    EXPECT_EQ(Progress, Expected);
}

TEST(ProtocolLoopback, UnansweredRequestsAreResentThreeTimes)
{
    // A silent card is asked again after every wait; a garbled answer is
    // asked again at once (the long wait would make this test slow).
    struct TCase
    {
        const char* Name;
        TPeerHandler Card;
        int MillisecondsPerSecond;
    };
    const TCase Cases[] = {
        {"silent", [](const TRequest&) { return std::vector<TPeerAnswer>{}; }, 30},
        {"garbled",
         [](const TRequest&) {
             QByteArray Answer = Reply(5020, "0");
             Answer[Answer.size() - 1] = 'Z';
             return std::vector<TPeerAnswer>{{Answer}};
         },
         10000},
    };
    for (const TCase& C : Cases) {
        UdpCardPeer Card(C.Card);
        TMonitorInfo Screen;
        UseUdp(Screen, Card.Port(), 1);
        ProtocolManager Manager;
        Manager.SetMillisecondsPerSecond(C.MillisecondsPerSecond);
        const auto Result = Manager.ClearContent(Screen);
        EXPECT_EQ(Result->Status, ResultCodeType::UnauthorizedAccessReplyPacket) << C.Name;
        // The last resend may still be on its way to the card (waited for
        // without a bound of its own: CTest's timeout stops one that never
        // comes).
        while (Card.Count() < 4)
            QThread::msleep(5);
        EXPECT_EQ(Card.Count(), 4) << C.Name;
    }
}

TEST(ProtocolLoopback, OneSocketCarriesAJobWhileEveryRequestIsAnswered)
{
    // A file of three packets, then two commands: all leave from one port.
    UdpCardPeer Card;
    TMonitorInfo Screen;
    UseUdp(Screen, Card.Port());
    ProtocolManager Manager;
    EXPECT_EQ(Manager.SendFile(Screen, 4, QByteArray(1000, 'f'), QStringLiteral("ALL.ccf"))->Status,
              ResultCodeType::Success);
    EXPECT_EQ(Manager.ClearContent(Screen)->Status, ResultCodeType::Success);
    EXPECT_EQ(Manager.SaveContent(Screen)->Status, ResultCodeType::Success);
    const auto Requests = Card.Requests();
    ASSERT_EQ(Requests.size(), 5u);
    for (const TRequest& R : Requests)
        EXPECT_EQ(R.FromPort, Requests[0].FromPort) << "code " << R.Code;
}

TEST(ProtocolLoopback, ALateReplyIsNeverTakenForTheNextRequest)
{
    // Each case: what the card does with the n-th request (from 0), and the
    // ports the requests must leave from (equal letters: the same port).
    struct TCase
    {
        const char* Name;
        std::function<std::vector<TPeerAnswer>(int, const TRequest&, const std::vector<TRequest>&)> Card;
        std::vector<int> Codes;
        const char* Ports;
    };
    const TCase Cases[] = {
        // The reply of the power request comes once more during the clear:
        // another message's reply, dropped on the kept socket.
        {"another message's late reply",
         [](int N, const TRequest& R, const std::vector<TRequest>&) {
             std::vector<TPeerAnswer> Answers;
             if (N == 1)
                 Answers.push_back({Reply(5050, "1")});
             Answers.push_back({Reply(R.Code + 5000, "0")});
             return Answers;
         },
         {50, 20, 21},
         "aaa"},
        // The first copy of the first packet is answered damaged at once
        // (so it is sent again at once) and soundly only when the second
        // packet comes, with a failure: the resend's reply ended the packet,
        // so the second packet leaves from a new socket, where the late
        // reply of the first never arrives.
        {"a late reply of a resent packet",
         [](int N, const TRequest& R, const std::vector<TRequest>& Seen) {
             if (N == 0)
                 return std::vector<TPeerAnswer>{{CardFrames::GarbledReply(R.Code + 5000, "0")}};
             if (N == 2)
                 return std::vector<TPeerAnswer>{{Reply(5004, "1"), false, Seen[0].FromPort},
                                                 {Reply(5004, "0")}};
             return std::vector<TPeerAnswer>{{Reply(R.Code + 5000, "0")}};
         },
         {4, 4, 4, 4, 20},
         "aabbb"},
    };
    for (const TCase& C : Cases) {
        std::mutex Lock;
        std::vector<TRequest> Seen;
        UdpCardPeer Card([&](const TRequest& R) {
            std::lock_guard Guard(Lock);
            Seen.push_back(R);
            return C.Card(int(Seen.size()) - 1, R, Seen);
        });
        TMonitorInfo Screen;
        UseUdp(Screen, Card.Port());
        ProtocolManager Manager;
        if (C.Codes[0] == 50) {
            Screen.DisplayInfo()->SetOpenScreen(true);
            EXPECT_EQ(Manager.SendPowerState(Screen)->Status, ResultCodeType::Success) << C.Name;
        } else {
            // Two packets of 468 bytes and the closing empty one.
            EXPECT_EQ(Manager.SendFile(Screen, 4, QByteArray(936, 'f'), QStringLiteral("ALL.ccf"))->Status,
                      ResultCodeType::Success)
                << C.Name;
        }
        EXPECT_EQ(Manager.ClearContent(Screen)->Status, ResultCodeType::Success) << C.Name;
        if (C.Codes[0] == 50) {
            EXPECT_EQ(Manager.SaveContent(Screen)->Status, ResultCodeType::Success) << C.Name;
        }
        const auto Requests = Card.Requests();
        EXPECT_EQ(Codes(Requests), C.Codes) << C.Name;
        ASSERT_EQ(Requests.size(), strlen(C.Ports)) << C.Name;
        for (size_t I = 0; I < Requests.size(); ++I)
            for (size_t J = 0; J < I; ++J)
                EXPECT_EQ(Requests[I].FromPort == Requests[J].FromPort, C.Ports[I] == C.Ports[J])
                    << C.Name << ": requests " << J << " and " << I;
    }
}

TEST(ProtocolLoopback, ARepeatedReplyIsNeverTakenForTheNextRequest)
{
    // The card answers the first clear twice and refuses the second: the
    // repeat, waiting on the kept socket, must not answer the second.
    std::atomic<int> Seen{0};
    UdpCardPeer Card([&](const TRequest& R) {
        if (Seen++ == 0)
            return std::vector<TPeerAnswer>{{Reply(R.Code + 5000, "0")}, {Reply(R.Code + 5000, "0")}};
        return std::vector<TPeerAnswer>{{Reply(R.Code + 5000, "1")}};
    });
    TMonitorInfo Screen;
    UseUdp(Screen, Card.Port());
    ProtocolManager Manager;
    EXPECT_EQ(Manager.ClearContent(Screen)->Status, ResultCodeType::Success);
    // The repeat has arrived when the second request goes out.
    while (Card.AnswersWritten() < 2)
        QThread::msleep(5);
    EXPECT_EQ(Manager.ClearContent(Screen)->Status, ResultCodeType::Fail);
    const auto Requests = Card.Requests();
    ASSERT_EQ(Requests.size(), 2u);
    EXPECT_EQ(Requests[0].FromPort, Requests[1].FromPort);
}

TEST(ProtocolLoopback, ARequestOnTheApplicationThreadKeepsItsEventsServed)
{
    // The card takes a while; a timer of the application's thread fires
    // meanwhile, as it would for a window.
    UdpCardPeer Card([](const TRequest& R) {
        QThread::msleep(150);
        return AcknowledgeAll(R);
    });
    TMonitorInfo Screen;
    UseUdp(Screen, Card.Port());
    ProtocolManager Manager;
    bool Fired = false;
    QTimer::singleShot(0, [&] { Fired = true; });
    EXPECT_EQ(Manager.ClearContent(Screen)->Status, ResultCodeType::Success);
    EXPECT_TRUE(Fired);
}

TEST(ProtocolLoopback, SavingMuchContentWaitsLonger)
{
    // 250,000 bytes: 4 s more for each of the three started 102,400 bytes.
    ProtocolManager Manager;
    std::atomic<int> SaveWait{-1};
    UdpCardPeer Card([&](const TRequest& R) {
        if (R.Code == 21)
            SaveWait = Manager.ReplyTimeoutMs(KAnsweredDelay);
        return AcknowledgeAll(R);
    });
    TMonitorInfo Screen;
    UseUdp(Screen, Card.Port());
    Screen.CommunicationParameter()->SetFrameLength(1024);
    const auto Result = Manager.SendFiles(Screen, 4, {{QStringLiteral("ALL.ccf"), QByteArray(250000, 'c')}});
    EXPECT_EQ(Result->Status, ResultCodeType::Success);
    EXPECT_EQ(SaveWait.load(), (KAnsweredDelay + 12) * 1000);
    EXPECT_EQ(Manager.ExtraSeconds(), 0);
}

struct TAnswerCase
{
    const char* Name;
    std::vector<TPeerAnswer> Answers;
    ResultCodeType Status;
};

TEST(ProtocolLoopback, OnlyTheCardsOwnSoundReplyCounts)
{
    const QByteArray Ok = Reply(5020, "0");
    const TAnswerCase Cases[] = {
        {"foreign port first", {{Reply(5020, "1"), true}, {Ok}}, ResultCodeType::Success},
        {"foreign port only", {{Ok, true}}, ResultCodeType::UnauthorizedAccessReplyPacket},
        {"garbage prefix", {{"\xFF\x00noiseSGB" + Ok}}, ResultCodeType::Success},
        {"another request's reply, then ours", {{Reply(5021, "1")}, {Ok}}, ResultCodeType::Success},
        {"status that is no number", {{Reply(5020, "OK")}}, ResultCodeType::Fail},
        {"text not valid in the code page", {{Reply(5020, "\xD6")}}, ResultCodeType::Fail},
        {"status of the card", {{Reply(20, "4")}}, ResultCodeType::CancelSending},
    };
    for (const TAnswerCase& C : Cases) {
        UdpCardPeer Card([&](const TRequest&) { return C.Answers; });
        TMonitorInfo Screen;
        // Short waits only where no sound reply comes; a sound reply is
        // waited for longer than CTest's timeout per try.
        const bool NoSoundReply = C.Status == ResultCodeType::UnauthorizedAccessReplyPacket;
        UseUdp(Screen, Card.Port(), NoSoundReply ? 1 : KAnsweredDelay);
        ProtocolManager Manager;
        if (NoSoundReply)
            Manager.SetMillisecondsPerSecond(30);
        const auto Result = Manager.ClearContent(Screen);
        EXPECT_EQ(Result->Status, C.Status) << C.Name;
    }
}

TEST(ProtocolLoopback, AStatusReplyThatCannotBeReadSaysSoWithTheReply)
{
    // The reply is shown as far as it can be: control characters as "?",
    // at most 32 characters.
    const std::pair<QByteArray, QString> Cases[] = {
        {"300", QStringLiteral("300")},
        {"-1", QStringLiteral("-1")},
        {"OK\r\n", QStringLiteral("OK??")},
        {QByteArray(40, '7'), QString(32, QLatin1Char('7')) + QChar(0x2026)},
    };
    for (const auto& Case : Cases) {
        const QByteArray& Body = Case.first;
        const QString& Shown = Case.second;
        UdpCardPeer Card([&Body](const TRequest& R) { return std::vector<TPeerAnswer>{{Reply(R.Code + 5000, Body)}}; });
        TMonitorInfo Screen;
        UseUdp(Screen, Card.Port());
        ProtocolManager Manager;
        const auto Result = Manager.ClearContent(Screen);
        EXPECT_EQ(Result->Status, ResultCodeType::Fail) << Body.toStdString();
        EXPECT_EQ(Result->ErrorText, QStringLiteral("无法读取控制卡的应答“%1”").arg(Shown)) << Body.toStdString();
    }
}

TEST(ProtocolLoopback, SavingFollowsOnlyASuccess)
{
    for (const QByteArray& Status : {QByteArray("0"), QByteArray("1")}) {
        UdpCardPeer Card([&](const TRequest& R) {
            return std::vector<TPeerAnswer>{{Reply(R.Code + 5000, R.Code == 50 ? Status : "0")}};
        });
        TMonitorInfo Screen;
        UseUdp(Screen, Card.Port());
        Screen.DisplayInfo()->SetTiming(QDateTime(QDate(2015, 3, 5), QTime(8, 4, 9)));
        ProtocolManager Manager;
        const auto Result = Manager.SendDateTime(Screen);
        EXPECT_EQ(Result->Status, Status == "0" ? ResultCodeType::Success : ResultCodeType::Fail);
        const auto Requests = Card.Requests();
        ASSERT_FALSE(Requests.empty());
        EXPECT_EQ(Requests[0].Body, "D2015-3-5-4,T8:4:9,");
        const std::vector<int> Expected = Status == "0" ? std::vector<int>{50, 52} : std::vector<int>{50};
        EXPECT_EQ(Codes(Requests), Expected);
    }
}

// Runs Worker and waits (with the event loop running) for its report.
TProtocolResultPtr RunWorker(SendProtocolHelper& Worker, const std::function<void()>& WhileRunning = {})
{
    TProtocolResultPtr Reported;
    int Reports = 0;
    QEventLoop Loop;
    QObject::connect(&Worker, &SendProtocolHelper::Completed, &Loop,
                     [&](SendProtocolHelper*, TCardCommand, TProtocolResultPtr Result) {
                         Reported = std::move(Result);
                         ++Reports;
                         Loop.quit();
                     });
    Worker.start();
    if (WhileRunning)
        WhileRunning();
    // No bound of its own: a worker that never reports is stopped by CTest's
    // timeout.
    if (Reports == 0)
        Loop.exec();
    Worker.wait();
    QCoreApplication::processEvents();
    EXPECT_EQ(Reports, 1);
    return Reported;
}

TEST(ProtocolLoopback, WorkerReportsEveryEnd)
{
    UdpCardPeer Card(CardInfoOrAcknowledge);
    auto Target = std::make_shared<TNetWorkParameterInfo>(QStringLiteral("127.0.0.1"), Card.Port());
    SendProtocolHelper Query(CardRequest::QueryCardByLink{TProtocolType::Udp, Target, QStringLiteral(" 10.0.0.20 ")});
    // The query's 5 s at 120 s each, longer than CTest's timeout: only the
    // card's answer ends it.
    Query.Manager().SetMillisecondsPerSecond(120000);
    auto Result = RunWorker(Query);
    ASSERT_TRUE(Result);
    EXPECT_EQ(Result->Status, ResultCodeType::Success);
    EXPECT_EQ(Result->Text, QStringLiteral("127.0.0.1;10.0.0.20"));

    SendProtocolHelper Invalid(CardRequest::OnScreen{TCardCommand(16)});
    Result = RunWorker(Invalid);
    ASSERT_TRUE(Result);
    EXPECT_EQ(Result->Status, ResultCodeType::Fail);

    SendProtocolHelper NoScreen(CardRequest::OnScreen{TCardCommand::QueryCard});
    Result = RunWorker(NoScreen);
    ASSERT_TRUE(Result);
    EXPECT_EQ(Result->Status, ResultCodeType::Fail);
}

TEST(ProtocolLoopback, TypedCommandsSendTheirExactRequestBodies)
{
    using namespace CardRequest;
    using C = TCardCommand;
    using TBodies = std::vector<std::pair<int, QByteArray>>;
    const QByteArray Save = "SAVE_DISPLAY_PARA";
    const QByteArray Nul4(4, '\0');
    struct TCase
    {
        const char* Name;
        TCardRequest Request;
        std::function<void(TDisplayInfo&)> Setup;
        TBodies Expected;
    };
    const TCase Cases[] = {
        {"screen on", OnScreen{C::ScreenOn}, [](TDisplayInfo& D) { D.SetOpenScreen(true); }, {{50, "S1"}}},
        {"screen off", OnScreen{C::ScreenOff}, [](TDisplayInfo& D) { D.SetOpenScreen(false); }, {{50, "S0"}}},
        {"display query", OnScreen{C::QueryDisplayInfo}, {}, {{51, "D,T,S,l,L,N,F,"}}},
        // Open on the weekdays of bits 2 and 4, close (not enabled) on bit 8192.
        {"timed on/off",
         OnScreen{C::SendTimedOnOff},
         [](TDisplayInfo& D) {
             D.SetAutoOpenScreenBitControl(0x0006);
             D.SetAutoCloseScreenBitControl(0x2000);
             D.SetEnableAutoOpenScreen(true);
             D.SetEnableAutoCloseScreen(false);
             D.SetAutoOpenScreenTime(QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)));
             D.SetAutoCloseScreenTime(QDateTime(QDate(2024, 12, 31), QTime(23, 59, 0)));
         },
         {{50, "N1-1-1-0-0-0-0-0-0-0-0-0-0-0-2024-01-02-03-04-05,F0-0-0-0-0-0-0-0-0-0-0-0-0-1-2024-12-31-23-59-00,"},
          {52, Save}}},
        {"date and time",
         OnScreen{C::SendDateTime},
         [](TDisplayInfo& D) { D.SetTiming(QDateTime(QDate(2015, 3, 8), QTime(23, 59, 0))); },
         {{50, "D2015-3-8-0,T23:59:0,"}, {52, Save}}},
        {"card query", OnScreen{C::QueryCard}, {}, {{54, "P,V,D,d,w,b,T,I,i,S,W,H,c,g,"}}},
        {"brightness",
         OnScreen{C::SendBrightness},
         [](TDisplayInfo& D) {
             D.SetAutoBright(false);
             D.SetBrightValue(9);
         },
         {{50, "l0,L9,"}}},
        {"brightness kept",
         OnScreen{C::SendBrightnessAndSave},
         [](TDisplayInfo& D) {
             D.SetAutoBright(true);
             D.SetBrightValue(15);
         },
         {{50, "l1,L15,"}, {52, Save}}},
        {"parameter file read", OnScreen{C::ReadScreenParaFile}, {}, {{1, "ALL_R.SCF" + QByteArray(7, '\0') + Nul4}}},
        {"parameter file", SendScreenParaFile{"scf"}, {}, {{0, "ALL.SCF" + QByteArray(9, '\0') + Nul4 + "scf"}}},
        {"variable text", SendVariableText{3, QStringLiteral("Hi")}, {}, {{57, "03" + Nul4 + "Hi"}}},
    };
    for (const TCase& Case : Cases) {
        UdpCardPeer Card(CardInfoOrAcknowledge);
        auto Screen = std::make_shared<TMonitorInfo>();
        UseUdp(*Screen, Card.Port());
        if (Case.Setup)
            Case.Setup(*Screen->DisplayInfo());
        SendProtocolHelper Worker(Case.Request, Screen);
        ASSERT_TRUE(RunWorker(Worker)) << Case.Name;
        TBodies Got;
        for (const TRequest& R : Card.Requests())
            Got.emplace_back(R.Code, R.Body);
        EXPECT_EQ(Got, Case.Expected) << Case.Name;
    }
}

TEST(ProtocolLoopback, CancelEndsTheWaitAtOnce)
{
    UdpCardPeer Card([](const TRequest&) { return std::vector<TPeerAnswer>{}; });
    auto Screen = std::make_shared<TMonitorInfo>();
    // A wait longer than CTest's timeout: a cancel that does not end it is
    // stopped by CTest.
    UseUdp(*Screen, Card.Port(), 600);
    SendProtocolHelper Worker(CardRequest::OnScreen{TCardCommand::QueryCard}, Screen);
    const auto Result = RunWorker(Worker, [&] {
        while (Card.Count() == 0)
            QThread::msleep(2);
        Worker.Cancel();
    });
    ASSERT_TRUE(Result);
    EXPECT_EQ(Result->Status, ResultCodeType::UnauthorizedAccessReplyPacket);
    EXPECT_EQ(Card.Count(), 1);
}

TEST(ProtocolLoopback, SerialLinkOverAPseudoTerminal)
{
    // The card answers in two chunks, the first with line noise in front.
    PtyCardPeer Card([](const TRequest& R) {
        const QByteArray Answer = R.Code == 54 ? Reply(5054, "PM4S,W256,") : Reply(R.Code + 5000, "0");
        return std::vector<TPeerAnswer>{{"\x00\xFF" + Answer.left(7)}, {Answer.mid(7)}};
    });
    ASSERT_FALSE(Card.Device().isEmpty());
    TMonitorInfo Screen;
    TCommunicationParameter* Link = Screen.CommunicationParameter();
    Link->SetProtocolType(TProtocolType::SerialPort);
    Link->SerialPortParameterInfo()->SetPortName(Card.Device());
    Link->SerialPortParameterInfo()->SetBaudRate(115200);
    Link->SetDelay(KAnsweredDelay);
    ProtocolManager Manager;

    auto Result = Manager.GetControlCardInfo(Screen);
    ASSERT_EQ(Result->Status, ResultCodeType::Success) << Result->ErrorText.toStdString();
    EXPECT_EQ(Screen.ControlCardInfo()->TagWValue(), 256);
    QByteArray Data(1000, 'd');
    Result = Manager.SendFile(Screen, 0, Data, QStringLiteral("ALL.SCF"));
    EXPECT_EQ(Result->Status, ResultCodeType::Success);
    Result = Manager.ClearContent(Screen);
    EXPECT_EQ(Result->Status, ResultCodeType::Success);
    const auto Requests = Card.Requests();
    EXPECT_EQ(Codes(Requests), (std::vector<int>{54, 0, 0, 0, 20}));
    EXPECT_EQ(Files(Requests).at("ALL.SCF"), Data);

    // A port that does not exist cannot be opened; nothing is written.
    TMonitorInfo Missing;
    Missing.CommunicationParameter()->SerialPortParameterInfo()->SetPortName(QStringLiteral("/dev/no-such-port"));
    ProtocolManager Other;
    EXPECT_EQ(Other.ClearContent(Missing)->Status, ResultCodeType::OpenPortFail);
}

TEST(ProtocolLoopback, ALateSerialReplyIsNeverTakenForTheNextRequest)
{
    // Each sound answer names the request it answers (from 0). The first
    // copy of each read is answered damaged at once, so the read goes out
    // again at once. The first read is answered by its first copy, soundly,
    // only when its second copy has come in; the answer to its second copy
    // comes once the port is closed and lies there when the port opens for
    // the next read. The card's answers alone end the waits, which are longer
    // than CTest's timeout.
    using TRelease = PtyCardPeer::TRelease;
    std::atomic<int> Asked{0};
    PtyCardPeer Card(
        [&Asked](const TRequest& R) {
            const int Index = Asked++;
            const QByteArray Sound = Reply(R.Code + 5000, "file " + QByteArray::number(Index));
            if (Index == 0)
                return std::vector<TPeerAnswer>{{CardFrames::GarbledReply(R.Code + 5000, "0")}, {Sound}};
            if (Index == 2)
                return std::vector<TPeerAnswer>{{CardFrames::GarbledReply(R.Code + 5000, "0")}};
            return std::vector<TPeerAnswer>{{Sound}};
        },
        [](int Index, int Answer) {
            if (Index == 0 && Answer == 1)
                return TRelease::WithNextRequest;
            return Index == 1 ? TRelease::WhenClosed : TRelease::Now;
        });
    ASSERT_FALSE(Card.Device().isEmpty());
    TSerialPortParameterInfo Port;
    Port.SetPortName(Card.Device());
    Port.SetBaudRate(115200);
    SerialPortProcessor Link;
    Link.Create(Port, KAnsweredDelay * 1000);
    FileProtocol Read(ProtocolManager::FileReadScreenPara, 0, QByteArray(), QStringLiteral("ALL_R.SCF"));
    const QByteArray Frame = Read.Build();

    const auto First = Link.Send(Frame);
    ASSERT_EQ(First->Status, ResultCodeType::Success);
    EXPECT_EQ(First->ReplyData, "file 0");
    // The damaged answer, the first copy's and, with the port closed, the
    // second copy's.
    while (Card.AnswersWritten() < 3)
        QThread::msleep(5);
    ASSERT_EQ(Card.AnswersWritten(), 3);

    // The stale "file 1" is not this read's answer: the read goes out, its
    // first copy is answered damaged, its second soundly.
    const auto Second = Link.Send(Frame);
    ASSERT_EQ(Second->Status, ResultCodeType::Success);
    EXPECT_EQ(Second->ReplyData, "file 3");
    // Every copy reached the card whole.
    const auto Requests = Card.Requests();
    ASSERT_EQ(Requests.size(), 4u);
    for (const TRequest& R : Requests) {
        EXPECT_EQ(R.Code, 1);
        EXPECT_EQ(R.Body, QByteArray("ALL_R.SCF") + QByteArray(7 + 4, '\0'));
    }
}

TEST(ProtocolLoopback, ASerialLineWritesWhatItQueuedBeforeItCloses)
{
    // The port writes when its thread next runs its events; a port closed
    // before that still hands the card the whole frame.
    PtyCardPeer Card;
    ASSERT_FALSE(Card.Device().isEmpty());
    QObject Owner;
    ISerialLine* Line = LinkModule::Required().NewSerialLine(&Owner);
    QString Error;
    ASSERT_TRUE(Line->Open(Card.Device(), 115200, Error)) << Error.toStdString();
    const QByteArray Head = "SGB0001000000200013CLEAR_CONTENTSGE";
    const QByteArray Frame = Head + CardFrames::Checksum(Head);
    ASSERT_EQ(Line->Write(Frame), Frame.size());
    Line->Close();
    while (Card.Requests().empty())
        QThread::msleep(5);
    const auto Requests = Card.Requests();
    ASSERT_EQ(Requests.size(), 1u);
    EXPECT_EQ(Requests[0].Code, 20);
    EXPECT_EQ(Requests[0].Body, "CLEAR_CONTENT");
}

} // namespace

TEST(ProtocolLoopback, ASerialPortThatVanishesMidUploadIsNamed)
{
    // The card takes the first packet, then its line goes dead.
    PtyCardPeer* Line = nullptr;
    PtyCardPeer Card([&Line](const TRequest& R) -> std::vector<TPeerAnswer> {
        if (R.Body.mid(16, 4) != QByteArray(4, '\0')) {
            Line->HangUp();
            return {};
        }
        return AcknowledgeAll(R);
    });
    Line = &Card;
    ASSERT_FALSE(Card.Device().isEmpty());
    TMonitorInfo Screen;
    TCommunicationParameter* Link = Screen.CommunicationParameter();
    Link->SetProtocolType(TProtocolType::SerialPort);
    Link->SerialPortParameterInfo()->SetPortName(Card.Device());
    Link->SetFrameLength(512);
    // The card's answer, or the line going dead, ends each wait.
    Link->SetDelay(KAnsweredDelay);
    ProtocolManager Manager;
    const auto Result = Manager.SendFile(Screen, 4, QByteArray(2000, 'c'), QStringLiteral("p1_r1.acf"));
    EXPECT_NE(Result->Status, ResultCodeType::Success);
    EXPECT_TRUE(Result->ErrorText.startsWith(QStringLiteral("串口 %1 出错：").arg(Card.Device())))
        << Result->ErrorText.toStdString();
}
