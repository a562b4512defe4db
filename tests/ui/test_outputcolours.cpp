// A screen's card files and USB files are built with that screen's own
// colours, whichever screen was shown, sent or exported before: the main
// window's batch send, single send, group send and USB export driven
// offscreen against cards of the tests' own over loopback UDP.
#include "card/cardpeer.h"
#include "card/sentfiles.h"
#include "common/colour/colorfilter.h"
#include "common/config/scansetcatalogue.h"
#include "common/config/scansetinfo.h"
#include "model/colony/colonycardinfo.h"
#include "model/colony/colonyconfigfiles.h"
#include "model/colony/gprscolonycardgroupsinfo.h"
#include "model/program/programinfo.h"
#include "model/program/programlist.h"
#include "model/regionkinds/pictureregioninfo.h"
#include "model/regionkinds/rtfregion.h"
#include "model/regions/regionbaseinfo.h"
#include "model/regions/regionlist.h"
#include "model/screen/communicationparameter.h"
#include "model/screen/ledfactory.h"
#include "model/screen/ledfactorylist.h"
#include "model/screen/monitorinfo.h"
#include "model/screen/networkparameterinfo.h"
#include "support/picturefixtures.h"
#include "ui/colony/colonycardlistmodel.h"
#include "ui/colony/colonycontroller.h"
#include "ui/colony/dlggprscolony.h"
#include "ui/mainwindow/insertcontroller.h"
#include "ui/mainwindow/outputcontroller.h"
#include "ui/mainwindowfixture.h"
#include "ui/pictureproject.h"
#include "ui/send/dlgsend.h"
#include "ui/send/dlgusbform.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <map>
#include <memory>

namespace {

std::vector<TPeerAnswer> M4SCard(const CardFrames::TRequest& ARequest)
{
    if (ARequest.Code == 54)
        return {{CardFrames::Reply(5054, "PM4S,V2.1,D4000000,W512,H64,")}};
    return AcknowledgeAll(ARequest);
}

// The colours of a screen, with the state the shared colour filter takes
// for them (filtering on, one lit colour).
struct TColours
{
    const char* Name;
    int Mode;
    int Grey;
    bool Filtered;
    bool SingleColour;
};

const TColours Kinds[] = {
    {"full colour, 256 greys", 2, 2, false, false},
    {"full colour, 32 greys", 2, 1, false, false},
    {"single colour", 0, 0, true, true},
    {"dual colour", 1, 0, true, false},
};

// How the second screen's files go out.
enum class TPath
{
    Batch,
    Single,
    Group,
    Usb
};

// What became of the first screen just before.
enum class TBefore
{
    Shown,
    Sent
};

// Two screens, A and B, each with one program holding one picture region
// that shows the same colour picture, each reaching a card of its own (at
// its own loopback address, so that a group terminal of each can be told
// apart by its address), with a group terminal of each.
class OutputColoursTest : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        // The card model offers each colour setting of Kinds, and a board
        // type of three colours stands beside the built-in single and dual
        // colour ones: a send or an export that derives the screen's
        // parameters again keeps its colours.
        QList<TCardModelInfo> Entries;
        for (const TColours& Kind : Kinds) {
            TCardModelInfo Entry = TCardModelSetup::Model("M4S");
            Entry.ColorCount = Kind.Mode + 1;
            Entry.GreyCode = Kind.Grey;
            Entries << Entry;
        }
        OpenWindow(Entries);
        TScanSetCatalogue& Boards = GSystemConfigHandler()->ScanSets();
        ASSERT_TRUE(Boards.SaveScanSetInfo(
            TScanSetInfo::CreateWithValues(QStringLiteral("Three colours"), 4, 16, 0, 0, 0, 3, false), -1,
            TScanSetCatalogue::KScanSetAdd));
        Boards.ReloadScanSetInfos();
        ASSERT_EQ(Boards.GetScanSetCount(), 3);
        FBoxes->SetAnswer(idYes);
        FForm->Output().SetMillisecondsPerSecond(100);
        FForm->Output().SetDialogRunner([this](QDialog& ADialog) { return RunOutputDialog(ADialog); });
        FForm->Colony().SetDialogRunner([this](QDialog& ADialog) { return RunGroupWindow(ADialog); });

        const QString Picture = PictureFixtures::Write(
            FFolder.Path(), {QStringLiteral("stripes.png"), PictureFixtures::ColourStripesPng()});
        ASSERT_NE(FForm->Insert().AddScreen(true, false, false), nullptr);
        TLedFactoryList& Screens = FForm->Document().Screens();
        ASSERT_EQ(Screens.Count(), 2);
        FA = Screens.GetItem(0);
        FB = Screens.GetItem(1);
        TGprsColonyCardGroupsInfo Groups;
        for (TLedFactory* Screen : {FA, FB}) {
            ShowOnlyPicture(*Screen, Picture);
            const UdpCardPeer& Card = CardOf(*Screen);
            TCommunicationParameter* Link = Screen->MonitorInfo()->CommunicationParameter();
            Link->SetProtocolType(TProtocolType::Udp);
            const QString Address = AddressOf(*Screen);
            Link->NetWorkParameterInfo()->SetIp(Address);
            Link->NetWorkParameterInfo()->SetPort(Card.Port());
            // Waited for longer than CTest's timeout per try (6000 s at the
            // window's 100 ms a second): only the card's answer ends a request.
            Link->SetDelay(6000);
            auto Terminal = std::make_unique<TColonyCardInfo>();
            Terminal->Id = Address;
            Terminal->IsIp = true;
            Terminal->Port = Card.Port();
            Terminal->Name = Screen->MonitorInfo()->Name();
            Terminal->Model = QStringLiteral("M4S");
            Terminal->Capacity = 4000000;
            Groups.AddCard(std::move(Terminal));
        }
        ASSERT_TRUE(GColonyConfigFiles()->SaveColonyCardGroups(Groups));
    }

    // AScreen's first program (made when there is none) holds one picture
    // region of 64 x 32 dots showing APicture, and nothing else.
    static void ShowOnlyPicture(TLedFactory& AScreen, const QString& APicture)
    {
        TMonitorInfo& Monitor = *AScreen.MonitorInfo();
        TProgramInfo& Program = PictureProject::EmptyFirstProgram(AScreen);
        TRegionBaseInfo Base;
        Base.SetWidth(64);
        Base.SetHeight(32);
        Base.SetName(QStringLiteral("图片"));
        auto* Region = new TPictureRegionInfo(nullptr, &Base, Monitor.Width(), Monitor.Height());
        Region->SetScreen(&Monitor);
        Program.Regions()->Add(Region);
        ASSERT_NE(Region->AddItem(TRtfRegion::TypePicture, APicture, false, false), nullptr);
    }

    const UdpCardPeer& CardOf(const TLedFactory& AScreen) const { return &AScreen == FA ? FCardA : FCardB; }
    QString AddressOf(const TLedFactory& AScreen) const
    {
        return QString::fromLatin1(&AScreen == FA ? KAddressA : KAddressB);
    }

    // AScreen takes AColours and the board type of their colour count (the
    // board types are listed single, dual, three colours).
    static void SetColours(TLedFactory& AScreen, const TColours& AColours)
    {
        TMonitorInfo& Monitor = *AScreen.MonitorInfo();
        Monitor.SetScanSetIndex(AColours.Mode);
        Monitor.SetColorMode(AColours.Mode);
        Monitor.SetColorGrayed(AColours.Grey);
    }

    // Shows AScreen, as a click on its node in the tree.
    void Show(TLedFactory& AScreen)
    {
        FForm->ProjectTree()->setCurrentItem(FForm->ProjectTree()->topLevelItem(&AScreen == FA ? 0 : 1));
        ASSERT_EQ(FForm->CurrentScreen(), &AScreen);
    }

    // A send dialog is closed once its send has ended, the reason of a
    // failure kept. The export dialog writes into FExportFolder.
    int RunOutputDialog(QDialog& ADialog)
    {
        if (auto* Export = dynamic_cast<TDlgUsbForm*>(&ADialog)) {
            Export->SetDriveLister([] { return QList<TRemovableDrive>(); });
            Export->SetFolderChooser([this](QWidget*, const QString&) { return FExportFolder; });
            QTimer::singleShot(0, Export, [this, Export] {
                QEventLoop Loop;
                QObject::connect(Export, &TDlgUsbForm::ExportFinished, &Loop, [this, &Loop](int ACode) {
                    if (ACode != 0)
                        FFailures << QStringLiteral("export %1").arg(ACode);
                    Loop.quit();
                });
                Export->btnExportToLocalClick();
                if (!Export->Idle())
                    Loop.exec();
                Export->btnCancelClick();
            });
            return ADialog.exec();
        }
        auto& Dialog = dynamic_cast<TDlgSend&>(ADialog);
        auto* Watch = new QTimer(&Dialog);
        auto Started = std::make_shared<bool>(false);
        QObject::connect(Watch, &QTimer::timeout, &Dialog, [this, &Dialog, Watch, Started] {
            *Started = *Started || Dialog.Running();
            if (!*Started || Dialog.Running())
                return;
            Watch->stop();
            if (Dialog.Failed())
                FFailures << Dialog.FailureText();
            Dialog.reject();
        });
        Watch->start(5);
        return Dialog.exec();
    }

    // Runs a regular group send to the terminals of FGroupScreens, in the
    // order of the group window's rows, and closes the window.
    int RunGroupWindow(QDialog& ADialog)
    {
        auto& Window = dynamic_cast<TDlgGprsColony&>(ADialog);
        // Each terminal is waited for longer than CTest's timeout per try:
        // only its answer ends a request.
        Window.Runner().SetMillisecondsPerSecond(100000);
        TColonyCardListModel& Rows = Window.Rows();
        for (int Row = 0; Row < Rows.rowCount(); ++Row)
            Rows.SetChecked(Row, FGroupScreens.contains(Rows.Cell(Row, TColonyCardListModel::ColScreenName)));
        QEventLoop Loop;
        QObject::connect(&Window, &TDlgGprsColony::CommandFinished, &Loop, &QEventLoop::quit);
        Window.SelectCommand(TDlgGprsColony::TCommand::RegularSend);
        Window.btnSendProtocolClick();
        if (!Window.Closable())
            Loop.exec();
        for (int Row = 0; Row < Rows.rowCount(); ++Row)
            if (Rows.IsChecked(Row) &&
                Rows.Cell(Row, TColonyCardListModel::ColStatus) != Window.StatusText(TColonySendStatus::Success))
                FFailures << QStringLiteral("group send to ") + Rows.Cell(Row, TColonyCardListModel::ColScreenName);
        Window.reject();
        return Window.result();
    }

    void GroupSend(const QList<TLedFactory*>& AScreens)
    {
        FGroupScreens.clear();
        for (const TLedFactory* Screen : AScreens)
            FGroupScreens << Screen->MonitorInfo()->Name();
        FForm->Colony().ActionGprsColonySendExecute();
    }

    // The files of B that ARun makes go out: its content files as its card
    // receives them, or the files of an export.
    std::map<QString, QByteArray> FilesOfB(bool AExport, const std::function<void()>& ARun)
    {
        QTemporaryDir Folder;
        FExportFolder = Folder.path();
        const size_t Before = FCardB.Requests().size();
        ARun();
        if (!AExport)
            return SentContentFiles(FCardB.Requests(), Before);
        std::map<QString, QByteArray> Files;
        // The display-control files carry the time of the export.
        for (const QString& Name : QDir(Folder.path()).entryList(QDir::Files)) {
            if (Name.startsWith(QStringLiteral("ALL.dc")))
                continue;
            QFile File(QDir(Folder.path()).filePath(Name));
            EXPECT_TRUE(File.open(QIODevice::ReadOnly)) << Name.toStdString();
            Files[Name] = File.readAll();
        }
        return Files;
    }

    void Trigger(const char* AAction) { FForm->Action(QString::fromLatin1(AAction))->trigger(); }

    static constexpr const char* KAddressA = "127.0.0.2";
    static constexpr const char* KAddressB = "127.0.0.3";
    UdpCardPeer FCardA{M4SCard, QHostAddress(QString::fromLatin1(KAddressA))};
    UdpCardPeer FCardB{M4SCard, QHostAddress(QString::fromLatin1(KAddressB))};
    TLedFactory* FA = nullptr;
    TLedFactory* FB = nullptr;
    QString FExportFolder;
    QStringList FGroupScreens;
    QStringList FFailures;
};

// The names of the files and those whose bytes differ from AExpected's.
std::string Differences(const std::map<QString, QByteArray>& AExpected, const std::map<QString, QByteArray>& AActual)
{
    QStringList Lines;
    for (const auto& [Name, Bytes] : AExpected) {
        const auto Found = AActual.find(Name);
        if (Found == AActual.end())
            Lines << Name + QStringLiteral(" missing");
        else if (Found->second != Bytes)
            Lines << Name + QStringLiteral(" differs");
    }
    for (const auto& [Name, Bytes] : AActual)
        if (!AExpected.count(Name))
            Lines << Name + QStringLiteral(" extra");
    return Lines.join(QStringLiteral(", ")).toStdString();
}

} // namespace

// For every pair of colour settings of two screens A and B: with A shown,
// or with A sent just before (B shown), B's files by a batch send, a single
// send, a group send and a USB export are byte for byte those B gets when
// it is shown and sent (or exported) alone first; and the shared colour
// filter is again the one of the screen shown.
TEST_F(OutputColoursTest, AScreensFilesTakeItsOwnColoursWhateverWasShownOrSentBefore)
{
    const struct
    {
        const char* Name;
        TPath Path;
    } Paths[] = {{"batch send", TPath::Batch}, {"single send", TPath::Single}, {"group send", TPath::Group},
                 {"USB export", TPath::Usb}};
    for (const TColours& Second : Kinds) {
        SetColours(*FB, Second);
        // What B gets when it is shown and goes out alone.
        Show(*FB);
        const std::map<QString, QByteArray> OwnSend = FilesOfB(false, [&] { Trigger("ActionSend"); });
        Show(*FB);
        const std::map<QString, QByteArray> OwnExport = FilesOfB(true, [&] { Trigger("ActionExportToUsb"); });
        ASSERT_TRUE(FFailures.isEmpty()) << FFailures.join(u'|').toStdString();
        ASSERT_TRUE(OwnSend.count(QStringLiteral("p0_r0.acf"))) << Differences({}, OwnSend);
        ASSERT_TRUE(OwnExport.count(QStringLiteral("ALL.rcf"))) << Differences({}, OwnExport);
        ASSERT_EQ(FB->MonitorInfo()->ColorMode(), Second.Mode);
        ASSERT_EQ(FB->MonitorInfo()->ColorGrayed(), Second.Grey);

        for (const TColours& First : Kinds) {
            if (&First == &Second)
                continue;
            SetColours(*FA, First);
            for (const TBefore Before : {TBefore::Shown, TBefore::Sent}) {
                for (const auto& Path : Paths) {
                    SCOPED_TRACE(std::string("B ") + Second.Name + ", A " + First.Name +
                                 (Before == TBefore::Shown ? " shown, " : " sent, ") + Path.Name);
                    const bool Export = Path.Path == TPath::Usb;
                    TLedFactory* Shown = FB;
                    const std::map<QString, QByteArray> Files = FilesOfB(Export, [&] {
                        if (Before == TBefore::Shown) {
                            Show(*FA);
                            Shown = FA;
                            // The single send and the export take the screen
                            // shown: B is chosen right after A.
                            if (Path.Path == TPath::Single || Path.Path == TPath::Usb) {
                                Show(*FB);
                                Shown = FB;
                            }
                        } else {
                            Show(*FB);
                            // A goes out while B is shown: by the same batch
                            // or group command, or by a group send of its own.
                            if (Path.Path == TPath::Single || Path.Path == TPath::Usb)
                                GroupSend({FA});
                        }
                        switch (Path.Path) {
                        case TPath::Batch: Trigger("ActionBatchSend"); break;
                        case TPath::Single: Trigger("ActionSend"); break;
                        case TPath::Group:
                            GroupSend(Before == TBefore::Shown ? QList<TLedFactory*>{FB} : QList<TLedFactory*>{FA, FB});
                            break;
                        case TPath::Usb: Trigger("ActionExportToUsb"); break;
                        }
                    });
                    EXPECT_TRUE(FFailures.isEmpty()) << FFailures.join(u'|').toStdString();
                    FFailures.clear();
                    const std::map<QString, QByteArray>& Own = Export ? OwnExport : OwnSend;
                    EXPECT_TRUE(Files == Own) << Differences(Own, Files);
                    // The window's filter is the shown screen's again.
                    const TColours& ShownColours = Shown == FA ? First : Second;
                    EXPECT_EQ(GetColorFilter().Enabled(), ShownColours.Filtered);
                    EXPECT_EQ(GetColorFilter().Settings().SingleColour, ShownColours.SingleColour);
                }
            }
        }
    }
}

// The shared colour filter the window shows with stays the shown screen's
// when another screen's colours change behind it (a send writing what that
// screen's card reported into it, say): by its colour mode, its grey, or a
// copy of other parameters assigned to it.
TEST_F(OutputColoursTest, TheWindowsFilterStaysTheShownScreensWhenAnotherScreensColoursChange)
{
    // A single colour screen is shown; the other, dual colour, becomes full
    // colour, which the filter would show unfiltered.
    const TColours& Shown = Kinds[2];
    const TColours& Before = Kinds[3];
    const TColours& After = Kinds[0];
    const struct
    {
        const char* Name;
        std::function<void(TMonitorInfo&)> Change;
    } Changes[] = {
        {"its colour mode", [&](TMonitorInfo& AInfo) { AInfo.SetColorMode(After.Mode); }},
        {"its grey", [&](TMonitorInfo& AInfo) { AInfo.SetColorGrayed(After.Grey); }},
        {"parameters assigned to it",
         [&](TMonitorInfo& AInfo) {
             TMonitorInfo Reported;
             Reported.Assign(AInfo);
             Reported.SetColorMode(After.Mode);
             Reported.SetColorGrayed(After.Grey);
             AInfo.Assign(Reported);
         }},
    };
    for (const auto& Change : Changes) {
        SCOPED_TRACE(Change.Name);
        SetColours(*FA, Shown);
        SetColours(*FB, Before);
        Show(*FA);
        ASSERT_EQ(GetColorFilter().Enabled(), Shown.Filtered);
        Change.Change(*FB->MonitorInfo());
        EXPECT_EQ(GetColorFilter().Enabled(), Shown.Filtered);
        EXPECT_EQ(GetColorFilter().Settings().SingleColour, Shown.SingleColour);
    }
}
