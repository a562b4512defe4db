// The GPRS colony window's commands against the tests' own cards on
// loopback UDP (IP terminals), run to their end through the event loop.
#include "card/cardpeer.h"
#include "ui/cardmodelsetup.h"
#include "common/messageboxes.h"
#include "common/recordingmessageboxes.h"
#include "model/colony/colonycardinfo.h"
#include "model/colony/gprscolonycardgroupsinfo.h"
#include "model/program/programinfo.h"
#include "model/program/programlist.h"
#include "model/regionkinds/clockregioninfo.h"
#include "model/regions/regionbaseinfo.h"
#include "model/regions/regionlist.h"
#include "model/screen/cardmodelinfohandler.h"
#include "model/screen/controlcardinfo.h"
#include "model/screen/ledfactory.h"
#include "model/screen/monitorinfo.h"
#include "support/tempappfolder.h"
#include "ui/colony/dlggprscolony.h"

#include <QCheckBox>
#include <QEventLoop>
#include <QProgressBar>
#include <QTimer>
#include <gtest/gtest.h>
#include <map>

namespace {

using CardFrames::Reply;
using CardFrames::TRequest;
using TColumn = TColonyCardListModel::TColumn;

std::vector<int> Codes(const UdpCardPeer& Card)
{
    std::vector<int> Result;
    for (const TRequest& R : Card.Requests())
        Result.push_back(R.Code);
    return Result;
}

class GprsColonyWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MessageBoxes::Install(Boxes);
        TCardModelSetup::Install({TCardModelSetup::Model("M4S")});
    }
    void TearDown() override
    {
        Window.reset();
        TCardModelInfoHandler::SetGlobal(nullptr);
        MessageBoxes::Install(nullptr);
    }

    // A screen of 128 x 32 dots with one program holding one clock.
    static std::unique_ptr<TLedFactory> MakeScreen(const QString& AName)
    {
        auto Screen = std::make_unique<TLedFactory>();
        TMonitorInfo* Monitor = Screen->MonitorInfo();
        Monitor->SetName(AName);
        Monitor->SetWidth(128);
        Monitor->SetHeight(32);
        TControlCardInfo Card;
        Card.SetModel(QStringLiteral("M4S"));
        Monitor->SetControlCardInfo(Card);
        auto* Program = new TProgramInfo(nullptr, 128, 32);
        Screen->Programs()->Add(Program);
        TRegionBaseInfo Base;
        Base.SetWidth(64);
        Base.SetHeight(16);
        Program->Regions()->Add(new TClockRegionInfo(nullptr, &Base, 128, 32));
        return Screen;
    }

    // An IP terminal at AId:APort showing screen AScreen.
    static std::unique_ptr<TColonyCardInfo> Terminal(const QString& AId, quint16 APort, const QString& AScreen)
    {
        auto Card = std::make_unique<TColonyCardInfo>();
        Card->Id = AId;
        Card->IsIp = true;
        Card->Port = APort;
        Card->Name = AScreen;
        Card->Model = QStringLiteral("M4S");
        Card->Width = 128;
        Card->Height = 32;
        Card->Capacity = 1 << 20;
        return Card;
    }

    void Open(std::vector<std::unique_ptr<TColonyCardInfo>> ACards)
    {
        auto Cards = std::make_unique<TGprsColonyCardGroupsInfo>();
        for (auto& Card : ACards)
            Cards->AddCard(std::move(Card));
        TDlgGprsColony::TScreenAccess Access;
        Access.Names = [this] {
            QStringList Names;
            for (const auto& [Name, Screen] : Screens)
                Names << Name;
            return Names;
        };
        Access.Find = [this](const QString& AName) -> TLedFactory* {
            const auto Found = Screens.find(AName);
            return Found == Screens.end() ? nullptr : Found->second.get();
        };
        Access.Clone = [this](TLedFactory& AScreen) {
            ++Clones;
            return MakeScreen(AScreen.MonitorInfo()->Name());
        };
        Access.SaveProject = [this] { ++ProjectSaves; };
        Access.SaveGroups = [this](const TGprsColonyCardGroupsInfo&) { ++GroupSaves; };
        Window = std::make_unique<TDlgGprsColony>(Access, std::move(Cards));
        Window->Runner().SetMillisecondsPerSecond(60);
    }

    // Runs ACommand over the checked rows to its end.
    bool Run(TDlgGprsColony::TCommand ACommand)
    {
        QEventLoop Loop;
        bool Finished = false;
        QObject::connect(Window.get(), &TDlgGprsColony::CommandFinished, &Loop, [&] {
            Finished = true;
            Loop.quit();
        });
        QTimer::singleShot(20000, &Loop, &QEventLoop::quit);
        Window->SelectCommand(ACommand);
        Window->btnSendProtocolClick();
        if (!Window->Closable())
            Loop.exec();
        return Finished;
    }

    TTempAppFolder Folder{true};
    std::shared_ptr<TRecordingMessageBoxes> Boxes = std::make_shared<TRecordingMessageBoxes>();
    std::map<QString, std::unique_ptr<TLedFactory>> Screens;
    std::unique_ptr<TDlgGprsColony> Window;
    int Clones = 0;
    int ProjectSaves = 0;
    int GroupSaves = 0;
};

} // namespace

TEST_F(GprsColonyWindow, RegularSendSkipsARowWhoseScreenIsGoneAndTheOtherStillGetsItsContent)
{
    UdpCardPeer Card;
    Screens[QStringLiteral("Stop")] = MakeScreen(QStringLiteral("Stop"));
    std::vector<std::unique_ptr<TColonyCardInfo>> Cards;
    Cards.push_back(Terminal(QStringLiteral("10.255.255.1"), 5050, QStringLiteral("Gone")));
    Cards.push_back(Terminal(QStringLiteral("127.0.0.1"), Card.Port(), QStringLiteral("Stop")));
    Open(std::move(Cards));
    Window->Rows().SetAllChecked(true);
    EXPECT_TRUE(Window->chkSelectAll()->isChecked());

    ASSERT_TRUE(Run(TDlgGprsColony::TCommand::RegularSend));
    EXPECT_TRUE(Window->Closable());
    EXPECT_EQ(Clones, 1);
    const std::vector<int> Sent = Codes(Card);
    ASSERT_GE(Sent.size(), 6u);
    EXPECT_EQ(Sent.front(), 0);                            // ALL.SCF
    EXPECT_EQ((std::vector<int>(Sent.begin() + 1, Sent.begin() + 3)), (std::vector<int>{50, 20}));
    EXPECT_EQ((std::vector<int>(Sent.end() - 2, Sent.end())), (std::vector<int>{21, 50}));
    EXPECT_EQ(Window->Rows().Cell(0, TColumn::ColStatus), QString());
    EXPECT_EQ(Window->Rows().Cell(1, TColumn::ColStatus), QStringLiteral("成功"));
    EXPECT_EQ(Window->ProgressBar()->value(), 1);

    // The project is saved on closing, since screens were cloned into it.
    Window->accept();
    EXPECT_EQ(ProjectSaves, 1);
    EXPECT_EQ(GroupSaves, 0);
}

TEST_F(GprsColonyWindow, PowerAndTimeGoToEveryCheckedTerminalInRowOrder)
{
    UdpCardPeer First;
    UdpCardPeer Second(AcknowledgeAll, QHostAddress(QStringLiteral("127.0.0.2")));
    std::vector<std::unique_ptr<TColonyCardInfo>> Cards;
    Cards.push_back(Terminal(QStringLiteral("127.0.0.1"), First.Port(), QStringLiteral("A")));
    Cards.push_back(Terminal(QStringLiteral("127.0.0.2"), Second.Port(), QStringLiteral("B")));
    Open(std::move(Cards));
    Window->Rows().SetAllChecked(true);
    using C = TDlgGprsColony::TCommand;
    for (const C Command : {C::OpenScreen, C::CloseScreen, C::Timing}) {
        ASSERT_TRUE(Run(Command));
        for (int Row : {0, 1})
            EXPECT_EQ(Window->Rows().Cell(Row, TColumn::ColStatus), QStringLiteral("成功"));
    }
    for (const UdpCardPeer* Card : {&First, &Second}) {
        EXPECT_EQ(Codes(*Card), (std::vector<int>{50, 50, 50, 52}));
        EXPECT_EQ(Card->Requests()[0].Body, "S1");
        EXPECT_EQ(Card->Requests()[1].Body, "S0");
    }
    EXPECT_EQ(Clones, 0);
}

TEST_F(GprsColonyWindow, StatusQueryChainsOverTheCheckedRowsAndANonNumberIsAFailure)
{
    UdpCardPeer Good([](const TRequest& R) -> std::vector<TPeerAnswer> {
        return {{Reply(R.Code + 5000, "PM5X,W256,H64,t3,B12,A1,D4096,x9")}};
    });
    UdpCardPeer Bad([](const TRequest& R) -> std::vector<TPeerAnswer> { return {{Reply(R.Code + 5000, "B3,Wxyz")}}; },
                    QHostAddress(QStringLiteral("127.0.0.2")));
    std::vector<std::unique_ptr<TColonyCardInfo>> Cards;
    Cards.push_back(Terminal(QStringLiteral("127.0.0.1"), Good.Port(), QStringLiteral("A")));
    Cards.push_back(Terminal(QStringLiteral("127.0.0.3"), 9, QStringLiteral("B")));
    Cards.push_back(Terminal(QStringLiteral("127.0.0.2"), Bad.Port(), QStringLiteral("C")));
    Open(std::move(Cards));
    Window->Rows().SetChecked(0, true);
    Window->Rows().SetChecked(2, true);

    ASSERT_TRUE(Run(TDlgGprsColony::TCommand::QueryStatus));
    const TColonyCardListModel& Rows = Window->Rows();
    EXPECT_EQ(Rows.Cell(0, TColumn::ColOnline), QStringLiteral("在线"));
    EXPECT_EQ(Rows.Cell(0, TColumn::ColModel), QStringLiteral("M5X"));
    EXPECT_EQ(Rows.Cell(0, TColumn::ColWidth), QStringLiteral("256"));
    EXPECT_EQ(Window->Cards().FindCard(QStringLiteral("127.0.0.1"))->Capacity, 4096);
    EXPECT_EQ(Rows.Cell(1, TColumn::ColOnline), QString());
    // The unreadable reply changes nothing of its terminal.
    EXPECT_EQ(Rows.Cell(2, TColumn::ColOnline), QStringLiteral("不在线"));
    EXPECT_EQ(Rows.Cell(2, TColumn::ColStatus), QStringLiteral("不在线"));
    EXPECT_EQ(Window->Cards().FindCard(QStringLiteral("127.0.0.2"))->BrightValue, 0);
    EXPECT_EQ(Rows.Cell(2, TColumn::ColWidth), QStringLiteral("128"));
    EXPECT_EQ(Codes(Good), std::vector<int>{54});
    EXPECT_EQ(Codes(Bad), std::vector<int>{54});
    EXPECT_TRUE(Window->Closable());
}

TEST_F(GprsColonyWindow, NothingCheckedOnlyInforms)
{
    std::vector<std::unique_ptr<TColonyCardInfo>> Cards;
    Cards.push_back(Terminal(QStringLiteral("127.0.0.1"), 9, QStringLiteral("A")));
    Open(std::move(Cards));
    Window->SelectCommand(TDlgGprsColony::TCommand::OpenScreen);
    Window->btnSendProtocolClick();
    EXPECT_TRUE(Window->Closable());
    ASSERT_EQ(Boxes->Requests().size(), 1);
    EXPECT_EQ(Boxes->Requests()[0].Text, QStringLiteral("请选择终端！(使用选择框选择)"));
}
