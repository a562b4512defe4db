// The GPRS link through a data-centre library of the tests' own.
#include "card/protocol/links/gprshelper2.h"
#include "card/protocol/protocolmanager.h"
#include "card/protocol/sendprotocolhelper.h"
#include "card/protocol/links/sharedgprslibrary.h"
#include "card/protocol/links/unavailablegprslibrary.h"
#include "cardframes.h"
#include "model/screen/controlcardinfo.h"
#include "model/screen/gprsparameterinfo.h"
#include "model/screen/monitorinfo.h"
#include "support/tempappfolder.h"

#include <QDir>
#include <QFile>
#include <QLibrary>
#include <gtest/gtest.h>
#include <cstring>
#include <deque>
#include <functional>
#include <mutex>

namespace {

using CardFrames::Reply;

// A server connection that hands each sent frame to a script, which queues
// the messages the server then delivers.
class ScriptedGprsLibrary : public IGprsLibrary
{
public:
    using TScript = std::function<void(const QByteArray& Frame, ScriptedGprsLibrary& Server)>;
    // The script runs inside SendMessage, before it returns, so any replies it queues are waiting
    // by the time the link polls ReceiveMessage.
    explicit ScriptedGprsLibrary(TScript Script) : FScript(std::move(Script)) {}

    bool IsAvailable() const override { return true; }
    // Handle 7 is the only handle SendMessage accepts, so every send must pass the handle that
    // Init returned.
    int Init(const QByteArray&, quint16) override { return 7; }
    void Close(int) override {}
    // Each frame must be addressed to the configured modem id. It is counted, and its record data
    // goes to the script. Returning 1 reports the send as done.
    int SendMessage(int Handle, const TDtuMessage& Message) override
    {
        EXPECT_EQ(Handle, 7);
        EXPECT_EQ(GprsHelper2::MessageId(Message), "13800000001");
        ++Sent;
        FScript(GprsHelper2::GetRecordData(Message), *this);
        return 1;
    }
    // Returns 0 while nothing is queued, and otherwise 1 after taking the oldest message. The lock
    // guards the queue because Deliver and Notify fill it from inside the script.
    int ReceiveMessage(int, TDtuMessage& Message) override
    {
        std::lock_guard Lock(FMutex);
        if (FQueue.empty())
            return 0;
        Message = FQueue.front();
        FQueue.pop_front();
        return 1;
    }
    // Only the pair admin/secret gives 0. Any other pair gives 1, which the last two tests expect
    // to end the request as a socket error before anything is sent.
    int SendAuth(int, const QByteArray& Account, const QByteArray& Password) override
    {
        return Account == "admin" && Password == "secret" ? 0 : 1;
    }

    // Id is the terminal the message claims to come from, so a test can plant replies from other
    // terminals.
    void Deliver(const QString& Id, const QByteArray& Frame)
    {
        std::lock_guard Lock(FMutex);
        FQueue.push_back(GprsHelper2::MakeDataMessage(Id, Frame));
    }
    // A notice is a one-byte message from the configured modem, retyped as a status message. Its
    // byte carries the notice number, 1 to 3 in the notice test.
    void Notify(quint8 Status)
    {
        TDtuMessage Message = GprsHelper2::MakeDataMessage(QStringLiteral("13800000001"), QByteArray(1, char(Status)));
        Message.Type = TDtuMessage::StatusType;
        std::lock_guard Lock(FMutex);
        FQueue.push_back(Message);
    }

    // The tests compare this count to show that a request was sent exactly once, or not at all.
    std::atomic<int> Sent{0};

private:
    TScript FScript;
    std::mutex FMutex;
    std::deque<TDtuMessage> FQueue;
};

class ProtocolGprs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TCommunicationParameter* Link = Screen.CommunicationParameter();
        Link->SetProtocolType(TProtocolType::Gprs);
        // Each try waits longer than CTest's timeout (300 s at 2 s each):
        // only the server's answer or notice ends a request.
        Link->SetDelay(300);
        Link->GprsParameterInfo()->SetModemId(QStringLiteral("13800000001"));
        Link->GprsParameterInfo()->SetIp(QStringLiteral("127.0.0.1"));
        // At 2000 ms per configured second, a delay of 300 makes each try wait 600 s.
        Manager.SetMillisecondsPerSecond(2000);
    }
    // Setting the library to null between tests is what makes Library() later load the library
    // named in the configuration, as the last test relies on.
    void TearDown() override { GprsHelper2::SetLibrary(nullptr); }

    TMonitorInfo Screen;
    ProtocolManager Manager;
};

TEST_F(ProtocolGprs, RepliesOfOtherTerminalsAreIgnored)
{
    auto Server = std::make_shared<ScriptedGprsLibrary>([](const QByteArray& Frame, ScriptedGprsLibrary& S) {
        // Characters 11 to 14 of the frame hold the command code, 0020 for clearing content.
        EXPECT_EQ(Frame.mid(11, 4), "0020");
        // The other terminal's reply has status 1. Had it been taken, the clear would have failed,
        // so success shows that only the configured terminal's reply counts.
        S.Deliver(QStringLiteral("13800000002"), Reply(5020, "1"));
        S.Deliver(QStringLiteral("13800000001"), Reply(5020, "0"));
    });
    GprsHelper2::SetLibrary(Server);
    EXPECT_EQ(Manager.ClearContent(Screen)->Status, ResultCodeType::Success);
    // A single send shows the foreign reply caused no resend.
    EXPECT_EQ(Server->Sent, 1);
}

TEST_F(ProtocolGprs, ServerNoticesEndTheRequestWithoutResends)
{
    // The manager is shared across the loop, but each notice gets a fresh server. Sent staying at
    // 1 shows a notice ends its request on the first try.
    for (const auto& [Notice, Status] : {std::pair{1, ResultCodeType::ColonyNotExists},
                                         std::pair{2, ResultCodeType::ColonyOffline},
                                         std::pair{3, ResultCodeType::ColonyBusy}}) {
        auto Server = std::make_shared<ScriptedGprsLibrary>(
            [Notice = Notice](const QByteArray&, ScriptedGprsLibrary& S) { S.Notify(quint8(Notice)); });
        GprsHelper2::SetLibrary(Server);
        EXPECT_EQ(Manager.SendPowerState(Screen)->Status, Status) << Notice;
        EXPECT_EQ(Server->Sent, 1) << Notice;
    }
}

TEST_F(ProtocolGprs, TheTerminalQueryAsksForItsOwnItems)
{
    // The colony window's typed query of a terminal, through the worker.
    std::vector<CardFrames::TRequest> Requests;
    auto Server = std::make_shared<ScriptedGprsLibrary>([&Requests](const QByteArray& Frame, ScriptedGprsLibrary& S) {
        // TakeRequests is handed a modifiable copy because Frame is const.
        QByteArray Stream = Frame;
        for (const CardFrames::TRequest& R : CardFrames::TakeRequests(Stream))
            Requests.push_back(R);
        S.Deliver(QStringLiteral("13800000001"), Reply(5054, "PM4S,W64,H16,"));
    });
    GprsHelper2::SetLibrary(Server);
    auto Parameter = std::make_shared<TGprsParameterInfo>();
    // The worker gets its own copy of the screen's GPRS settings rather than the screen itself.
    Parameter->Assign(*Screen.CommunicationParameter()->GprsParameterInfo());
    SendProtocolHelper Worker(CardRequest::QueryGprsCard{Parameter});
    TProtocolResultPtr Result;
    // A direct connection runs the slot on the worker's thread as Completed is emitted. Result is
    // therefore set before wait() returns, with no event loop on this thread.
    QObject::connect(
        &Worker, &SendProtocolHelper::Completed, &Worker,
        [&Result](SendProtocolHelper*, TCardCommand, TProtocolResultPtr Reported) { Result = std::move(Reported); },
        Qt::DirectConnection);
    Worker.start();
    // No bound of its own: a worker that never ends is stopped by CTest's timeout.
    Worker.wait();
    ASSERT_TRUE(Result);
    EXPECT_EQ(Result->Status, ResultCodeType::Success);
    ASSERT_EQ(Requests.size(), 1u);
    EXPECT_EQ(Requests[0].Code, 54);
    // The terminal query asks only for these items, fewer than the full card query.
    EXPECT_EQ(Requests[0].Body, "P,W,H,B,t,A,D,");
}

TEST_F(ProtocolGprs, WithoutALibraryOrAccountTheLinkFails)
{
    // A library that is not available fails the link as a socket error before anything is sent.
    GprsHelper2::SetLibrary(std::make_shared<UnavailableGprsLibrary>());
    EXPECT_EQ(Manager.ClearContent(Screen)->Status, ResultCodeType::SocketError);

    auto Server = std::make_shared<ScriptedGprsLibrary>([](const QByteArray&, ScriptedGprsLibrary&) {});
    GprsHelper2::SetLibrary(Server);
    Screen.CommunicationParameter()->GprsParameterInfo()->SetEnableAuth(true);
    Screen.CommunicationParameter()->GprsParameterInfo()->SetPassword(QStringLiteral("wrong"));
    // With authentication on, the wrong password makes SendAuth return 1, and the request ends
    // before any frame is sent.
    EXPECT_EQ(Manager.ClearContent(Screen)->Status, ResultCodeType::SocketError);
    EXPECT_EQ(Server->Sent, 0);

    // A library path that is no file leaves the library unavailable.
    SharedGprsLibrary Missing(QStringLiteral("/no/such/libgprs.so"));
    EXPECT_FALSE(Missing.IsAvailable());
    // Init on the absent library returns 0, whereas the scripted library gives 7.
    EXPECT_EQ(Missing.Init("127.0.0.1", 5050), 0);
}

TEST_F(ProtocolGprs, TheConfiguredLibraryIsLoadedAndCarriesTheRequests)
{
    // The library the configuration names, built by the tests.
    TTempAppFolder Folder;
    ASSERT_TRUE(QDir().mkpath(Folder.File(QStringLiteral("config"))));
    QFile Config(Folder.File(QStringLiteral("config/configs.xml")));
    ASSERT_TRUE(Config.open(QIODevice::WriteOnly));
    // The macro is a string literal, joined at compile time into the XML as the library path.
    Config.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ConfigsInfo><ParametersMode><GprsLibrary>"
                 LEDSIGN_TEST_GPRS_LIBRARY "</GprsLibrary></ParametersMode></ConfigsInfo>\n");
    Config.close();
    GprsHelper2::SetLibrary(nullptr);
    ASSERT_TRUE(GprsHelper2::Library()->IsAvailable());
    // Loading the same path reaches the library the link already loaded, so testgprs_log reads
    // that instance's call log.
    QLibrary Same(QStringLiteral(LEDSIGN_TEST_GPRS_LIBRARY));
    const auto CallLog = reinterpret_cast<const char* (*)()>(Same.resolve("testgprs_log"));
    ASSERT_NE(CallLog, nullptr);
    // This first call empties the log, so each later call shows only the calls since the previous
    // one.
    CallLog();

    TGprsParameterInfo* Gprs = Screen.CommunicationParameter()->GprsParameterInfo();
    Gprs->SetEnableAuth(true);
    Gprs->SetAccount(QStringLiteral("admin"));
    Gprs->SetPassword(QStringLiteral("secret"));
    const auto Result = Manager.GetControlCardInfo(Screen);
    ASSERT_EQ(Result->Status, ResultCodeType::Success) << Result->ErrorText.toStdString();
    EXPECT_EQ(Screen.ControlCardInfo()->Model(), QStringLiteral("M4S"));
    EXPECT_EQ(Screen.ControlCardInfo()->TagWValue(), 64);
    // One request gives one connection: init, authentication on handle 5, a single send of code 54
    // to the modem, then close.
    EXPECT_EQ(QString::fromLatin1(CallLog()),
              QStringLiteral("init 1 0 127.0.0.1 5050 0;auth 5 admin secret;send 13800000001 54;close 5;"));

    // A refused account ends the request before anything is sent.
    Gprs->SetPassword(QStringLiteral("wrong"));
    // The refused account leaves no send entry in the log, only init, authentication and close.
    EXPECT_EQ(Manager.ClearContent(Screen)->Status, ResultCodeType::SocketError);
    EXPECT_EQ(QString::fromLatin1(CallLog()),
              QStringLiteral("init 1 0 127.0.0.1 5050 0;auth 5 admin wrong;close 5;"));
}

} // namespace
