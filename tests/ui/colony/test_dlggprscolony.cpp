// The GPRS colony window's commands against the tests' own cards on
// loopback UDP (IP terminals), run to their end through the event loop.
#include "card/cardpeer.h"
#include "ui/cardmodelsetup.h"
#include "common/config/apppaths.h"
#include "common/core/messageboxes.h"
#include "common/log/loghandler.h"
#include "common/text/languagehandler.h"
#include "common/core/recordingmessageboxes.h"
#include "common/config/scansetcatalogue.h"
#include "common/config/systemconfighandler.h"
#include "model/colony/colonycardinfo.h"
#include "model/colony/gprscolonycardgroupsinfo.h"
#include "model/program/programinfo.h"
#include "model/program/programlist.h"
#include "model/regionkinds/clockregioninfo.h"
#include "model/regionkinds/pictureregioninfo.h"
#include "model/regionkinds/rtfregion.h"
#include "model/regions/regionbaseinfo.h"
#include "model/regions/regionlist.h"
#include "model/screen/cardmodelinfohandler.h"
#include "model/screen/controlcardinfo.h"
#include "model/screen/ledfactory.h"
#include "model/screen/monitorinfo.h"
#include "support/daylogs.h"
#include "support/messagelines.h"
#include "support/picturefixtures.h"
#include "support/tempappfolder.h"
#include "support/testfiles.h"
#include "ui/app/listmessage.h"
#include "ui/colony/answernextdialog.h"
#include "ui/colony/dlgcolonyadddevice.h"
#include "ui/colony/dlggprscolony.h"
#include "card/protocol/links/gprshelper2.h"
#include "card/protocol/protocolhelper.h"
#include "card/cardfilebytes.h"
#include "model/regionkinds/textregioninfo.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QLineEdit>
#include <QTableView>
#include <QEventLoop>
#include <QProgressBar>
#include <QRadioButton>
#include <QSpinBox>
#include <gtest/gtest.h>
#include <deque>
#include <functional>
#include <map>
#include <mutex>

namespace {

using CardFrames::Reply;
using CardFrames::TRequest;
using TColumn = TColonyCardListModel::TColumn;

// The request codes a card received, in arrival order, so that whole command sequences can be
// compared.
std::vector<int> Codes(const UdpCardPeer& Card)
{
    std::vector<int> Result;
    for (const TRequest& R : Card.Requests())
        Result.push_back(R.Code);
    return Result;
}

// Each case gets a window over its own terminals and screens, with counters for each callback the
// window makes into the project.
class GprsColonyWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MessageBoxes::Install(Boxes);
        // Model "M4S", which every screen and terminal here uses, is known for the case. TearDown
        // clears the global handler again.
        TCardModelSetup::Install({TCardModelSetup::Model("M4S")});
    }
    void TearDown() override
    {
        // The window goes first, while the model handler and the recorder it may still reach are
        // installed.
        Window.reset();
        TCardModelInfoHandler::SetGlobal(nullptr);
        MessageBoxes::Install(nullptr);
    }

    // A screen of 128 x 32 dots with one empty program.
    static std::unique_ptr<TLedFactory> MakeEmptyScreen(const QString& AName)
    {
        auto Screen = std::make_unique<TLedFactory>();
        TMonitorInfo* Monitor = Screen->MonitorInfo();
        Monitor->SetName(AName);
        Monitor->SetWidth(128);
        Monitor->SetHeight(32);
        TControlCardInfo Card;
        Card.SetModel(QStringLiteral("M4S"));
        Monitor->SetControlCardInfo(Card);
        // The program takes the screen's 128 x 32 size.
        Screen->Programs()->Add(new TProgramInfo(nullptr, 128, 32));
        return Screen;
    }

    // A screen of 128 x 32 dots with one program holding one clock.
    static std::unique_ptr<TLedFactory> MakeScreen(const QString& AName)
    {
        std::unique_ptr<TLedFactory> Screen = MakeEmptyScreen(AName);
        // Base only carries the region's own size; the constructor also gets the screen's 128 x
        // 32.
        TRegionBaseInfo Base;
        Base.SetWidth(64);
        Base.SetHeight(16);
        Screen->Programs()->GetItem(0)->Regions()->Add(new TClockRegionInfo(nullptr, &Base, 128, 32));
        return Screen;
    }

    // A screen of 128 x 32 dots with one program whose picture region
    // "图片" covers it, showing the pictures AFiles.
    static std::unique_ptr<TLedFactory> MakePictureScreen(const QString& AName, const QStringList& AFiles)
    {
        std::unique_ptr<TLedFactory> Screen = MakeEmptyScreen(AName);
        TRegionBaseInfo Base;
        Base.SetWidth(128);
        Base.SetHeight(32);
        Base.SetName(QStringLiteral("图片"));
        auto* Region = new TPictureRegionInfo(nullptr, &Base, 128, 32);
        Region->SetScreen(Screen->MonitorInfo());
        Screen->Programs()->GetItem(0)->Regions()->Add(Region);
        for (const QString& File : AFiles)
            EXPECT_NE(Region->AddItem(TRtfRegion::TypePicture, File, false, false), nullptr) << File.toStdString();
        return Screen;
    }

    // An IP terminal at AId:APort showing screen AScreen.
    static std::unique_ptr<TColonyCardInfo> Terminal(const QString& AId, quint16 APort, const QString& AScreen)
    {
        // IsIp makes the window reach the terminal over UDP at Id:Port. A capacity of 1 << 20 is
        // 1048576, the same value the older group file at the end writes.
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
        // Cards are added in the order given, which is the row order the cases check.
        auto Cards = std::make_unique<TGprsColonyCardGroupsInfo>();
        for (auto& Card : ACards)
            Cards->AddCard(std::move(Card));
        OpenCards(std::move(Cards));
    }

    // The window of ACards, terminals and groups as loaded.
    void OpenCards(std::unique_ptr<TGprsColonyCardGroupsInfo> Cards)
    {
        TDlgGprsColony::TScreenAccess Access;
        // Names lists the map's keys, so they come in sorted order.
        Access.Names = [this] {
            QStringList Names;
            for (const auto& [Name, Screen] : Screens)
                Names << Name;
            return Names;
        };
        // Find returns null for a name not in Screens, which is how a terminal whose screen is
        // "Gone" gets skipped.
        Access.Find = [this](const QString& AName) -> TLedFactory* {
            const auto Found = Screens.find(AName);
            return Found == Screens.end() ? nullptr : Found->second.get();
        };
        // Counts each clone so cases can tell whether content was built at all.
        Access.Clone = [this](TLedFactory& AScreen) {
            ++Clones;
            return AScreen.MakeWorkingCopy();
        };
        Access.SaveProject = [this] { ++ProjectSaves; };
        // While GroupsWritable is false, this fails with "disk full" as the error, and the window
        // has to show that error and keep its changes.
        Access.SaveGroups = [this](const TGprsColonyCardGroupsInfo&, QString* AError) {
            ++GroupSaves;
            if (!GroupsWritable)
                *AError = QStringLiteral("disk full");
            return GroupsWritable;
        };
        Window = std::make_unique<TDlgGprsColony>(Access, std::move(Cards));
        // Every terminal these cases reach answers, and is waited for longer
        // than CTest's timeout per try: 100 s a second makes the shortest
        // wait of the window's steps, a status query's 5 s, 500 s. Only its
        // answer ends a request, however busy the machine.
        Window->Runner().SetMillisecondsPerSecond(100000);
    }

    // Runs ACommand over the checked rows to its end.
    bool Run(TDlgGprsColony::TCommand ACommand)
    {
        // Connected before the click, so a finish signalled during the click itself is still
        // caught.
        QEventLoop Loop;
        bool Finished = false;
        QObject::connect(Window.get(), &TDlgGprsColony::CommandFinished, &Loop, [&] {
            Finished = true;
            Loop.quit();
        });
        Window->SelectCommand(ACommand);
        Window->btnSendProtocolClick();
        // A window that is closable right after the click has either already finished or never
        // started. exec would then wait for nothing, and Finished tells the two apart.
        if (!Window->Closable())
            Loop.exec();
        return Finished;
    }

    // Declared first, so it is destroyed last, after the window and screens that use its folder.
    TTempAppFolder Folder{true};
    std::shared_ptr<TRecordingMessageBoxes> Boxes = std::make_shared<TRecordingMessageBoxes>();
    // Screens named by the terminals. A std::map keeps the names sorted and unique.
    std::map<QString, std::unique_ptr<TLedFactory>> Screens;
    std::unique_ptr<TDlgGprsColony> Window;
    int Clones = 0;
    int ProjectSaves = 0;
    int GroupSaves = 0;
    // Cases clear this to make the group save fail.
    bool GroupsWritable = true;
};

// A GPRS data-centre server of the tests' own: it records the request
// frames sent to each terminal and acknowledges each one.
class AcknowledgingGprsServer : public IGprsLibrary
{
public:
    bool IsAvailable() const override { return true; }
    // Returns 1 as the handle, which the other calls ignore.
    int Init(const QByteArray&, quint16) override { return 1; }
    void Close(int) override {}
    // The frame carried by the message is split into requests. For each request, a reply with code
    // + 5000 and body "0" is queued, addressed to the same terminal id, so every request is
    // acknowledged in order.
    int SendMessage(int, const TDtuMessage& Message) override
    {
        QByteArray Frame = GprsHelper2::GetRecordData(Message);
        const QString Id = QString::fromLatin1(GprsHelper2::MessageId(Message));
        // A single mutex guards both the request list and the reply queue, so Requests() can be
        // read while sending goes on.
        std::lock_guard Lock(FMutex);
        for (const TRequest& Request : CardFrames::TakeRequests(Frame)) {
            FRequests.push_back(Request);
            FReplies.push_back(GprsHelper2::MakeDataMessage(Id, Reply(Request.Code + 5000, "0")));
        }
        return 1;
    }
    // Returns 0 while no reply is waiting; otherwise hands out the oldest reply, first in first
    // out.
    int ReceiveMessage(int, TDtuMessage& Message) override
    {
        std::lock_guard Lock(FMutex);
        if (FReplies.empty())
            return 0;
        Message = FReplies.front();
        FReplies.pop_front();
        return 1;
    }
    int SendAuth(int, const QByteArray&, const QByteArray&) override { return 0; }

    std::vector<TRequest> Requests() const
    {
        std::lock_guard Lock(FMutex);
        return FRequests;
    }

private:
    mutable std::mutex FMutex;
    std::vector<TRequest> FRequests;
    std::deque<TDtuMessage> FReplies;
};

// A screen of AWidth x 32 dots whose one program holds one text region over
// the whole screen, as a clone send's master must be.
std::unique_ptr<TLedFactory> MakeMaster(const QString& AName, int AWidth)
{
    auto Screen = std::make_unique<TLedFactory>();
    TMonitorInfo* Monitor = Screen->MonitorInfo();
    Monitor->SetName(AName);
    Monitor->SetWidth(AWidth);
    Monitor->SetHeight(32);
    TControlCardInfo Card;
    Card.SetModel(QStringLiteral("M4S"));
    Monitor->SetControlCardInfo(Card);
    auto* Program = new TProgramInfo(nullptr, AWidth, 32);
    Screen->Programs()->Add(Program);
    TRegionBaseInfo Base;
    Base.SetWidth(AWidth);
    Base.SetHeight(32);
    // Base is the full AWidth x 32, so the region covers the whole screen.
    Program->Regions()->Add(new TTextRegionInfo(nullptr, &Base, AWidth, 32));
    return Screen;
}

// The board types of the tests' own: "configs.xml" with the two built-in
// entries and "Board9" (scan type 9) after the scan-file pairs, and the
// pairs "BoardA", "BoardB" and "BoardC" whose .SCF give scan types 1, 2 and
// 3, in that order in the list.
class TBoardTypes
{
public:
    TBoardTypes()
    {
        // The settings file is written into the configuration folder, which is created first if
        // missing.
        const QString Config = GSystemConfigHandler()->GetConfigFolder();
        EXPECT_TRUE(QDir().mkpath(Config));
        QFile File(GSystemConfigHandler()->GetConfigFileName());
        EXPECT_TRUE(File.open(QIODevice::WriteOnly | QIODevice::Truncate));
        File.write(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ConfigsInfo><ScanSetInfos>"
            "<ScanSetInfo><Name><en>P10</en></Name><ScanType>4</ScanType><ColorCount>1</ColorCount></ScanSetInfo>"
            "<ScanSetInfo><Name><en>F375</en></Name><ScanType>4</ScanType><ColorCount>2</ColorCount></ScanSetInfo>"
            "<ScanSetInfo><Name>Board9</Name><ScanType>9</ScanType><ColorCount>1</ColorCount></ScanSetInfo>"
            "</ScanSetInfos></ConfigsInfo>\n");
        File.close();
        // The pairs go into the scan-set folder. Their names and scan types are checked by name
        // later, never by position.
        WritePair(ScanSets().GetScanSetFolder(), "BoardA", 1);
        WritePair(ScanSets().GetScanSetFolder(), "BoardB", 2);
        WritePair(ScanSets().GetScanSetFolder(), "BoardC", 3);
        // The list is read again, so the new entries are in it before any case looks them up.
        ScanSets().LoadScanSetInfos();
    }
    // Removes the settings file and the whole scan-set folder, then reads the list again, so the
    // next case starts without these board types.
    ~TBoardTypes()
    {
        QFile::remove(GSystemConfigHandler()->GetConfigFileName());
        QDir(ScanSets().GetScanSetFolder()).removeRecursively();
        ScanSets().LoadScanSetInfos();
    }
    static TScanSetCatalogue& ScanSets() { return GSystemConfigHandler()->ScanSets(); }
    // Where the list holds the board type of that name now; -1 nowhere.
    static int IndexOf(const QString& AName)
    {
        // Searches by name because a board type's position shifts whenever a pair is added or
        // removed.
        const QList<TScanSetInfo> List = ScanSets().GetScanSetList();
        for (int I = 0; I < List.size(); ++I)
            if (List[I].Name == AName)
                return I;
        return -1;
    }
    // The pair AName in AFolder (made when missing), its .SCF giving scan
    // type AScanType (byte 31).
    static void WritePair(const QString& AFolder, const char* AName, char AScanType)
    {
        ASSERT_TRUE(QDir().mkpath(AFolder));
        // 78 zero bytes with byte 31 carrying the scan type that SentScanType reads back; bytes 30
        // and 34 are set as well.
        QByteArray Scf(78, '\0');
        Scf[30] = 16;
        Scf[31] = AScanType;
        Scf[34] = 1;
        // Each pair is the .SCF above plus a .SEF of 600 zero bytes.
        const std::pair<const char*, QByteArray> Files[] = {{".SCF", Scf}, {".SEF", QByteArray(600, '\0')}};
        for (const auto& [Extension, Bytes] : Files) {
            QFile File(AFolder + QLatin1String(AName) + QLatin1String(Extension));
            ASSERT_TRUE(File.open(QIODevice::WriteOnly));
            File.write(Bytes);
        }
    }
    static void RemovePair(const char* AName)
    {
        // Each file has to exist and be removed, or the case fails here.
        for (const char* Extension : {".SCF", ".SEF"})
            ASSERT_TRUE(QFile::remove(ScanSets().GetScanSetFolder() + QLatin1String(AName) + QLatin1String(Extension)));
    }
};

// The scan type of the screen-parameter file a card got first; -1 for none.
int SentScanType(const UdpCardPeer& ACard)
{
    // Only the first request counts, and only if its code is 0. The packet header is skipped, and
    // byte 31 of what follows is read unsigned. For example, a card sent BoardB's .SCF gives 2.
    const std::vector<TRequest> Sent = ACard.Requests();
    if (Sent.empty() || Sent.front().Code != 0)
        return -1;
    const QByteArray Scf = Sent.front().Body.mid(ProtocolHelper::PacketHeaderLength);
    // A body of 31 bytes or fewer has no byte 31 and gives -1.
    return Scf.size() > 31 ? int(quint8(Scf[31])) : -1;
}

} // namespace

TEST_F(GprsColonyWindow, RegularSendSkipsARowWhoseScreenIsGoneAndTheOtherStillGetsItsContent)
{
    UdpCardPeer Card;
    Screens[QStringLiteral("Stop")] = MakeScreen(QStringLiteral("Stop"));
    std::vector<std::unique_ptr<TColonyCardInfo>> Cards;
    // Row 0's screen "Gone" is not in Screens, and its address is never contacted.
    Cards.push_back(Terminal(QStringLiteral("10.255.255.1"), 5050, QStringLiteral("Gone")));
    Cards.push_back(Terminal(QStringLiteral("127.0.0.1"), Card.Port(), QStringLiteral("Stop")));
    Open(std::move(Cards));
    // Checking every row through the model also checks the select-all box.
    Window->Rows().SetAllChecked(true);
    EXPECT_TRUE(Window->chkSelectAll()->isChecked());

    ASSERT_TRUE(Run(TDlgGprsColony::TCommand::RegularSend));
    EXPECT_TRUE(Window->Closable());
    // Only the screen that was found is cloned.
    EXPECT_EQ(Clones, 1);
    const std::vector<int> Sent = Codes(Card);
    // At least six requests, so that the first three and the last two can be compared without
    // overlap.
    ASSERT_GE(Sent.size(), 6u);
    EXPECT_EQ(Sent.front(), 0);                            // ALL.SCF
    EXPECT_EQ((std::vector<int>(Sent.begin() + 1, Sent.begin() + 3)), (std::vector<int>{50, 20}));
    EXPECT_EQ((std::vector<int>(Sent.end() - 2, Sent.end())), (std::vector<int>{21, 50}));
    // The skipped row's status stays empty instead of showing a failure.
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
    // The three commands run one after another over the same two checked rows.
    for (const C Command : {C::OpenScreen, C::CloseScreen, C::Timing}) {
        ASSERT_TRUE(Run(Command));
        for (int Row : {0, 1})
            EXPECT_EQ(Window->Rows().Cell(Row, TColumn::ColStatus), QStringLiteral("成功"));
    }
    for (const UdpCardPeer* Card : {&First, &Second}) {
        // Each card gets four requests in all: one for each power command and two for the timing
        // command.
        EXPECT_EQ(Codes(*Card), (std::vector<int>{50, 50, 50, 52}));
        // Opening sends body "S1" and closing sends "S0".
        EXPECT_EQ(Card->Requests()[0].Body, "S1");
        EXPECT_EQ(Card->Requests()[1].Body, "S0");
    }
    // None of these commands builds content, so nothing is cloned.
    EXPECT_EQ(Clones, 0);
}

TEST_F(GprsColonyWindow, StatusQueryChainsOverTheCheckedRowsAndANonNumberIsAFailure)
{
    UdpCardPeer Good([](const TRequest& R) -> std::vector<TPeerAnswer> {
        // A valid reply: model M5X, width 256 and capacity 4096 are taken from it. The unknown
        // field "x9" does not spoil it.
        return {{Reply(R.Code + 5000, "PM5X,W256,H64,t3,B12,A1,D4096,x9")}};
    });
    // "Wxyz" is not a number, so the whole reply counts as a failure.
    UdpCardPeer Bad([](const TRequest& R) -> std::vector<TPeerAnswer> { return {{Reply(R.Code + 5000, "B3,Wxyz")}}; },
                    QHostAddress(QStringLiteral("127.0.0.2")));
    std::vector<std::unique_ptr<TColonyCardInfo>> Cards;
    Cards.push_back(Terminal(QStringLiteral("127.0.0.1"), Good.Port(), QStringLiteral("A")));
    // Row 1 stays unchecked, and port 9 is never contacted.
    Cards.push_back(Terminal(QStringLiteral("127.0.0.3"), 9, QStringLiteral("B")));
    Cards.push_back(Terminal(QStringLiteral("127.0.0.2"), Bad.Port(), QStringLiteral("C")));
    Open(std::move(Cards));
    // Rows 0 and 2 are checked, so only those two terminals are queried.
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
    // The B3 in the bad reply is not applied either, so brightness stays at its default 0.
    EXPECT_EQ(Window->Cards().FindCard(QStringLiteral("127.0.0.2"))->BrightValue, 0);
    EXPECT_EQ(Rows.Cell(2, TColumn::ColWidth), QStringLiteral("128"));
    // A status query is a single request per checked card.
    EXPECT_EQ(Codes(Good), std::vector<int>{54});
    EXPECT_EQ(Codes(Bad), std::vector<int>{54});
    EXPECT_TRUE(Window->Closable());
}

TEST_F(GprsColonyWindow, NothingCheckedOnlyInforms)
{
    std::vector<std::unique_ptr<TColonyCardInfo>> Cards;
    Cards.push_back(Terminal(QStringLiteral("127.0.0.1"), 9, QStringLiteral("A")));
    Open(std::move(Cards));
    // Nothing is checked, so the click only informs and starts nothing.
    Window->SelectCommand(TDlgGprsColony::TCommand::OpenScreen);
    Window->btnSendProtocolClick();
    EXPECT_TRUE(Window->Closable());
    ASSERT_EQ(Boxes->Requests().size(), 1);
    EXPECT_EQ(Boxes->Requests()[0].Text, QStringLiteral("请选择终端！(使用选择框选择)"));
}

TEST_F(GprsColonyWindow, GroupsAndTerminalsAreAddedAndDeletedAndAFailedWriteKeepsTheWindowOpen)
{
    // Every confirmation in this case is answered Yes until the answer changes below.
    Boxes->SetAnswer(idYes);
    Screens[QStringLiteral("Stop")] = MakeScreen(QStringLiteral("Stop"));
    Screens[QStringLiteral("Hall")] = MakeScreen(QStringLiteral("Hall"));
    std::vector<std::unique_ptr<TColonyCardInfo>> Cards;
    Cards.push_back(Terminal(QStringLiteral("127.0.0.1"), 9, QStringLiteral("Stop")));
    Open(std::move(Cards));
    ASSERT_EQ(Window->cmbGroups()->count(), 1);

    // A new group takes the smallest free id and becomes the shown group.
    AnswerNextDialog([](QWidget* ADialog) {
        auto* Input = qobject_cast<QInputDialog*>(ADialog);
        ASSERT_NE(Input, nullptr);
        Input->setTextValue(QStringLiteral("Line 3"));
        Input->accept();
    });
    Window->btnAddGroupClick();
    ASSERT_EQ(Window->cmbGroups()->count(), 2);
    EXPECT_EQ(Window->cmbGroups()->currentText(), QStringLiteral("Line 3"));
    // Id 0 is taken by the existing group, so the new group gets 1.
    EXPECT_EQ(Window->Cards().Groups.at(1), (TColonyCardGroupInfo{1, QStringLiteral("Line 3")}));
    // The new group is shown, and it has no terminal yet.
    EXPECT_EQ(Window->Rows().rowCount(), 0);
    EXPECT_TRUE(Window->Modified());

    // A terminal added there takes its screen's facts.
    AnswerNextDialog([](QWidget* ADialog) {
        auto* Editor = qobject_cast<TDlgColonyAddDevice*>(ADialog);
        ASSERT_NE(Editor, nullptr);
        Editor->cmbScreenName()->setCurrentText(QStringLiteral("Hall"));
        Editor->edtDeviceId()->setText(QStringLiteral("861002"));
        Editor->btnOKClick();
    });
    Window->btnAddDeviceClick();
    ASSERT_EQ(Window->Cards().CardCount(), 2);
    const TColonyCardInfo* Added = Window->Cards().FindCard(QStringLiteral("861002"));
    ASSERT_NE(Added, nullptr);
    EXPECT_EQ(Added->GroupId, 1);
    EXPECT_EQ(Added->Name, QStringLiteral("Hall"));
    // The width comes from screen "Hall" (128), and the terminal joins the shown group 1.
    EXPECT_EQ(Added->Width, 128);
    EXPECT_EQ(Window->Rows().rowCount(), 1);

    // Deleting the group leaves its terminal under all screens.
    Window->btnDeleteGroupClick();
    EXPECT_EQ(Window->cmbGroups()->count(), 1);
    // The pointer still refers to the same card, so the card object survived the group's deletion.
    EXPECT_EQ(Added->GroupId, 0);
    EXPECT_EQ(Window->Rows().rowCount(), 2);

    // Deleting the selected terminal.
    Window->ListViewCards()->selectRow(0);
    Window->btnDeleteDeviceClick();
    EXPECT_EQ(Window->Cards().CardCount(), 1);
    EXPECT_EQ(Window->Cards().FindCard(QStringLiteral("127.0.0.1")), nullptr);
    EXPECT_EQ(Window->Rows().rowCount(), 1);

    // The group file cannot be written: the user is told and asked whether
    // to leave without the changes; No keeps the window open with them.
    int Closed = 0;
    // Counts closings, so the case can tell that the failed save left the window open.
    QObject::connect(Window.get(), &QDialog::finished, [&Closed] { ++Closed; });
    Boxes->ClearRequests();
    // No is the answer to leaving without the changes.
    Boxes->SetAnswer(idNo);
    GroupsWritable = false;
    // The failed save is not retried; the window stays open and still modified.
    Window->accept();
    EXPECT_EQ(Closed, 0);
    EXPECT_TRUE(Window->Modified());
    ASSERT_EQ(Boxes->Requests().size(), 1);
    EXPECT_TRUE(Boxes->Requests()[0].Text.startsWith(QStringLiteral("保存终端和群组失败：disk full")))
        << Boxes->Requests()[0].Text.toStdString();
    EXPECT_EQ(Boxes->Requests()[0].Buttons, TMessageBoxButtons::YesNo);

    GroupsWritable = true;
    // The second accept writes successfully and closes once.
    Window->accept();
    EXPECT_EQ(Closed, 1);
    EXPECT_FALSE(Window->Modified());
    // Two save attempts in all: the failed one and the successful one.
    EXPECT_EQ(GroupSaves, 2);
}

TEST_F(GprsColonyWindow, CloneSendWithTwoRegionsIsRefusedBeforeAnythingIsCloned)
{
    UdpCardPeer Card;
    Screens[QStringLiteral("Master")] = MakeMaster(QStringLiteral("Master"), 128);
    // A second, 16 x 16 text region makes the master invalid for a clone send.
    TRegionBaseInfo Base;
    Base.SetWidth(16);
    Base.SetHeight(16);
    Screens[QStringLiteral("Master")]->Programs()->GetItem(0)->Regions()->Add(
        new TTextRegionInfo(nullptr, &Base, 128, 32));
    std::vector<std::unique_ptr<TColonyCardInfo>> Cards;
    Cards.push_back(Terminal(QStringLiteral("127.0.0.1"), Card.Port(), QStringLiteral("Master")));
    Open(std::move(Cards));
    Window->Rows().SetAllChecked(true);

    Window->SelectCommand(TDlgGprsColony::TCommand::CloneSend);
    // The refusal comes before any clone or request, and the window stays closable.
    Window->btnSendProtocolClick();
    EXPECT_TRUE(Window->Closable());
    EXPECT_EQ(Clones, 0);
    EXPECT_EQ(Card.Count(), 0);
    ASSERT_EQ(Boxes->Requests().size(), 1);
    EXPECT_EQ(Boxes->Requests()[0].Text, QStringLiteral("在子屏自适应主屏模式下，只能创建一个图文区域或者一个字幕区域，"
                                                        "而且区域大小必须为屏幕可用的最大尺寸。"));
}

TEST_F(GprsColonyWindow, CloneSendRefitsTheMasterToAGprsTerminalOfAnotherSize)
{
    auto Server = std::make_shared<AcknowledgingGprsServer>();
    // The window's GPRS traffic goes to this recorder instead of a library.
    GprsHelper2::SetLibrary(Server);
    // The master is 64 wide while the terminal is 128, so the sent screen parameters have to be
    // refitted.
    Screens[QStringLiteral("Master")] = MakeMaster(QStringLiteral("Master"), 64);
    std::vector<std::unique_ptr<TColonyCardInfo>> Cards;
    auto Terminal128 = Terminal(QStringLiteral("13800000009"), 0, QStringLiteral("Master"));
    Terminal128->IsIp = false;
    Terminal128->GprsParameter->SetIp(QStringLiteral("127.0.0.1"));
    Cards.push_back(std::move(Terminal128));
    Open(std::move(Cards));
    Window->cmbCloneScreens()->setCurrentText(QStringLiteral("Master"));
    Window->Rows().SetAllChecked(true);

    const bool Finished = Run(TDlgGprsColony::TCommand::CloneSend);
    // Cleared before any ASSERT can return, so a failure does not leave the recorder installed for
    // later tests.
    GprsHelper2::SetLibrary(nullptr);
    ASSERT_TRUE(Finished);
    EXPECT_EQ(Clones, 1);
    EXPECT_EQ(Window->Rows().Cell(0, TColumn::ColStatus), QStringLiteral("成功"));
    // The terminal's screen-parameter file is laid out for 128 x 32 and
    // marks a group card.
    const std::vector<TRequest> Sent = Server->Requests();
    ASSERT_FALSE(Sent.empty());
    ASSERT_EQ(Sent.front().Code, 0);
    const QByteArray Scf = Sent.front().Body.mid(ProtocolHelper::PacketHeaderLength);
    // Bytes up to 39 are read below, so 40 are needed.
    ASSERT_GE(Scf.size(), 40);
    EXPECT_EQ(Int16At(Scf, 26), 128);
    EXPECT_EQ(Int16At(Scf, 28), 32);
    EXPECT_NE(Int16At(Scf, 38) & 0x400, 0);
}

TEST_F(GprsColonyWindow, RegularSendBeyondATerminalsCapacityIsRefusedWhole)
{
    UdpCardPeer First;
    UdpCardPeer Second(AcknowledgeAll, QHostAddress(QStringLiteral("127.0.0.2")));
    Screens[QStringLiteral("A")] = MakeScreen(QStringLiteral("A"));
    Screens[QStringLiteral("B")] = MakeScreen(QStringLiteral("B"));
    std::vector<std::unique_ptr<TColonyCardInfo>> Cards;
    Cards.push_back(Terminal(QStringLiteral("127.0.0.1"), First.Port(), QStringLiteral("A")));
    auto Small = Terminal(QStringLiteral("127.0.0.2"), Second.Port(), QStringLiteral("B"));
    // 16 is far below the content of screen B, so the whole command is refused before either card
    // is contacted, even the first one, whose content would fit.
    Small->Capacity = 16;
    Cards.push_back(std::move(Small));
    Open(std::move(Cards));
    Window->Rows().SetAllChecked(true);

    Window->SelectCommand(TDlgGprsColony::TCommand::RegularSend);
    Window->btnSendProtocolClick();
    EXPECT_EQ(First.Count(), 0);
    EXPECT_EQ(Second.Count(), 0);
    ASSERT_EQ(Boxes->Requests().size(), 1);
    EXPECT_EQ(Boxes->Requests()[0].Text, QStringLiteral("执行命令失败，名称为127.0.0.2的屏幕生成的数据大小超出了卡容量大小。"));
    EXPECT_TRUE(Window->Closable());
}

// A terminal's content that leaves out a picture it cannot read is told
// when the command ends, naming the terminal, the region and the picture,
// by a regular and a clone send alike; what the terminal gets is sent as
// before. Content read whole is not told.
TEST_F(GprsColonyWindow, ContentLeftOutIsToldWithItsTerminal)
{
    using namespace PictureFixtures;
    using C = TDlgGprsColony::TCommand;
    // Only good.png is written, so "moved.png" names a file that does not exist.
    const QString Files = Folder.File(QStringLiteral("files"));
    const QString Good = WriteGood(Files, QStringLiteral("good.png"));
    const struct
    {
        const char* Name;
        C Command;
        QString Picture;
        bool Told;
    } Cases[] = {
        {"a moved picture by a regular send", C::RegularSend, Files + QStringLiteral("/moved.png"), true},
        {"a JPEG of 2000 scans by a clone send", C::CloneSend,
         Write(Files, {QStringLiteral("scans.jpg"), JpegWithScans(2000)}), true},
        {"pictures read whole", C::RegularSend, Good, false},
    };
    const QString Id = QStringLiteral("127.0.0.1");
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        // The previous case's window goes before the screens its callbacks reach are replaced.
        Window.reset();
        UdpCardPeer Card;
        Screens.clear();
        // Each case's screen shows the good picture plus the case's picture.
        Screens[QStringLiteral("Hall")] = MakePictureScreen(QStringLiteral("Hall"), {Good, Case.Picture});
        std::vector<std::unique_ptr<TColonyCardInfo>> Cards;
        Cards.push_back(Terminal(Id, Card.Port(), QStringLiteral("Hall")));
        Open(std::move(Cards));
        Window->cmbCloneScreens()->setCurrentText(QStringLiteral("Hall"));
        Window->Rows().SetAllChecked(true);
        // Cleared after Open, so only messages from the command itself are counted.
        Boxes->ClearRequests();

        ASSERT_TRUE(Run(Case.Command));
        EXPECT_EQ(Window->Rows().Cell(0, TColumn::ColStatus), QStringLiteral("成功"));
        // The terminal still got its content, without the picture that was left out.
        EXPECT_FALSE(Codes(Card).empty());
        ASSERT_EQ(Boxes->Requests().size(), Case.Told ? 1 : 0);
        if (!Case.Told)
            continue;
        const QString Shown = Boxes->Requests()[0].Text;
        // The message names the terminal, the region "图片" and the path in native form, and never
        // the good picture.
        EXPECT_TRUE(Shown.contains(Id) && Shown.contains(QStringLiteral("图片")) &&
                    Shown.contains(QDir::toNativeSeparators(Case.Picture)) && !Shown.contains(Good))
            << Shown.toStdString();
    }
}

// A regular send to a dozen terminals whose content leaves pictures out
// tells them in one message that fits the screen: whole terminals within ten
// lines of the list (a line for each picture left out) and how many
// terminals more, the day's log naming them all.
TEST_F(GprsColonyWindow, ContentLeftOutOnADozenTerminalsNamesTenLinesAndCountsTheOthers)
{
    // With one picture left out, five terminals are named; with three, two are named. That is 5 x
    // 2 = 10 and 2 x 4 = 8 lines if each terminal takes one line plus one per picture, and a third
    // terminal would need 12 lines.
    const QString Files = Folder.File(QStringLiteral("files"));
    const QString Good = PictureFixtures::WriteGood(Files, QStringLiteral("good.png"));
    const struct
    {
        int Moved;
        int Named; // terminals the message names
    } Cases[] = {{1, 5}, {3, 2}};
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Moved);
        Window.reset();
        QStringList Moved;
        for (int K = 0; K < Case.Moved; ++K)
            Moved << Files + QStringLiteral("/moved%1.png").arg(K);
        Screens.clear();
        Screens[QStringLiteral("Hall")] = MakePictureScreen(QStringLiteral("Hall"), QStringList{Good} + Moved);
        std::vector<std::unique_ptr<UdpCardPeer>> Cards;
        std::vector<std::unique_ptr<TColonyCardInfo>> Terminals;
        QStringList Ids;
        for (int I = 0; I < 12; ++I) {
            Ids << QStringLiteral("127.0.0.%1").arg(I + 2);
            Cards.push_back(std::make_unique<UdpCardPeer>(AcknowledgeAll, QHostAddress(Ids.last())));
            Terminals.push_back(Terminal(Ids.last(), Cards.back()->Port(), QStringLiteral("Hall")));
        }
        Open(std::move(Terminals));
        Window->Rows().SetAllChecked(true);
        // Old day logs are removed before logging starts, so the log read below holds this run
        // only.
        RemoveDayLogs();
        Boxes->ClearRequests();
        // Logging runs only around the command, and is stopped before the log is read.
        TLogHandler::Start();
        ASSERT_TRUE(Run(TDlgGprsColony::TCommand::RegularSend));
        TLogHandler::Stop();
        for (int Row = 0; Row < 12; ++Row)
            EXPECT_EQ(Window->Rows().Cell(Row, TColumn::ColStatus), QStringLiteral("成功")) << Row;

        ASSERT_EQ(Boxes->Requests().size(), 1);
        const QString Shown = Boxes->Requests()[0].Text;
        const QStringList ListLines = MessageLines(Shown);
        // At most LinesAtMost list lines plus the closing line that counts the rest.
        EXPECT_LE(ListLines.size(), TListMessage::LinesAtMost + 1) << Shown.toStdString();
        for (int I = 0; I < 12; ++I)
            EXPECT_EQ(Shown.contains(Ids[I] + QStringLiteral("：")), I < Case.Named) << Ids[I].toStdString() << ": " << Shown.toStdString();
        // Each terminal named is named with every picture left out.
        for (const QString& Picture : Moved)
            EXPECT_EQ(Shown.count(QDir::toNativeSeparators(Picture)), Case.Named) << Picture.toStdString();
        // The last line counts the terminals not named: 12 - 5 = 7, or 12 - 2 = 10.
        EXPECT_EQ(ListLines.last(), GLanguageHandler()->GetTextFmt(QStringLiteral("TMainForm"), QStringLiteral("Messages.ListItemsMore"),
                                                                   QStringLiteral("……另有 %d 项"), {12 - Case.Named}))
            << Shown.toStdString();
        const QString Log = QString::fromUtf8(ReadDayLogs());
        for (const QString& Id : Ids)
            EXPECT_TRUE(Log.contains(Id + QStringLiteral("："))) << Id.toStdString();
        for (const QString& Picture : Moved)
            EXPECT_GE(Log.count(QDir::toNativeSeparators(Picture)), 12) << Picture.toStdString();
    }
}

// Terminals added for screens on board type BoardB (a scan-file pair) and
// Board9 (an entry of the settings file) keep them by name: after a pair
// before theirs is added, deleted or has gone away, a clone send still
// sends each card its own board type's screen parameters, and every row
// ends "Done".
TEST_F(GprsColonyWindow, CloneSendGoesOutOnEachTerminalsOwnBoardType)
{
    const struct
    {
        const char* Case;
        std::function<void()> Change;
    } Cases[] = {
        {"nothing changed", [] {}},
        {"a pair added before them",
         [] { TBoardTypes::WritePair(TBoardTypes::ScanSets().GetScanSetLanguageFolder(), "Added", 7); }},
        {"the pair before them deleted",
         [] {
             const int A = TBoardTypes::IndexOf(QStringLiteral("BoardA"));
             ASSERT_TRUE(TBoardTypes::ScanSets().SaveScanSetInfo(TBoardTypes::ScanSets().GetScanSetInfo(A), A,
                                                                 TScanSetCatalogue::KScanSetDelete));
         }},
        {"the pair before them gone", [] { TBoardTypes::RemovePair("BoardA"); }},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Case);
        Window.reset();
        // Built afresh in every case, so each case starts from the same board-type list, and
        // removed when the case ends.
        TBoardTypes BoardTypes;
        UdpCardPeer OnB;
        UdpCardPeer On9(AcknowledgeAll, QHostAddress(QStringLiteral("127.0.0.2")));
        Screens.clear();
        Screens[QStringLiteral("Master")] = MakeMaster(QStringLiteral("Master"), 128);
        const struct
        {
            const char* Screen;
            const char* BoardType;
            const char* Id;
            quint16 Port;
        } Terminals[] = {{"ScreenB", "BoardB", "127.0.0.1", OnB.Port()},
                         {"Screen9", "Board9", "127.0.0.2", On9.Port()}};
        for (const auto& T : Terminals) {
            auto Screen = MakeMaster(QLatin1String(T.Screen), 128);
            // Each screen takes its board type's position as it stands now, before the change
            // below.
            Screen->MonitorInfo()->SetScanSetIndex(TBoardTypes::IndexOf(QLatin1String(T.BoardType)));
            Screen->MonitorInfo()->ControlCardInfo()->SetCapacity(1 << 20);
            Screens[QLatin1String(T.Screen)] = std::move(Screen);
        }
        // The window opens empty, and the terminals are added through the editor so that they take
        // their board types from their screens.
        Open({});
        for (const auto& T : Terminals) {
            AnswerNextDialog([&T](QWidget* ADialog) {
                auto* Editor = qobject_cast<TDlgColonyAddDevice*>(ADialog);
                ASSERT_NE(Editor, nullptr);
                Editor->cmbScreenName()->setCurrentText(QLatin1String(T.Screen));
                // IP mode makes the port field count.
                Editor->optIP()->click();
                Editor->edtDeviceId()->setText(QLatin1String(T.Id));
                Editor->edtDevicePort()->setValue(T.Port);
                Editor->btnOKClick();
            });
            Window->btnAddDeviceClick();
        }
        ASSERT_EQ(Window->Cards().CardCount(), 2);
        // Made after the terminals exist, so only the way they keep their board types can carry
        // them through the change.
        Case.Change();
        // The list read again, as the next start or the screen-parameter
        // dialog reads it.
        TBoardTypes::ScanSets().LoadScanSetInfos();

        Window->cmbCloneScreens()->setCurrentText(QStringLiteral("Master"));
        Window->Rows().SetAllChecked(true);
        ASSERT_TRUE(Run(TDlgGprsColony::TCommand::CloneSend));
        for (int Row : {0, 1})
            EXPECT_EQ(Window->Rows().Cell(Row, TColumn::ColStatus), QStringLiteral("成功")) << Row;
        // The scan types are still 2 and 9, whatever positions the change shifted.
        EXPECT_EQ(SentScanType(OnB), 2);
        EXPECT_EQ(SentScanType(On9), 9);
        EXPECT_EQ(Boxes->Requests().size(), 0u);
    }
    Window.reset();
}

// A terminal whose board type went away fails its clone send, naming the
// board type and its file as a screen's send does; its row shows the
// screen-parameter failure, not "Done", and its card gets nothing, of
// another board or otherwise. The terminal before it got its own.
TEST_F(GprsColonyWindow, ATerminalWhoseBoardTypeIsGoneFailsNamingIt)
{
    TBoardTypes BoardTypes;
    UdpCardPeer OnA;
    UdpCardPeer OnB(AcknowledgeAll, QHostAddress(QStringLiteral("127.0.0.2")));
    Screens[QStringLiteral("Master")] = MakeMaster(QStringLiteral("Master"), 128);
    std::vector<std::unique_ptr<TColonyCardInfo>> Cards;
    const struct
    {
        const char* Id;
        quint16 Port;
        const char* BoardType;
    } Terminals[] = {{"127.0.0.1", OnA.Port(), "BoardA"}, {"127.0.0.2", OnB.Port(), "BoardB"}};
    for (const auto& T : Terminals) {
        auto Card = Terminal(QLatin1String(T.Id), T.Port, QStringLiteral("Master"));
        // Both terminals name their board types and hold positions taken before BoardB's pair is
        // removed.
        Card->ScanSetIndex = TBoardTypes::IndexOf(QLatin1String(T.BoardType));
        Card->ScanSet = TBoardTypes::ScanSets().GetScanSetInfo(Card->ScanSetIndex);
        Cards.push_back(std::move(Card));
    }
    // BoardB's files are gone and the list is read again before the window opens.
    TBoardTypes::RemovePair("BoardB");
    TBoardTypes::ScanSets().LoadScanSetInfos();
    Open(std::move(Cards));
    Window->cmbCloneScreens()->setCurrentText(QStringLiteral("Master"));
    Window->Rows().SetAllChecked(true);

    ASSERT_TRUE(Run(TDlgGprsColony::TCommand::CloneSend));
    EXPECT_EQ(Window->Rows().Cell(0, TColumn::ColStatus), QStringLiteral("成功"));
    // BoardA still works, and its card got scan type 1.
    EXPECT_EQ(SentScanType(OnA), 1);
    EXPECT_EQ(Window->Rows().Cell(1, TColumn::ColStatus), QStringLiteral("屏参失败"));
    // The failing terminal's card got no request at all.
    EXPECT_EQ(OnB.Count(), 0);
    ASSERT_EQ(Boxes->Requests().size(), 1u);
    const QString Told = Boxes->Requests()[0].Text;
    // The message names the missing .SEF by its full path in native form.
    const QString Sef = TBoardTypes::ScanSets().GetScanSetFolder() + QStringLiteral("BoardB.SEF");
    EXPECT_TRUE(Told.contains(QStringLiteral("127.0.0.2")) && Told.contains(QStringLiteral("BoardB")) &&
                Told.contains(QDir::toNativeSeparators(Sef)))
        << Told.toStdString();
    EXPECT_TRUE(Window->Closable());
}

// A card's status reply reports its board type as the card's own number:
// a terminal that names its board type keeps it (its row still shows it),
// one known by its place alone (an older group file) takes the number as
// its place, as before.
TEST_F(GprsColonyWindow, AStatusReplyKeepsTheBoardTypeATerminalNames)
{
    TBoardTypes BoardTypes;
    UdpCardPeer Named(
        [](const TRequest& R) -> std::vector<TPeerAnswer> { return {{Reply(R.Code + 5000, "PM4S,W128,H32,t0")}}; });
    UdpCardPeer ByPlace(
        [](const TRequest& R) -> std::vector<TPeerAnswer> { return {{Reply(R.Code + 5000, "PM4S,W128,H32,t0")}}; },
        QHostAddress(QStringLiteral("127.0.0.2")));
    const int B = TBoardTypes::IndexOf(QStringLiteral("BoardB"));
    std::vector<std::unique_ptr<TColonyCardInfo>> Cards;
    auto First = Terminal(QStringLiteral("127.0.0.1"), Named.Port(), QStringLiteral("A"));
    // The first terminal names BoardB by both position and info.
    First->ScanSetIndex = B;
    First->ScanSet = TBoardTypes::ScanSets().GetScanSetInfo(B);
    Cards.push_back(std::move(First));
    auto Second = Terminal(QStringLiteral("127.0.0.2"), ByPlace.Port(), QStringLiteral("B"));
    // The second terminal has only a position, as a terminal read from an older group file does.
    Second->ScanSetIndex = B;
    Cards.push_back(std::move(Second));
    Open(std::move(Cards));
    Window->Rows().SetAllChecked(true);

    ASSERT_TRUE(Run(TDlgGprsColony::TCommand::QueryStatus));
    const TColonyCardInfo* NamedCard = Window->Cards().FindCard(QStringLiteral("127.0.0.1"));
    // The named terminal ignores the t0 and keeps BoardB.
    EXPECT_EQ(NamedCard->ScanSetIndex, B);
    EXPECT_EQ(NamedCard->ScanSet.Name, QStringLiteral("BoardB"));
    EXPECT_EQ(Window->Rows().Cell(0, TColumn::ColScanSet), QStringLiteral("BoardB"));
    // The terminal known by position alone takes the 0 as its position, the first entry, "P10".
    EXPECT_EQ(Window->Cards().FindCard(QStringLiteral("127.0.0.2"))->ScanSetIndex, 0);
    EXPECT_EQ(Window->Rows().Cell(1, TColumn::ColScanSet), QStringLiteral("P10"));
}

// Terminals of an older group file, which names their board types by place
// (BoardA, BoardB, Board9), read by the window and left unchanged (the
// window closed without a change, so it saves nothing): after a pair that
// comes before theirs is added, a clone send still sends each card its own
// board type's screen parameters, and every row ends "Done".
TEST_F(GprsColonyWindow, TerminalsReadByPlaceKeepTheirBoardTypesAfterTheWindowClosedUnchanged)
{
    TBoardTypes BoardTypes;
    UdpCardPeer OnA;
    UdpCardPeer OnB(AcknowledgeAll, QHostAddress(QStringLiteral("127.0.0.2")));
    UdpCardPeer On9(AcknowledgeAll, QHostAddress(QStringLiteral("127.0.0.3")));
    const struct
    {
        const char* Id;
        quint16 Port;
        const char* BoardType;
        int ScanType;
    } Terminals[] = {{"127.0.0.1", OnA.Port(), "BoardA", 1},
                     {"127.0.0.2", OnB.Port(), "BoardB", 2},
                     {"127.0.0.3", On9.Port(), "Board9", 9}};
    // The older file gives each terminal a position only and no board-type name.
    QByteArray Older = "<GprsGroups><ColonyCardInfos>";
    for (const auto& T : Terminals)
        Older += "<ColonyCardInfo><Id>" + QByteArray(T.Id) + "</Id><IsIp>1</IsIp><Port>" + QByteArray::number(T.Port)
                 + "</Port><Name>Master</Name><Model>M4S</Model><Width>128</Width><Height>32</Height>"
                   "<ScanSetIndex>"
                 + QByteArray::number(TBoardTypes::IndexOf(QLatin1String(T.BoardType)))
                 + "</ScanSetIndex><Capcity>1048576</Capcity></ColonyCardInfo>";
    Older += "</ColonyCardInfos></GprsGroups>";
    // Written where Load() finds it, as the three cards read back below show.
    const QString GroupFile = GSystemConfigHandler()->GetConfigFolder() + QStringLiteral("gprsgroups.xml");
    {
        QFile File(GroupFile);
        ASSERT_TRUE(File.open(QIODevice::WriteOnly | QIODevice::Truncate));
        File.write(Older);
    }
    Screens[QStringLiteral("Master")] = MakeMaster(QStringLiteral("Master"), 128);
    // The window of the program's own group file, as the main window opens it.
    const auto OpenGroupFile = [this] {
        auto Cards = std::make_unique<TGprsColonyCardGroupsInfo>();
        Cards->Load();
        OpenCards(std::move(Cards));
    };
    OpenGroupFile();
    ASSERT_EQ(Window->Cards().CardCount(), 3);
    // Closed without a change, so nothing is saved and the file still holds only positions.
    Window->reject();
    EXPECT_EQ(GroupSaves, 0);

    // The added pair shifts positions in the list that is read again below.
    TBoardTypes::WritePair(TBoardTypes::ScanSets().GetScanSetLanguageFolder(), "Added", 7);
    TBoardTypes::ScanSets().LoadScanSetInfos();
    OpenGroupFile();
    Window->cmbCloneScreens()->setCurrentText(QStringLiteral("Master"));
    Window->Rows().SetAllChecked(true);
    ASSERT_TRUE(Run(TDlgGprsColony::TCommand::CloneSend));
    for (int Row = 0; Row < 3; ++Row)
        EXPECT_EQ(Window->Rows().Cell(Row, TColumn::ColStatus), QStringLiteral("成功")) << Row;
    EXPECT_EQ(SentScanType(OnA), 1);
    EXPECT_EQ(SentScanType(OnB), 2);
    // Each card still gets its own board type's scan type: 1, 2 and 9.
    EXPECT_EQ(SentScanType(On9), 9);
    Window.reset();
}
