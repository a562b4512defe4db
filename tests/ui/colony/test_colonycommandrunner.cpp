// Group commands run one terminal after another against the tests' own cards
// on loopback UDP, driven by the workers' reports only.
#include "card/cardpeer.h"
#include "model/screen/displayinfo.h"
#include "model/screen/monitorinfo.h"
#include "model/screen/networkparameterinfo.h"
#include "ui/colony/colonycommandrunner.h"

#include <QEventLoop>
#include <QUdpSocket>
#include <gtest/gtest.h>
#include <deque>

namespace {

using CardFrames::TRequest;
using TStep = TColonyCommandRunner::TStep;

// The runner's length of a second of the reply waits in these tests.
constexpr int KMillisecondsPerSecond = 100;
// A terminal that answers is waited for longer than CTest's timeout per try
// (6000 s at 100 ms a second): only its answer ends a request, however busy
// the machine.
constexpr int KAnsweredDelay = 6000;
// A terminal meant to stay silent is given up after a fraction of a second a
// try (its failure being what the case tells).
constexpr int KGivenUpDelay = 1;

// A loopback port where nothing answers.
quint16 DeadPort()
{
    QUdpSocket Socket;
    Socket.bind(QHostAddress::LocalHost, 0);
    return Socket.localPort();
}

// The link of terminal Id at 127.0.0.1:Port, waited for DelaySeconds a try.
std::shared_ptr<TMonitorInfo> UdpScreen(const QString& Id, quint16 Port, int DelaySeconds = KAnsweredDelay)
{
    auto Screen = std::make_shared<TMonitorInfo>();
    Screen->SetNameSuffix(Id);
    TCommunicationParameter* Link = Screen->CommunicationParameter();
    Link->SetProtocolType(TProtocolType::Udp);
    Link->NetWorkParameterInfo()->SetIp(QStringLiteral("127.0.0.1"));
    Link->NetWorkParameterInfo()->SetPort(Port);
    Link->SetDelay(DelaySeconds);
    return Screen;
}

struct TRun
{
    std::vector<std::pair<QString, TColonySendStatus>> Statuses;
    std::vector<int> Done;
    bool Finished = false;
};

// Runs the steps to the end; the event loop is the only waiting, without a
// bound of its own (a run that never ends is stopped by CTest's timeout).
TRun RunAll(TColonyCommandRunner& Runner, std::deque<TStep> Steps)
{
    TRun Run;
    QEventLoop Loop;
    QObject::connect(&Runner, &TColonyCommandRunner::Status, &Loop,
                     [&](const QString& Id, TColonySendStatus S) { Run.Statuses.emplace_back(Id, S); });
    QObject::connect(&Runner, &TColonyCommandRunner::StepDone, &Loop, [&](int Done) { Run.Done.push_back(Done); });
    QObject::connect(&Runner, &TColonyCommandRunner::Finished, &Loop, [&] {
        Run.Finished = true;
        Loop.quit();
    });
    auto Shared = std::make_shared<std::deque<TStep>>(std::move(Steps));
    EXPECT_TRUE(Runner.Run([Shared]() -> std::optional<TStep> {
        if (Shared->empty())
            return std::nullopt;
        TStep Step = std::move(Shared->front());
        Shared->pop_front();
        return Step;
    }));
    EXPECT_TRUE(Runner.Running());
    if (!Run.Finished)
        Loop.exec();
    return Run;
}

std::vector<int> Codes(const UdpCardPeer& Card)
{
    std::vector<int> Result;
    for (const TRequest& R : Card.Requests())
        Result.push_back(R.Code);
    return Result;
}

} // namespace

TEST(ColonyCommandRunner, PowerAndTimeReachEveryTerminalInTurnAndAnUnreachableOneIsOffline)
{
    UdpCardPeer First;
    UdpCardPeer Third;
    const quint16 Dead = DeadPort();
    for (const bool Time : {false, true}) {
        TColonyCommandRunner Runner;
        Runner.SetMillisecondsPerSecond(KMillisecondsPerSecond);
        std::deque<TStep> Steps;
        for (const auto& [Id, Port] : std::vector<std::pair<QString, quint16>>{
                 {QStringLiteral("T1"), First.Port()}, {QStringLiteral("T2"), Dead}, {QStringLiteral("T3"), Third.Port()}}) {
            TStep Step;
            Step.Id = Id;
            Step.Screen = UdpScreen(Id, Port, Port == Dead ? KGivenUpDelay : KAnsweredDelay);
            Step.Screen->DisplayInfo()->SetOpenScreen(false);
            Step.Request = CardRequest::OnScreen{Time ? TCardCommand::SendDateTime : TCardCommand::ScreenOn};
            Steps.push_back(std::move(Step));
        }
        const TRun Run = RunAll(Runner, std::move(Steps));
        ASSERT_TRUE(Run.Finished);
        EXPECT_FALSE(Runner.Running());
        EXPECT_EQ(Run.Done, (std::vector<int>{1, 2, 3}));
        using S = TColonySendStatus;
        const std::vector<std::pair<QString, S>> Expected{
            {"T1", S::Sending}, {"T1", S::Success}, {"T2", S::Sending},
            {"T2", S::Offline}, {"T3", S::Sending}, {"T3", S::Success}};
        EXPECT_EQ(Run.Statuses, Expected);
    }
    // Power off, then the time and its save, to each reachable card.
    EXPECT_EQ(Codes(First), (std::vector<int>{50, 50, 52}));
    EXPECT_EQ(First.Requests().front().Body, "S0");
    EXPECT_EQ(Codes(Third), Codes(First));
}

TEST(ColonyCommandRunner, AStatusThatIsNotANumberEndsTheCommandAsAFailure)
{
    UdpCardPeer Card([](const TRequest& R) -> std::vector<TPeerAnswer> {
        return {{CardFrames::Reply(R.Code + 5000, "busy")}};
    });
    TColonyCommandRunner Runner;
    Runner.SetMillisecondsPerSecond(KMillisecondsPerSecond);
    TStep Step;
    Step.Id = QStringLiteral("T1");
    Step.Request = CardRequest::OnScreen{TCardCommand::ScreenOn};
    Step.Screen = UdpScreen(Step.Id, Card.Port());
    std::deque<TStep> Steps;
    Steps.push_back(std::move(Step));
    const TRun Run = RunAll(Runner, std::move(Steps));
    ASSERT_TRUE(Run.Finished);
    ASSERT_EQ(Run.Statuses.size(), 2u);
    EXPECT_EQ(Run.Statuses.back().second, TColonySendStatus::Offline);
}

TEST(ColonyCommandRunner, TransferSendsScreenParametersThenTheContentAndReportsEachOutcome)
{
    // The second card accepts the screen parameters but refuses the content.
    UdpCardPeer Good;
    UdpCardPeer Refusing([](const TRequest& R) -> std::vector<TPeerAnswer> {
        return {{CardFrames::Reply(R.Code + 5000, R.Code == 0 ? "0" : "1")}};
    });
    TColonyCommandRunner Runner;
    Runner.SetMillisecondsPerSecond(KMillisecondsPerSecond);
    std::deque<TStep> Steps;
    for (const auto& [Id, Port] : std::vector<std::pair<QString, quint16>>{{QStringLiteral("A"), Good.Port()},
                                                                          {QStringLiteral("B"), Refusing.Port()}}) {
        TStep Step;
        Step.Id = Id;
        Step.Screen = UdpScreen(Id, Port);
        Step.Scf = QByteArray(40, 'S');
        Step.Files = {{QStringLiteral("ALL.ccf"), QByteArray(10, 'c')}, {QStringLiteral("p1_r1.acf"), QByteArray(20, 'a')}};
        Steps.push_back(std::move(Step));
    }
    const TRun Run = RunAll(Runner, std::move(Steps));
    ASSERT_TRUE(Run.Finished);
    using S = TColonySendStatus;
    const std::vector<std::pair<QString, S>> Expected{
        {"A", S::Sending}, {"A", S::Success}, {"B", S::Sending}, {"B", S::ScreenParamFail}};
    EXPECT_EQ(Run.Statuses, Expected);
    // ALL.SCF, screen off, clear, both files, save, screen on.
    EXPECT_EQ(Codes(Good), (std::vector<int>{0, 50, 20, 4, 4, 21, 50}));
    EXPECT_TRUE(Good.Requests()[0].Body.contains("ALL.SCF"));
}
