// The main window's preview, device and canvas commands driven offscreen:
// the busy rule, the access code, the language switch, the zoom bounds, the
// screens following the scan-setting list, the status bar after a card
// command cancelled mid-way, and the card search against the tests' own
// cards behind pseudo-terminals.
#include "card/cardpeer.h"
#include "card/ptycardpeer.h"
#include "common/config/apppaths.h"
#include "common/text/font.h"
#include "common/text/languagehandler.h"
#include "common/core/messageboxes.h"
#include "common/core/recordingmessageboxes.h"
#include "common/files/safefilewriter.h"
#include "common/log/loghandler.h"
#include "common/config/scansetcatalogue.h"
#include "common/config/systemconfighandler.h"
#include "model/colony/colonycardinfo.h"
#include "model/colony/colonyconfigfiles.h"
#include "model/colony/gprscolonycardgroupsinfo.h"
#include "model/screen/cardmodelinfohandler.h"
#include "model/screen/controlcardinfo.h"
#include "model/screen/ledfactory.h"
#include "model/screen/ledfactorylist.h"
#include "model/screen/monitorinfo.h"
#include "model/screen/communicationparameter.h"
#include "model/regions/regioninfo.h"
#include "model/regions/regiontype.h"
#include "model/regions/iregionview.h"
#include "model/regionkinds/pictureregioninfo.h"
#include "model/regionkinds/rtfregion.h"
#include "model/regionkinds/textregioninfo.h"
#include "render/richtext/signolerichedit.h"
#include "render/tables/gridtable.h"
#include "render/tables/itableeditor.h"
#include "model/screen/serialportparameterinfo.h"
#include "model/project/projectdocument.h"
#include "support/daylogs.h"
#include "support/tempappfolder.h"
#include "support/testfiles.h"
#include "ui/card/dlgprotocolquerymodel.h"
#include "ui/card/dlgprotocolsetdatetime.h"
#include "ui/card/dlgprotocolsetlight.h"
#include "ui/card/dlgsearchcard.h"
#include "ui/cardmodelsetup.h"
#include "ui/mainwindowfixture.h"
#include "ui/mainwindow/devicecontroller.h"
#include "ui/app/statusrelay.h"
#include "ui/screen/dlgmonitorsetting.h"
#include "ui/canvas/framemonitor.h"
#include "ui/mainwindow/insertcontroller.h"
#include "ui/mainwindow/mainform.h"
#include "ui/options/frameoptiontext.h"
#include "ui/options/regionoptionpanel.h"
#include "ui/screen/passworddlg.h"
#include "ui/mainwindow/projecttree.h"
#include "ui/controls/signspinedit.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>
#include <atomic>

namespace
{

// The stored names of the scan-setting list, in order.
QStringList Names(const TScanSetCatalogue& AScanSets)
{
    QStringList Result;
    for (const TScanSetInfo& Info : AScanSets.GetScanSetList())
        Result << Info.Name;
    return Result;
}

class DeviceActionsTest : public MainWindowFixture
{
public:
    void SetUp() override
    {
        FBoxes->SetAnswer(idYes);
        OpenWindow({TCardModelSetup::Model("M4S")});
    }

    // Writes the scan-file pair AName into AFolder (made when missing).
    // Pairs are named in the order they are written, so that their order in
    // the list is that order whatever the times the folder gives.
    static void WritePair(const QString& AFolder, const char* AName)
    {
        ASSERT_TRUE(QDir().mkpath(AFolder));
        for (const auto& [Extension, Size] : {std::pair{".SCF", 78}, std::pair{".SEF", 600}}) {
            QFile File(AFolder + QLatin1String(AName) + QLatin1String(Extension));
            ASSERT_TRUE(File.open(QIODevice::WriteOnly));
            File.write(QByteArray(Size, '\0'));
        }
    }

    // Screen > Parameters from here on opens with the access code and runs
    // AWork on its dialog, shown, which is then accepted.
    void ChangeParametersWith(const std::function<void(TdlgMonitorSetting&)>& AWork)
    {
        FForm->Device().SetDialogRunner([AWork](QDialog& ADialog) {
            if (auto* Prompt = qobject_cast<TPasswordDlg*>(&ADialog)) {
                Prompt->Password()->setText(TDeviceController::AccessCode());
                return int(QDialog::Accepted);
            }
            auto* Dialog = qobject_cast<TdlgMonitorSetting*>(&ADialog);
            if (!Dialog)
                return int(QDialog::Rejected);
            Dialog->show();
            AWork(*Dialog);
            return int(QDialog::Accepted);
        });
    }
};

} // namespace

TEST_F(DeviceActionsTest, WhileAPreviewRunsOnlyThePreviewSwitchWorks)
{
    Action("ActionPreview")->trigger();
    EXPECT_TRUE(FForm->CurrentScreen()->Previewing());
    for (const char* Name : {"ActionProtocolSetDateTime", "ActionNetworkSetting", "ActionAddText", "ToolButtonZoomOut"})
        EXPECT_FALSE(Action(Name)->isEnabled()) << Name;
    EXPECT_FALSE(FForm->menuBar()->isEnabled());
    EXPECT_TRUE(Action("ActionPreview")->isEnabled());
    EXPECT_EQ(Action("ActionPreview")->text(), FForm->WindowText(QStringLiteral("ToolButtonPreview.Caption1"), QString()));

    Action("ActionPreview")->trigger();
    EXPECT_FALSE(FForm->CurrentScreen()->Previewing());
    for (const char* Name : {"ActionProtocolSetDateTime", "ActionNetworkSetting", "ActionAddText", "ToolButtonZoomOut"})
        EXPECT_TRUE(Action(Name)->isEnabled()) << Name;
    EXPECT_TRUE(FForm->menuBar()->isEnabled());
    EXPECT_EQ(Action("ActionPreview")->text(), FForm->WindowText(QStringLiteral("ToolButtonPreview.Caption"), QString()));
}

// A preview disables the window's commands and enables them again when it
// stops; every command whose own rule keeps it disabled stays so: the
// empty Help menu of the automatic language, the commands of tools that
// are not installed (with their tips), the insert commands the card model
// does not allow, and the delete command while a region's content is
// being updated; what is hidden (the banner without a banner) stays hidden.
TEST_F(DeviceActionsTest, APreviewLeavesEveryCommandAsItsOwnRuleHasIt)
{
    FForm->Insert().AddProgram(true);
    TRegionInfo* Region = FForm->Insert().AddRegion(int(TRegionType::Picture), true);
    ASSERT_TRUE(Region);
    ASSERT_TRUE(Region->OnBeginUpdate() && Region->OnEndUpdate());
    QMenu* Help = FForm->menuBar()->findChild<QMenu*>(QStringLiteral("mnuHelp"));
    ASSERT_TRUE(Help);
    ASSERT_TRUE(Help->actions().isEmpty());
    const auto States = [this] {
        QMap<QString, QString> Result;
        for (QAction* Command : FForm->findChildren<QAction*>()) {
            // Separators and the banner's place have no name: each is told by its address.
            const QString Name = (Command->objectName().isEmpty() ? Command->text() : Command->objectName()) +
                                 QStringLiteral(" @%1").arg(quintptr(Command), 0, 16);
            Result.insert(Name, QStringLiteral("enabled %1 visible %2 %3")
                                    .arg(Command->isEnabled())
                                    .arg(Command->isVisible())
                                    .arg(Command->toolTip()));
        }
        return Result;
    };
    const auto Differences = [](const QMap<QString, QString>& ABefore, const QMap<QString, QString>& AAfter) {
        QStringList Result;
        for (auto It = ABefore.cbegin(); It != ABefore.cend(); ++It)
            if (AAfter.value(It.key()) != It.value())
                Result << It.key() + QStringLiteral(": ") + It.value() + QStringLiteral(" -> ") + AAfter.value(It.key());
        return Result.join(QStringLiteral("; ")).toStdString();
    };
    const struct
    {
        const char* Name;
        bool Updating;
    } Cases[] = {{"idle", false}, {"while a region updates", true}};
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        if (Case.Updating)
            Region->OnBeginUpdate()(Region);
        EXPECT_FALSE(Help->menuAction()->isEnabled());
        EXPECT_FALSE(Action("ActionAddFlashText")->isEnabled());
        EXPECT_EQ(Action("ToolButtonDelete")->isEnabled(), !Case.Updating);
        const QMap<QString, QString> Before = States();
        const bool HelpWidgetBefore = Help->isEnabled();
        for (int Round = 0; Round < 2; ++Round) {
            Action("ActionPreview")->trigger();
            ASSERT_TRUE(FForm->CurrentScreen()->Previewing());
            Action("ActionPreview")->trigger();
            ASSERT_FALSE(FForm->CurrentScreen()->Previewing());
            EXPECT_EQ(Differences(Before, States()), "");
            EXPECT_FALSE(Help->menuAction()->isEnabled());
            EXPECT_EQ(Help->isEnabled(), HelpWidgetBefore);
        }
        if (Case.Updating) {
            Region->OnEndUpdate()(Region);
            EXPECT_TRUE(Action("ToolButtonDelete")->isEnabled());
        }
    }
}

// The option panel of the selected region is part of the busy rule: name,
// position, size and the kind's own options cannot be edited while the frame
// threads draw the region.
TEST_F(DeviceActionsTest, WhileAPreviewRunsTheOptionPanelIsDisabled)
{
    FForm->Insert().AddProgram(true);
    ASSERT_TRUE(FForm->Insert().AddRegion(int(TRegionType::Text), true));
    TRegionOptionPanel* Panel = FForm->RegionOptions();
    ASSERT_TRUE(Panel->Region());
    const QList<QWidget*> Controls{Panel->RegionNameEdit(), Panel->RegionXEdit(), Panel->RegionWidthEdit(),
                                   Panel->SpeedList(), Panel->FlashBorderEnabledBox(), Panel->TextFrame()};
    for (QWidget* Control : Controls)
        EXPECT_TRUE(Control->isEnabled()) << Control->objectName().toStdString();

    Action("ActionPreview")->trigger();
    ASSERT_TRUE(FForm->CurrentScreen()->Previewing());
    for (QWidget* Control : Controls)
        EXPECT_FALSE(Control->isEnabled()) << Control->objectName().toStdString();

    Action("ActionPreview")->trigger();
    ASSERT_FALSE(FForm->CurrentScreen()->Previewing());
    for (QWidget* Control : Controls)
        EXPECT_TRUE(Control->isEnabled()) << Control->objectName().toStdString();
}

TEST_F(DeviceActionsTest, AWrongAccessCodeAsksAgainAndTheRightOneOpensTheScreenParameters)
{
    QStringList Shown;
    QStringList Codes{QStringLiteral("123"), QStringLiteral("274")};
    FForm->Device().SetDialogRunner([&](QDialog& ADialog) {
        if (auto* Prompt = qobject_cast<TPasswordDlg*>(&ADialog)) {
            Shown.append(QStringLiteral("password"));
            if (Codes.isEmpty())
                return int(QDialog::Rejected);
            Prompt->Password()->setText(Codes.takeFirst());
            return int(QDialog::Accepted);
        }
        if (qobject_cast<TdlgMonitorSetting*>(&ADialog))
            Shown.append(QStringLiteral("parameters"));
        return int(QDialog::Rejected);
    });
    Action("ActionModifyMonitorParams")->trigger();
    EXPECT_EQ(Shown, (QStringList{QStringLiteral("password"), QStringLiteral("password"), QStringLiteral("parameters")}));
    ASSERT_EQ(FBoxes->Requests().size(), 1);
    EXPECT_EQ(FBoxes->Requests().front().Text,
              FForm->WindowText(QStringLiteral("Messages.CheckAdminPasswordFail"), QStringLiteral("密码错误！")));

    // Cancelling the prompt does nothing more.
    Shown.clear();
    Action("ActionModifyMonitorParams")->trigger();
    EXPECT_EQ(Shown, QStringList{QStringLiteral("password")});
}

TEST_F(DeviceActionsTest, TheLanguageMenuSwitchesTheOpenWindowsTexts)
{
    QMenu* Languages = FForm->menuBar()->findChild<QMenu*>(QStringLiteral("mnuLanguage"));
    ASSERT_TRUE(Languages);
    ASSERT_EQ(Languages->actions().size(), 2);
    const auto Captions = [this] {
        return QStringList{Action("ActionProtocolSetDateTime")->text(), Action("ActionAddText")->text(),
                           Action("ActionSaveProject")->text(), FForm->windowTitle().section(QStringLiteral(" - "), 0, 0)};
    };
    Languages->actions()[0]->trigger();
    const QStringList Chinese = Captions();
    EXPECT_EQ(Chinese[0], QStringLiteral("校时"));
    Languages->actions()[1]->trigger();
    EXPECT_TRUE(Languages->actions()[1]->isChecked());
    EXPECT_EQ(Captions(), (QStringList{QStringLiteral("Set clock"), QStringLiteral("Text"), QStringLiteral("Save project"),
                                       QStringLiteral("LED Sign Editor")}));
    Languages->actions()[0]->trigger();
    EXPECT_EQ(Captions(), Chinese);
}

// A language choice that cannot be kept for the next start (a folder where
// the data folder's choice file must be written) switches the window all
// the same and says so, naming the file and why, in the chosen language.
TEST_F(DeviceActionsTest, ALanguageChoiceThatCannotBeKeptSwitchesAndSaysWhy)
{
    QTemporaryDir Data;
    AppPaths::SetFolders(FFolder.Path(), Data.path());
    const auto OneFolderAgain = qScopeGuard([this] { AppPaths::SetAppFolder(FFolder.Path()); });
    const QString Choice = TLanguageHandler::GetSelectionFile();
    ASSERT_TRUE(QDir().mkpath(Choice + QStringLiteral("/inside")));
    QMenu* Languages = FForm->menuBar()->findChild<QMenu*>(QStringLiteral("mnuLanguage"));
    ASSERT_TRUE(Languages);
    ASSERT_EQ(Languages->actions().size(), 2);
    const struct
    {
        int Entry;
        const char* SetClock;
    } Cases[] = {{0, "校时"}, {1, "Set clock"}};
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.SetClock);
        FBoxes->ClearRequests();
        Languages->actions()[Case.Entry]->trigger();
        EXPECT_EQ(Action("ActionProtocolSetDateTime")->text(), QString::fromUtf8(Case.SetClock));
        EXPECT_TRUE(Languages->actions()[Case.Entry]->isChecked());
        ASSERT_EQ(FBoxes->Requests().size(), 1);
        const QString Told = FBoxes->Requests()[0].Text;
        EXPECT_EQ(FBoxes->Requests()[0].Icon, TMessageBoxIcon::Warning);
        EXPECT_TRUE(Told.startsWith(FForm->WindowText(QStringLiteral("Messages.LanguageNotKept"), QString()).section(
                        QStringLiteral("%s"), 0, 0)))
            << Told.toStdString();
        EXPECT_TRUE(Told.contains(QDir::toNativeSeparators(Choice))) << Told.toStdString();
        EXPECT_TRUE(Told.contains(GLanguageHandler()->GetMessage(QStringLiteral("Comm.FileFolderInTheWay"), QStringLiteral("有同名的文件夹挡在那里"))))
            << Told.toStdString();
    }
    // Kept again: nothing to tell.
    ASSERT_TRUE(QDir(Choice).removeRecursively());
    FBoxes->ClearRequests();
    Languages->actions()[0]->trigger();
    EXPECT_TRUE(FBoxes->Requests().isEmpty());
    EXPECT_EQ(TLanguageHandler().GetSelectedIndex(), 1);
}

// The screen's values below the canvas that are words (its colour and its
// link) follow a language switch at once, without waiting for a redraw.
TEST_F(DeviceActionsTest, TheScreenValuesBelowTheCanvasFollowTheLanguage)
{
    QMenu* Languages = FForm->menuBar()->findChild<QMenu*>(QStringLiteral("mnuLanguage"));
    ASSERT_TRUE(Languages);
    ASSERT_EQ(Languages->actions().size(), 2);
    const auto Value = [this](const char* AName) {
        const auto* Label = FForm->findChild<QLabel*>(QString::fromLatin1(AName));
        return Label ? Label->text() : QStringLiteral("(none)");
    };
    const TMonitorInfo* Info = FForm->CurrentScreen()->MonitorInfo();
    for (int Entry : {0, 1, 0}) {
        Languages->actions()[Entry]->trigger();
        SCOPED_TRACE(GLanguageHandler()->GetLanguageCode().toStdString());
        const QString Colour = Info->GetColorModeName();
        const QString Link = GLanguageHandler()->GetProtocolName(int(Info->CommunicationParameter()->ProtocolType()));
        ASSERT_FALSE(Colour.isEmpty());
        EXPECT_EQ(Value("txtMonitorColorMode").toStdString(), Colour.toStdString());
        EXPECT_EQ(Value("txtMonitorConnectMode").toStdString(), Link.toStdString());
    }
    // The two languages name them differently.
    Languages->actions()[1]->trigger();
    const QString English = Value("txtMonitorColorMode") + Value("txtMonitorConnectMode");
    Languages->actions()[0]->trigger();
    EXPECT_NE(Value("txtMonitorColorMode") + Value("txtMonitorConnectMode"), English);
}

// The status bar shows a status text whole while the window has room for
// it, and its whole text as the tip where it does not.
TEST_F(DeviceActionsTest, TheStatusBarShowsItsTextWholeOrAsItsTip)
{
    QMenu* Languages = FForm->menuBar()->findChild<QMenu*>(QStringLiteral("mnuLanguage"));
    ASSERT_TRUE(Languages);
    QLabel* Status = FForm->StatusPanel();
    int Cut = 0;
    for (int Entry : {0, 1}) {
        Languages->actions()[Entry]->trigger();
        for (const int Width : {1104, 320}) {
            FForm->resize(Width, 673);
            for (int Code = 1; Code <= 19; ++Code) {
                bool Known = false;
                const QString Text = TStatusRelay::GetStatusText(Code, nullptr, &Known);
                if (!Known)
                    continue;
                FForm->ShowStatusCode(Code);
                QCoreApplication::processEvents();
                const bool Whole = Status->width() >= Status->sizeHint().width();
                Cut += Whole ? 0 : 1;
                SCOPED_TRACE(Text.toStdString() + " at " + std::to_string(Width));
                EXPECT_TRUE(Whole || Status->toolTip() == Text)
                    << "shows " << Status->width() << " of " << Status->sizeHint().width();
                // The window's designed width shows every text whole.
                if (Width == 1104) {
                    EXPECT_TRUE(Whole) << "shows " << Status->width() << " of " << Status->sizeHint().width();
                }
            }
        }
    }
    // The narrow window cuts some texts: their tips were looked at.
    EXPECT_GT(Cut, 0);
}

// A card command cancelled while it connects takes its "connecting" text
// off the status bar: the command will not report, so nothing else would.
TEST_F(DeviceActionsTest, ACardCommandCancelledWhileConnectingClearsTheStatusBar)
{
    // The screen's card never answers, and each try waits longer than
    // CTest's timeout: only the cancel ends the command, and one that waited
    // instead is stopped by CTest.
    UdpCardPeer Card([](const CardFrames::TRequest&) { return std::vector<TPeerAnswer>{}; });
    TCommunicationParameter* Link = FForm->CurrentScreen()->MonitorInfo()->CommunicationParameter();
    Link->SetProtocolType(TProtocolType::Udp);
    Link->NetWorkParameterInfo()->SetIp(QStringLiteral("127.0.0.1"));
    Link->NetWorkParameterInfo()->SetPort(Card.Port());
    Link->SetDelay(600);
    TCardDialog::SetMillisecondsPerSecond(1000);
    const auto Button = [](QDialog& ADialog, const char* AName) {
        return ADialog.findChild<QPushButton*>(QString::fromLatin1(AName));
    };
    struct TCase
    {
        const char* Name;
        const char* Action;
        // Starts the command as the user does (the model query starts on show).
        std::function<void(QDialog&)> Start;
        // Cancels it as the user does.
        std::function<void(QDialog&)> Cancel;
    };
    const auto ClickOk = [&Button](QDialog& ADialog) { Button(ADialog, "btnOK")->click(); };
    const auto ClickCancel = [&Button](QDialog& ADialog) { Button(ADialog, "btnCancel")->click(); };
    const auto Brightness = [](bool AByTime) {
        return [AByTime](QDialog& ADialog) {
            auto& Dialog = static_cast<TDlgProtocolSetLight&>(ADialog);
            (AByTime ? Dialog.optTimeBright() : Dialog.optManual())->click();
            Dialog.btnOK()->click();
        };
    };
    const TCase Cases[] = {
        {"clock", "ActionProtocolSetDateTime", ClickOk, ClickCancel},
        {"brightness by hand", "ActionProtocolSetLight", Brightness(false), ClickCancel},
        {"brightness by time", "ActionProtocolSetLight", Brightness(true), ClickCancel},
        {"card model (its close box)", "ActionProtocolQueryModel", [](QDialog&) {},
         [](QDialog& ADialog) { ADialog.close(); }},
    };
    const QString Connecting = TStatusRelay::GetStatusText(1);
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        const int Asked = Card.Count();
        QString ShownWhileConnecting;
        bool Closed = false;
        FForm->Device().SetDialogRunner([&](QDialog& ADialog) {
            ADialog.show();
            Case.Start(ADialog);
            // Without a bound of its own: a request that never comes is
            // stopped by CTest's timeout.
            while (Card.Count() == Asked) {
                QCoreApplication::processEvents();
                QThread::msleep(2);
            }
            QCoreApplication::processEvents();
            ShownWhileConnecting = FForm->StatusPanel()->text();
            Case.Cancel(ADialog);
            Closed = !ADialog.isVisible();
            return ADialog.result();
        });
        Action(Case.Action)->trigger();
        QCoreApplication::processEvents();
        EXPECT_EQ(Card.Count(), Asked + 1);
        EXPECT_EQ(ShownWhileConnecting.toStdString(), Connecting.toStdString());
        EXPECT_TRUE(Closed);
        EXPECT_EQ(FForm->StatusPanel()->text().toStdString(), "");
    }
    TCardDialog::SetMillisecondsPerSecond(0);
}

// Font smoothing (Ctrl+F7): off at start with its command checked, as the
// program has always drawn; the command switches the smoothing of the text
// the regions draw, and the canvas shows it at once.
TEST_F(DeviceActionsTest, TheFontSmoothingCommandSwitchesHowRegionTextIsDrawn)
{
    QAction* Smoothing = Action("ActionClearType");
    ASSERT_TRUE(Smoothing);
    EXPECT_TRUE(Smoothing->isCheckable());
    EXPECT_TRUE(Smoothing->isChecked());
    EXPECT_EQ(Smoothing->shortcut(), QKeySequence(QStringLiteral("Ctrl+F7")));
    EXPECT_FALSE(TFont::Smoothing());
    QMenu* Device = FForm->menuBar()->findChild<QMenu*>(QStringLiteral("mnuDevice"));
    ASSERT_TRUE(Device);
    EXPECT_TRUE(Device->actions().contains(Smoothing));

    FForm->Insert().AddProgram(true);
    ASSERT_TRUE(FForm->Insert().AddRegion(int(TRegionType::Text), true));
    auto* Region = dynamic_cast<TTextRegionInfo*>(FForm->RegionOptions()->Region());
    ASSERT_TRUE(Region);
    TSignOleRichEdit Editor;
    Editor.SetRTF(QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 DejaVu Sans;}}\\f0\\fs24 Hello, LED}"));
    Region->UpdateFromEditor(Editor);
    const auto Content = [Region] { return Region->RegionImage()->ContentBitmap().Image().copy(); };
    const QImage Sharp = Content();

    Smoothing->trigger();
    EXPECT_FALSE(Smoothing->isChecked());
    EXPECT_TRUE(TFont::Smoothing());
    EXPECT_NE(Content(), Sharp);
    Smoothing->trigger();
    EXPECT_TRUE(Smoothing->isChecked());
    EXPECT_FALSE(TFont::Smoothing());
    EXPECT_EQ(Content(), Sharp);
}

TEST_F(DeviceActionsTest, HelpWithoutAViewerSaysSoInAMessage)
{
    // The help list of a chosen language.
    FForm->Device().SelectLanguage(1);
    QMenu* Help = FForm->menuBar()->findChild<QMenu*>(QStringLiteral("mnuHelp"));
    ASSERT_TRUE(Help);
    ASSERT_FALSE(Help->actions().isEmpty());
    QList<QUrl> Opened;
    bool ViewerThere = false;
    FForm->Device().SetUrlOpener([&](const QUrl& AUrl) {
        Opened << AUrl;
        return ViewerThere;
    });
    FBoxes->ClearRequests();
    Help->actions()[0]->trigger();
    ASSERT_EQ(Opened.size(), 1);
    const QString Document = Opened[0].toLocalFile();
    EXPECT_TRUE(Document.endsWith(QStringLiteral("guide.html"))) << Document.toStdString();
    ASSERT_EQ(FBoxes->Requests().size(), 1);
    EXPECT_EQ(FBoxes->Requests()[0].Icon, TMessageBoxIcon::Warning);
    EXPECT_TRUE(FBoxes->Requests()[0].Text.contains(QDir::toNativeSeparators(Document)))
        << FBoxes->Requests()[0].Text.toStdString();

    // A viewer that takes the document: nothing more to say.
    ViewerThere = true;
    FBoxes->ClearRequests();
    Help->actions()[0]->trigger();
    EXPECT_EQ(Opened.size(), 2);
    EXPECT_TRUE(FBoxes->Requests().isEmpty());
}

// With the automatic entry the Help menu has no entries and is not opened
// empty (a menu opened with nothing in it gets an empty frame, which the
// window system then keeps from showing the menu later). After a language
// is chosen, also the one the automatic entry stood for, the menu holds
// that language's entries, is drawn at their size, and each opens its file.
TEST_F(DeviceActionsTest, TheHelpMenuShowsTheEntriesOfTheChosenLanguage)
{
    QMenu* Help = FForm->menuBar()->findChild<QMenu*>(QStringLiteral("mnuHelp"));
    ASSERT_TRUE(Help);
    QList<QUrl> Opened;
    FForm->Device().SetUrlOpener([&](const QUrl& AUrl) {
        Opened << AUrl;
        return true;
    });
    const auto OpenFromMenuBar = [&] {
        FForm->menuBar()->setActiveAction(Help->menuAction());
        QCoreApplication::processEvents();
    };
    const auto Close = [&] {
        Help->hide();
        FForm->menuBar()->setActiveAction(nullptr);
        QCoreApplication::processEvents();
    };

    ASSERT_EQ(GLanguageHandler()->GetSelectedIndex(), 0);
    EXPECT_TRUE(Help->actions().isEmpty());
    OpenFromMenuBar();
    EXPECT_TRUE(!Help->isVisible() || !Help->geometry().isEmpty())
        << Help->geometry().width() << " x " << Help->geometry().height();
    EXPECT_FALSE(Help->testAttribute(Qt::WA_OutsideWSRange));
    Close();

    // The language the automatic entry stood for loads no other file; then the other one.
    const QStringList Files = GLanguageHandler()->GetLanguageFiles();
    const int Same = int(Files.indexOf(Files.value(0), 1));
    ASSERT_GT(Same, 0);
    for (const int Entry : {Same, 3 - Same}) {
        QAction* Choice = FForm->findChild<QAction*>(QStringLiteral("ActionSelectLanguage%1").arg(Entry));
        ASSERT_TRUE(Choice);
        Choice->trigger();
        const QString Code = GLanguageHandler()->GetLanguageCode();
        SCOPED_TRACE(Code.toStdString());
        const QStringList Entries = GLanguageHandler()->GetHelpEntries();
        ASSERT_FALSE(Entries.isEmpty());
        ASSERT_EQ(Help->actions().size(), Entries.size());
        EXPECT_TRUE(Help->menuAction()->isEnabled());
        EXPECT_TRUE(Help->isEnabled());
        for (int I = 0; I < Entries.size(); ++I) {
            QAction* Item = Help->actions()[I];
            EXPECT_EQ(Item->text(), Entries[I].section(QLatin1Char('='), 0, 0));
            EXPECT_TRUE(Item->isVisible());
            EXPECT_TRUE(Item->isEnabled());
        }
        EXPECT_GT(Help->sizeHint().height(), 0);

        OpenFromMenuBar();
        EXPECT_TRUE(Help->isVisible());
        EXPECT_FALSE(Help->geometry().isEmpty());
        EXPECT_FALSE(Help->testAttribute(Qt::WA_OutsideWSRange));
        EXPECT_TRUE(Help->windowHandle() && Help->windowHandle()->isVisible());
        Close();

        for (int I = 0; I < Entries.size(); ++I) {
            Opened.clear();
            Help->actions()[I]->trigger();
            ASSERT_EQ(Opened.size(), 1);
            EXPECT_EQ(Opened[0].toLocalFile(), Entries[I].section(QLatin1Char('='), 1).trimmed());
            EXPECT_TRUE(Opened[0].toLocalFile().contains(QLatin1Char('/') + Code + QLatin1Char('/')))
                << Opened[0].toLocalFile().toStdString();
        }
    }
}

TEST_F(DeviceActionsTest, ZoomStaysWithinItsBounds)
{
    const struct
    {
        const char* Button;
        int Start;
        int Expected;
    } Cases[] = {{"ToolButtonZoomOut", 4, 4}, {"ToolButtonZoomOut", 2, 3}, {"ToolButtonZoomIn", 1, 1},
                 {"ToolButtonZoomIn", 3, 2},  {"ToolButtonZoomInit", 4, 1}};
    for (const auto& Case : Cases) {
        FForm->FrameMonitor()->SetZoom(Case.Start);
        Action(Case.Button)->trigger();
        EXPECT_EQ(FForm->FrameMonitor()->Zoom(), Case.Expected) << Case.Button << " " << Case.Start;
        EXPECT_EQ(FForm->CurrentScreen()->Zoom(), Case.Expected);
    }
}

// A board type deleted: the screens on it go to board type 0, every other
// screen keeps its own where the list holds it now, and a screen whose pair
// went away keeps naming it rather than taking the entry that moved to its
// place.
TEST_F(DeviceActionsTest, ScreensFollowADeletedScanSet)
{
    TScanSetCatalogue& ScanSets = GSystemConfigHandler()->ScanSets();
    const QString ScanFolder = ScanSets.GetScanSetFolder();
    WritePair(ScanFolder, "P1");
    WritePair(ScanFolder, "P2");
    for (const char* Name : {"Board9", "Board10"})
        ASSERT_TRUE(ScanSets.SaveScanSetInfo(TScanSetInfo::CreateWithValues(QLatin1String(Name), 4, 4, 8, 0, 0, 1, false),
                                             -1, TScanSetCatalogue::KScanSetAdd));
    ScanSets.ReloadScanSetInfos();
    const int P1 = ScanSets.GetScanFileStart();
    ASSERT_EQ(ScanSets.GetScanSetInfo(P1 + 1).Name, QStringLiteral("P2"));
    ASSERT_EQ(ScanSets.GetScanSetInfo(P1 + 2).Name, QStringLiteral("Board9"));
    ASSERT_EQ(ScanSets.GetScanSetInfo(P1 + 3).Name, QStringLiteral("Board10"));
    TLedFactoryList& Screens = FForm->Document().Screens();
    while (Screens.Count() < 5)
        Screens.Add(std::make_unique<TLedFactory>().release());
    const int Before[] = {1, P1, P1 + 1, P1 + 2, P1 + 3};
    for (int I = 0; I < 5; ++I)
        Screens[I]->MonitorInfo()->SetScanSetIndex(Before[I]);
    // P2 went away and the list was read again (as an export does): its
    // screen keeps naming it.
    for (const char* Extension : {".SCF", ".SEF"})
        ASSERT_TRUE(QFile::remove(ScanFolder + QStringLiteral("P2") + QLatin1String(Extension)));
    ScanSets.ReloadScanSetInfos();
    for (int I = 0; I < 5; ++I)
        Screens[I]->MonitorInfo()->RetakeScanSet();
    ASSERT_EQ(Screens[2]->MonitorInfo()->ScanSet().Name, QStringLiteral("P2"));

    ASSERT_TRUE(ScanSets.SaveScanSetInfo(ScanSets.GetScanSetInfo(P1), P1, TScanSetCatalogue::KScanSetDelete));
    QCoreApplication::processEvents(); // the deletion reaches the screens queued

    const struct
    {
        const char* BoardType;
        int Index;
    } After[] = {{nullptr, 1}, {nullptr, 0}, {"P2", -1}, {"Board9", P1}, {"Board10", P1 + 1}};
    for (int I = 0; I < 5; ++I) {
        SCOPED_TRACE(I);
        const TMonitorInfo& Monitor = *Screens[I]->MonitorInfo();
        if (After[I].BoardType) {
            EXPECT_EQ(Monitor.ScanSet().Name.toStdString(), After[I].BoardType);
        }
        if (After[I].Index >= 0) {
            EXPECT_EQ(Monitor.ScanSetIndex(), After[I].Index);
        }
    }
    EXPECT_EQ(Screens[2]->MonitorInfo()->ListedScanSetIndex(), -1);

    // The entry now at the place the gone pair's screen last had goes: that
    // screen keeps naming its own, only the deleted one's screen goes to 0.
    ASSERT_EQ(Screens[2]->MonitorInfo()->ScanSetIndex(), P1 + 1);
    ASSERT_EQ(ScanSets.GetScanSetInfo(P1 + 1).Name, QStringLiteral("Board10"));
    ASSERT_TRUE(ScanSets.SaveScanSetInfo(ScanSets.GetScanSetInfo(P1 + 1), P1 + 1, TScanSetCatalogue::KScanSetDelete));
    QCoreApplication::processEvents();
    EXPECT_EQ(Screens[2]->MonitorInfo()->ScanSet().Name, QStringLiteral("P2"));
    EXPECT_EQ(Screens[2]->MonitorInfo()->ScanSetIndex(), P1 + 1);
    EXPECT_EQ(Screens[4]->MonitorInfo()->ScanSetIndex(), 0);
    EXPECT_EQ(Screens[3]->MonitorInfo()->ScanSet().Name, QStringLiteral("Board9"));
}

// A board type of the settings file renamed in the board-type dialog: the
// screens on it take it with its new name (so that a save names it so),
// and so do the terminals of the GPRS group file that name it; the other
// screens and terminals keep theirs.
TEST_F(DeviceActionsTest, ScreensAndTerminalsFollowARenamedBoardType)
{
    TScanSetCatalogue& ScanSets = GSystemConfigHandler()->ScanSets();
    for (const char* Name : {"Board9", "Board10"})
        ASSERT_TRUE(
            ScanSets.SaveScanSetInfo(TScanSetInfo::CreateWithValues(QLatin1String(Name), 4, 4, 8, 0, 0, 1, false), -1,
                                     TScanSetCatalogue::KScanSetAdd));
    ScanSets.ReloadScanSetInfos();
    const int Board9 = int(Names(ScanSets).indexOf(QStringLiteral("Board9")));
    ASSERT_GE(Board9, 2);
    TLedFactoryList& Screens = FForm->Document().Screens();
    while (Screens.Count() < 2)
        Screens.Add(std::make_unique<TLedFactory>().release());
    Screens[0]->MonitorInfo()->SetScanSetIndex(Board9);
    Screens[1]->MonitorInfo()->SetScanSetIndex(Board9 + 1);
    TColonyConfigFiles* Colony = GColonyConfigFiles();
    {
        QFile Groups(Colony->GroupsFileName());
        ASSERT_TRUE(Groups.open(QIODevice::WriteOnly));
        Groups.write("<GprsGroups><ColonyCardInfos>"
                     "<ColonyCardInfo><Id>1</Id><ScanSetIndex>" +
                     QByteArray::number(Board9) +
                     "</ScanSetIndex><ScanSetName>Board9</ScanSetName></ColonyCardInfo>"
                     "<ColonyCardInfo><Id>2</Id><ScanSetIndex>" +
                     QByteArray::number(Board9 + 1) +
                     "</ScanSetIndex><ScanSetName>Board10</ScanSetName></ColonyCardInfo>"
                     "</ColonyCardInfos></GprsGroups>");
    }

    TScanSetInfo Renamed = ScanSets.GetScanSetInfo(Board9);
    Renamed.Name = QStringLiteral("Outdoor");
    Renamed.RowCount = 8;
    ASSERT_TRUE(ScanSets.SaveScanSetInfo(Renamed, Board9, TScanSetCatalogue::KScanSetChange));
    QCoreApplication::processEvents(); // the change reaches the screens queued

    const TMonitorInfo& Own = *Screens[0]->MonitorInfo();
    EXPECT_EQ(Own.ScanSet().Name, QStringLiteral("Outdoor"));
    EXPECT_EQ(Own.ScanSet().RowCount, 8);
    EXPECT_EQ(Own.ListedScanSetIndex(), Board9);
    EXPECT_EQ(Screens[1]->MonitorInfo()->ScanSet().Name, QStringLiteral("Board10"));
    TGprsColonyCardGroupsInfo Terminals;
    Colony->LoadColonyCardGroups(Terminals);
    ASSERT_EQ(Terminals.CardCount(), 2);
    EXPECT_EQ(Terminals.FindCard(QStringLiteral("1"))->ScanSet.Name, QStringLiteral("Outdoor"));
    EXPECT_EQ(Terminals.FindCard(QStringLiteral("2"))->ScanSet.Name, QStringLiteral("Board10"));
    EXPECT_TRUE(FBoxes->Requests().isEmpty());
    QFile::remove(Colony->GroupsFileName());
}

// Deleting a board type whose files cannot be removed (a folder where its
// .SEF should be) tells why, naming the file; the board type stays in the
// dialog's list and every screen keeps its own.
TEST_F(DeviceActionsTest, ABoardTypeWhoseFilesCannotGoStaysWithItsScreens)
{
    TScanSetCatalogue& ScanSets = GSystemConfigHandler()->ScanSets();
    const QString Folder = ScanSets.GetScanSetFolder();
    ASSERT_TRUE(QDir().mkpath(Folder));
    const QString Sef = Folder + QStringLiteral("Own.SEF");
    for (const auto& [File, Size] : {std::pair{Folder + QStringLiteral("Own.SCF"), 96}, std::pair{Sef, 600}}) {
        QFile Out(File);
        ASSERT_TRUE(Out.open(QIODevice::WriteOnly));
        Out.write(QByteArray(Size, '\0'));
    }
    ScanSets.LoadScanSetInfos();
    const int Own = int(Names(ScanSets).indexOf(QStringLiteral("Own")));
    ASSERT_GE(Own, 2);
    while (ScanSets.GetScanSetCount() <= Own + 1)
        ASSERT_TRUE(ScanSets.SaveScanSetInfo(
            TScanSetInfo::CreateWithValues(QStringLiteral("Later%1").arg(ScanSets.GetScanSetCount()), 4, 4, 8, 0, 0, 1, false),
            -1, TScanSetCatalogue::KScanSetAdd));
    TLedFactoryList& Screens = FForm->Document().Screens();
    while (Screens.Count() < 2)
        Screens.Add(std::make_unique<TLedFactory>().release());
    Screens[0]->MonitorInfo()->SetScanSetIndex(Own);
    Screens[1]->MonitorInfo()->SetScanSetIndex(Own + 1);
    FForm->ProjectTree()->setCurrentItem(FForm->ProjectTree()->topLevelItem(0));
    ASSERT_EQ(FForm->CurrentScreen(), Screens[0]);

    QStringList BoardTypesBefore, BoardTypesAfter;
    QString ShownAfter;
    ChangeParametersWith([&](TdlgMonitorSetting& ADialog) {
        for (int I = 0; I < ADialog.cmbBoardType()->count(); ++I)
            BoardTypesBefore << ADialog.cmbBoardType()->itemText(I);
        // The .SEF turns into a folder while the dialog is open.
        QFile::remove(Sef);
        QDir().mkpath(Sef + QStringLiteral("/inside"));
        FBoxes->ClearRequests();
        ADialog.btnDeleteScanSetInfoClick();
        for (int I = 0; I < ADialog.cmbBoardType()->count(); ++I)
            BoardTypesAfter << ADialog.cmbBoardType()->itemText(I);
        ShownAfter = ADialog.cmbBoardType()->currentText();
    });
    Action("ActionModifyMonitorParams")->trigger();
    QCoreApplication::processEvents();

    // The question, then the warning that names the file and why.
    EXPECT_EQ(FBoxes->Requests().size(), 2);
    const QString Told = FBoxes->Requests().size() > 1 ? FBoxes->Requests()[1].Text : QString();
    EXPECT_TRUE(FBoxes->Requests().size() < 2 || FBoxes->Requests()[1].Icon == TMessageBoxIcon::Warning);
    EXPECT_TRUE(Told.contains(QDir::toNativeSeparators(Sef))) << Told.toStdString();
    EXPECT_TRUE(Told.contains(GLanguageHandler()->GetMessage(QStringLiteral("Comm.FileIsFolder"), QStringLiteral("它是文件夹"))))
        << Told.toStdString();
    EXPECT_EQ(BoardTypesAfter, BoardTypesBefore);
    EXPECT_EQ(ShownAfter, QStringLiteral("Own"));
    EXPECT_EQ(Names(ScanSets).indexOf(QStringLiteral("Own")), Own);
    EXPECT_EQ(Screens[0]->MonitorInfo()->ScanSetIndex(), Own);
    EXPECT_EQ(Screens[0]->MonitorInfo()->ScanSet().Name, QStringLiteral("Own"));
    EXPECT_EQ(Screens[1]->MonitorInfo()->ScanSetIndex(), Own + 1);
    EXPECT_TRUE(QFileInfo::exists(Folder + QStringLiteral("Own.SCF")));
}

// A board type added lists them all again: every screen keeps its own,
// found where the list holds it now (an entry of the settings file after
// the scan-file pairs moves down with them); a screen whose pair went away
// keeps naming it, not the entry that moved to its place.
TEST_F(DeviceActionsTest, ScreensKeepTheirBoardTypesWhenOneIsAdded)
{
    TScanSetCatalogue& ScanSets = GSystemConfigHandler()->ScanSets();
    const QString ScanFolder = ScanSets.GetScanSetFolder();
    WritePair(ScanFolder, "P1");
    WritePair(ScanFolder, "P2");
    ASSERT_TRUE(
        ScanSets.SaveScanSetInfo(TScanSetInfo::CreateWithValues(QStringLiteral("Board9"), 4, 4, 8, 0, 0, 1, false), -1,
                                 TScanSetCatalogue::KScanSetAdd));
    ScanSets.ReloadScanSetInfos();
    const int P1 = ScanSets.GetScanFileStart();
    ASSERT_EQ(ScanSets.GetScanSetInfo(P1 + 1).Name, QStringLiteral("P2"));
    ASSERT_EQ(ScanSets.GetScanSetInfo(P1 + 2).Name, QStringLiteral("Board9"));
    TLedFactoryList& Screens = FForm->Document().Screens();
    while (Screens.Count() < 3)
        Screens.Add(std::make_unique<TLedFactory>().release());
    const int Before[] = {P1, P1 + 1, P1 + 2};
    for (int I = 0; I < 3; ++I)
        Screens[I]->MonitorInfo()->SetScanSetIndex(Before[I]);

    // P2 went away; two pairs are added, as the scan-setting tool leaves them.
    for (const char* Extension : {".SCF", ".SEF"})
        ASSERT_TRUE(QFile::remove(ScanFolder + QStringLiteral("P2") + QLatin1String(Extension)));
    WritePair(ScanFolder, "P3");
    WritePair(ScanFolder, "P4");
    ScanSets.ReloadScanSetInfos();
    FForm->Device().ScanSetAdded();

    const struct
    {
        const char* BoardType;
        int Index;
    } After[] = {{"P1", P1}, {"P2", P1 + 1}, {"Board9", P1 + 3}};
    for (int I = 0; I < 3; ++I) {
        SCOPED_TRACE(I);
        const TMonitorInfo& Monitor = *Screens[I]->MonitorInfo();
        EXPECT_EQ(Monitor.ScanSet().Name.toStdString(), After[I].BoardType);
        EXPECT_EQ(Monitor.ScanSetIndex(), After[I].Index);
    }
}

namespace {

// Stands in for the table editor: every table is accepted as it is.
class TAcceptingTableEditor : public ITableEditor
{
public:
    bool EditTable(TGridTable&, const TTableEditRequest&) override { return true; }
};

} // namespace

// A colour-mode change draws every table of the screen again; the tables
// that cannot be saved (here a dozen, on a full disk) are told in one
// message that fits the screen: the first ten and how many more, the day's
// log holding them all.
TEST_F(DeviceActionsTest, TablesNotSavedAfterAColourChangeAreNamedTenAndCounted)
{
    // A model of one and of two colours, so that the dialog offers both.
    FForm.reset();
    TCardModelInfo TwoColours = TCardModelSetup::Model("M4S");
    TwoColours.ColorCount = 2;
    OpenWindow({TCardModelSetup::Model("M4S"), TwoColours});
    ASSERT_EQ(FForm->CurrentScreen()->MonitorInfo()->ColorMode(), 0);
    ASSERT_TRUE(FForm->Insert().AddProgram(true));
    auto* Region = dynamic_cast<TPictureRegionInfo*>(FForm->Insert().AddRegion(int(TRegionType::Picture), true));
    ASSERT_NE(Region, nullptr);
    QStringList Tables;
    for (int I = 0; I < 12; ++I) {
        const QString Table = GSystemConfigHandler()->NewCgrFileName();
        TGridTable().SaveToFile(Table);
        ASSERT_NE(Region->AddItem(TRtfRegion::TypeGrid, Table, true, false), nullptr) << I;
        Tables << QDir::toNativeSeparators(Table);
    }
    ITableEditor::Install(std::make_shared<TAcceptingTableEditor>());
    TSafeFileWriter::SetFailureHook([](TSafeFileWriter::TStep AStep, const QString& AFile) {
        return AStep == TSafeFileWriter::TStep::Replace && AFile.endsWith(QStringLiteral(".cgr"));
    });
    const auto Restore = qScopeGuard([] {
        TSafeFileWriter::SetFailureHook({});
        ITableEditor::Install(nullptr);
    });
    // The two-colour board preset.
    ChangeParametersWith([](TdlgMonitorSetting& ADialog) { ADialog.PresetButton(1)->click(); });
    RemoveDayLogs();
    FBoxes->ClearRequests();
    TLogHandler::Start();
    Action("ActionModifyMonitorParams")->trigger();
    TLogHandler::Stop();
    ASSERT_EQ(FForm->CurrentScreen()->MonitorInfo()->ColorMode(), 1);

    ASSERT_EQ(FBoxes->Requests().size(), 1);
    const QString Told = FBoxes->Requests().front().Text;
    const QStringList Lines = Told.split(QStringLiteral("\r\n"));
    // The heading, ten tables, how many more.
    ASSERT_EQ(Lines.size(), 12) << Told.toStdString();
    EXPECT_EQ(Lines.front().toStdString(), FForm->WindowText(QStringLiteral("Messages.TablesNotRedrawn"),
                                                             QStringLiteral("颜色设置改变后，以下表格未能重新保存："))
                                               .toStdString());
    for (int I = 0; I < 10; ++I)
        EXPECT_TRUE(Lines[I + 1].contains(Tables[I])) << Lines[I + 1].toStdString();
    EXPECT_EQ(Lines.last().toStdString(),
              GLanguageHandler()
                  ->GetTextFmt(QStringLiteral("TMainForm"), QStringLiteral("Messages.ReplaceFilesMore"),
                               QStringLiteral("……另有 %d 个文件"), {2})
                  .toStdString());
    const QString Log = QString::fromUtf8(ReadDayLogs());
    for (const QString& Table : Tables)
        EXPECT_TRUE(Log.contains(Table)) << Table.toStdString();
}

TEST_F(DeviceActionsTest, CardSearchFindsTheCardBehindASerialLine)
{
    // Each try waits longer than CTest's timeout (the search's 6 s at 100 s
    // each): only an answer or a cancel ends it.
    TCardDialog::SetMillisecondsPerSecond(100000);
    const auto ResetWait = qScopeGuard([] { TCardDialog::SetMillisecondsPerSecond(0); });
    PtyCardPeer Card([](const CardFrames::TRequest& R) {
        return std::vector<TPeerAnswer>{{R.Code == 54 ? CardFrames::Reply(5054, "PM8,V1.0,W512,H32,")
                                                      : CardFrames::Reply(R.Code + 5000, "0")}};
    });
    ASSERT_FALSE(Card.Device().isEmpty());
    TMonitorInfo Screen;
    Screen.CommunicationParameter()->SetProtocolType(TProtocolType::Udp);
    TDlgSearchCard Dialog;
    Dialog.SetMonitorInfo(&Screen);
    Dialog.SetSearchTargets({Card.Device()}, {});
    QEventLoop Loop;
    QObject::connect(&Dialog, &TDlgSearchCard::AttemptReported, &Loop, &QEventLoop::quit);
    Dialog.show();
    Loop.exec();
    EXPECT_EQ(Dialog.RunningAttempts(), 0);
    EXPECT_EQ(Dialog.NotebookSearchCard()->currentIndex(), TDlgSearchCard::SuccessPage);
    EXPECT_EQ(Dialog.txtCardType()->text(), QStringLiteral("M8"));
    EXPECT_EQ(Screen.CommunicationParameter()->ProtocolType(), TProtocolType::SerialPort);
    EXPECT_EQ(Screen.CommunicationParameter()->SerialPortParameterInfo()->PortName(), Card.Device());
    EXPECT_EQ(Screen.ControlCardInfo()->Model(), QStringLiteral("M8"));
    EXPECT_EQ(Screen.CommunicationParameter()->Delay(), 6);
}

TEST_F(DeviceActionsTest, CardSearchTakesTheFirstCardThatAnswersAndCancelEndsIt)
{
    // Each try waits longer than CTest's timeout (the search's 6 s at 100 s
    // each): only an answer or a cancel ends it.
    TCardDialog::SetMillisecondsPerSecond(100000);
    const auto ResetWait = qScopeGuard([] { TCardDialog::SetMillisecondsPerSecond(0); });
    // Card B holds its answer until card A's has been taken.
    std::atomic<bool> Release{false};
    PtyCardPeer A([](const CardFrames::TRequest& R) {
        return std::vector<TPeerAnswer>{{CardFrames::Reply(R.Code + 5000, "PM8,V1.0,W512,H32,")}};
    });
    PtyCardPeer B([&Release](const CardFrames::TRequest& R) {
        while (!Release)
            QThread::msleep(2);
        return std::vector<TPeerAnswer>{{CardFrames::Reply(R.Code + 5000, "PM4S,V1.0,W64,H16,")}};
    });
    ASSERT_FALSE(A.Device().isEmpty());
    ASSERT_FALSE(B.Device().isEmpty());
    TMonitorInfo Screen;
    {
        TDlgSearchCard Dialog;
        Dialog.SetMonitorInfo(&Screen);
        Dialog.SetSearchTargets({B.Device(), A.Device()}, {});
        QEventLoop Loop;
        QObject::connect(&Dialog, &TDlgSearchCard::AttemptReported, &Loop, &QEventLoop::quit);
        Dialog.show();
        Loop.exec();
        Release = true;
        while (Dialog.RunningAttempts() > 0)
            Loop.exec();
        EXPECT_EQ(Dialog.NotebookSearchCard()->currentIndex(), TDlgSearchCard::SuccessPage);
        EXPECT_EQ(Dialog.txtCardType()->text(), QStringLiteral("M8"));
    }
    Release = true;
    EXPECT_EQ(Screen.ControlCardInfo()->Model(), QStringLiteral("M8"));
    EXPECT_EQ(Screen.CommunicationParameter()->SerialPortParameterInfo()->PortName(), A.Device());

    // A card that never answers: cancelling ends the search on the fail page.
    PtyCardPeer Silent([](const CardFrames::TRequest&) { return std::vector<TPeerAnswer>{}; });
    ASSERT_FALSE(Silent.Device().isEmpty());
    TDlgSearchCard Dialog;
    Dialog.SetMonitorInfo(&Screen);
    Dialog.SetSearchTargets({Silent.Device()}, {});
    QEventLoop Loop;
    QObject::connect(&Dialog, &TDlgSearchCard::AttemptReported, &Loop, &QEventLoop::quit);
    Dialog.show();
    while (Silent.Requests().empty()) {
        QCoreApplication::processEvents();
        QThread::msleep(2);
    }
    ASSERT_EQ(Silent.Requests().size(), 1u);
    Dialog.btnCancelClick();
    while (Dialog.RunningAttempts() > 0)
        Loop.exec();
    EXPECT_EQ(Dialog.RunningAttempts(), 0);
    EXPECT_EQ(Dialog.NotebookSearchCard()->currentIndex(), TDlgSearchCard::FailPage);
    EXPECT_EQ(Silent.Requests().size(), 1u); // no resend after the cancel
}
