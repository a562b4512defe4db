/*
 * Adds the device, preview, font, canvas tool-bar, language and help commands to the main form and
 * runs each command's dialog through Run. When FRunDialog is set, it replaces the modal exec. A
 * subscription to the project notifier and the tree's selection signals keep the region page label
 * current. Queued connections to the scan-setting catalogue keep each screen's board type in step
 * with the list. The subscription is taken in the constructor and released in the destructor. Most
 * commands first check for a current screen and then FForm.IsBusy(), so they do nothing without a
 * screen or while it previews.
 */
#include "ui/mainwindow/devicecontroller.h"

#include "common/core/common.h"
#include "common/text/font.h"
#include "common/text/languagehandler.h"
#include "common/config/scansetcatalogue.h"
#include "common/config/systemconfighandler.h"
#include "common/core/messageboxes.h"
#include "model/colony/colonyconfigfiles.h"
#include "model/program/programinfo.h"
#include "model/program/programlist.h"
#include "model/project/projectdocument.h"
#include "model/regions/regioninfo.h"
#include "model/screen/ledfactory.h"
#include "model/screen/ledfactorylist.h"
#include "model/screen/monitorinfo.h"
#include "ui/card/dlgnetworksetting.h"
#include "ui/card/dlgprotocolonoff.h"
#include "ui/card/dlgprotocolquerymodel.h"
#include "ui/card/dlgprotocolsetdatetime.h"
#include "ui/card/dlgprotocolsetlight.h"
#include "ui/card/dlgsearchcard.h"
#include "ui/app/dlgabout.h"
#include "ui/screen/dlgmonitorsetting.h"
#include "ui/app/externaltool.h"
#include "ui/app/listmessage.h"
#include "ui/canvas/framemonitor.h"
#include "ui/mainwindow/insertcontroller.h"
#include "ui/mainwindow/mainform.h"
#include "ui/screen/passworddlg.h"
#include "ui/mainwindow/projecttree.h"

#include <QAction>
#include <QActionGroup>
#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScopeGuard>
#include <QTreeWidgetItem>
#include <QUrl>

namespace {

// The menu bar opens AMenu only while it has entries. Qt gives a menu opened
// empty a window of no size and marks it as outside the window system's
// range; on X11 the mark outlives the menu's later entries, so the filled
// menu would never be drawn, though it takes the keys.
void OfferWhileFilled(QMenu* AMenu)
{
    // Runs after every rebuild and from ApplyCommandRules, so the menu title's enabled state
    // always matches the present entry count: an empty language or help list greys the title out.
    AMenu->menuAction()->setEnabled(!AMenu->actions().isEmpty());
}

} // namespace

// The form is the QObject parent, so the controller goes with the window. FOpenUrl wraps the
// desktop service and is what the help entries call to open their files.
TDeviceController::TDeviceController(TMainForm& AForm, TProjectDocument& ADocument)
    : QObject(&AForm)
    , FForm(AForm)
    , FDocument(ADocument)
    , FOpenUrl([](const QUrl& AUrl) { return QDesktopServices::openUrl(AUrl); })
{
    // Add registers each command on the form under its object name, so FForm.Action finds it later
    // by that name. It also gives the default caption and shortcut (an empty string means no
    // shortcut) and connects triggered to the handler.
    QAction* Params = Add(QStringLiteral("ActionModifyMonitorParams"), QStringLiteral("屏幕参数"), QStringLiteral("F3"),
                          &TDeviceController::ActionModifyMonitorParamsExecute);
    QAction* Link = Add(QStringLiteral("ActionNetworkSetting"), QStringLiteral("通讯参数"), QStringLiteral("F4"),
                        &TDeviceController::ActionNetworkSettingExecute);
    QAction* Search = Add(QStringLiteral("ToolButtonSearchCard"), QStringLiteral("查屏"), QString(),
                          &TDeviceController::ToolButtonSearchCardClick);
    QAction* Clock = Add(QStringLiteral("ActionProtocolSetDateTime"), QStringLiteral("校时"), QStringLiteral("F5"),
                         &TDeviceController::ActionProtocolSetDateTimeExecute);
    QAction* Light = Add(QStringLiteral("ActionProtocolSetLight"), QStringLiteral("亮度"), QStringLiteral("F6"),
                         &TDeviceController::ActionProtocolSetLightExecute);
    QAction* Model = Add(QStringLiteral("ActionProtocolQueryModel"), QStringLiteral("请求型号"), QStringLiteral("F7"),
                         &TDeviceController::ActionProtocolQueryModelExecute);
    QAction* OnOff = Add(QStringLiteral("ActionProtocolOnOff"), QStringLiteral("定时开关"), QStringLiteral("F8"),
                         &TDeviceController::ActionProtocolOnOffExecute);
    QAction* Preview = Add(QStringLiteral("ActionPreview"), QStringLiteral("预览"), QStringLiteral("F9"),
                           &TDeviceController::ActionPreviewExecute);
    QAction* ScanSets = Add(QStringLiteral("ActionConfigScanSetsSet"), QStringLiteral("扫描配置下载"), QStringLiteral("F12"),
                            &TDeviceController::ActionConfigScanSetsSetExecute);
    QAction* Address = Add(QStringLiteral("ActionCardAddress"), QStringLiteral("修改卡IP"), QString(),
                           &TDeviceController::ActionCardAddressExecute);
    QAction* About = Add(QStringLiteral("ActionShowDialogAbout"), QStringLiteral("关于..."), QString(),
                         &TDeviceController::ActionShowDialogAboutExecute);
    // Text is drawn without smoothing from the start, as it always was.
    QAction* ClearType = Add(QStringLiteral("ActionClearType"), QStringLiteral("关闭字体平滑"), QStringLiteral("Ctrl+F7"),
                             &TDeviceController::ActionClearTypeExecute);
    // Checked stands for smoothing off. SetSmoothing(false) matches that first check, and
    // ActionClearTypeExecute keeps the font setting as the inverse of the check from then on.
    ClearType->setCheckable(true);
    ClearType->setChecked(true);
    TFont::SetSmoothing(false);
    // The commands are only collected here, in display order, with null entries between the
    // groups; the constructor places none of them in a menu or tool bar.
    FMenuActions = {Params, Link, Search, nullptr, Clock, Light, Model, OnOff, nullptr, Preview, ClearType, nullptr, Address,
                    ScanSets, nullptr, About};
    FToolBarActions = {Clock, Light, OnOff, Preview, Search};
    // Must come after both tool commands exist: UpdateToolActions looks them up by name through
    // FForm.Action and uses the result without a null check.
    UpdateToolActions();

    QAction* ZoomIn = Add(QStringLiteral("ToolButtonZoomIn"), QStringLiteral("缩小"), QString(),
                          &TDeviceController::ToolButtonZoomInClick);
    QAction* ZoomOut = Add(QStringLiteral("ToolButtonZoomOut"), QStringLiteral("放大"), QString(),
                           &TDeviceController::ToolButtonZoomOutClick);
    QAction* ZoomInit = Add(QStringLiteral("ToolButtonZoomInit"), QStringLiteral("原始大小"), QString(),
                            &TDeviceController::ToolButtonZoomInitClick);
    QAction* Left = Add(QStringLiteral("ToolButtonRegionLeft"), QStringLiteral("左对齐"), QString(),
                        &TDeviceController::ToolButtonRegionLeftClick);
    QAction* Right = Add(QStringLiteral("ToolButtonRegionRight"), QStringLiteral("右对齐"), QString(),
                         &TDeviceController::ToolButtonRegionRightClick);
    QAction* Top = Add(QStringLiteral("ToolButtonRegionTop"), QStringLiteral("顶端对齐"), QString(),
                       &TDeviceController::ToolButtonRegionTopClick);
    QAction* Bottom = Add(QStringLiteral("ToolButtonRegionBottom"), QStringLiteral("底端对齐"), QString(),
                          &TDeviceController::ToolButtonRegionBottomClick);
    QAction* LastPage = Add(QStringLiteral("ToolButtonLastRegionPage"), QStringLiteral("上一页"), QString(),
                            &TDeviceController::ToolButtonLastRegionPageClick);
    QAction* NextPage = Add(QStringLiteral("ToolButtonNextRegionPage"), QStringLiteral("下一页"), QString(),
                            &TDeviceController::ToolButtonNextRegionPageClick);
    FCanvasActions = {ZoomIn, ZoomOut, ZoomInit, nullptr, Left, Right, Top, Bottom, nullptr, LastPage, NextPage};
    // The page label is named for lookup by object name. ShowPageInfo fills it for a selected
    // region and clears it otherwise.
    FPageInfo = new QLabel;
    FPageInfo->setObjectName(QStringLiteral("LabelRegionPageInfos"));
    FPageInfo->setContentsMargins(2, 0, 2, 0);
    // The token is kept so the destructor can unsubscribe; the notifier lives in the document, not
    // in this object.
    FSubscription = FDocument.Notifier().Subscribe([this](const TChangeEvent& AEvent) { ProjectChanged(AEvent); });
    // Any selection change refreshes the page label. For a screen or program node, SelectedRegion
    // is null and the label is cleared.
    connect(FForm.ProjectTree(), &TProjectTree::ScreenSelected, this, &TDeviceController::ShowPageInfo);
    connect(FForm.ProjectTree(), &TProjectTree::ProgramSelected, this, &TDeviceController::ShowPageInfo);
    connect(FForm.ProjectTree(), &TProjectTree::RegionSelected, this, &TDeviceController::ShowPageInfo);

    // The screens follow the scan-setting list. A deletion is applied once
    // the entry has left the list, so that each screen copies its new entry.
    TScanSetCatalogue* Catalogue = &GSystemConfigHandler()->ScanSets();
    connect(Catalogue, &TScanSetCatalogue::ScanSetDeleted, this, &TDeviceController::ScanSetDeleted,
            Qt::QueuedConnection);
    // Queued as well, so each screen sees the catalogue's state after the change has been stored.
    connect(Catalogue, &TScanSetCatalogue::ScanSetChanged, this, &TDeviceController::ScanSetChanged,
            Qt::QueuedConnection);
    // The scan files are reloaded from the event loop. The connection's context is this
    // controller, so the lambda is dropped when the controller is destroyed.
    connect(Catalogue, &TScanSetCatalogue::ScanFilesChanged, this, [Catalogue] { Catalogue->LoadScanFiles(); },
            Qt::QueuedConnection);
}

TDeviceController::~TDeviceController()
{
    // Without this, the notifier would keep calling ProjectChanged on a destroyed controller.
    FDocument.Notifier().Unsubscribe(FSubscription);
}

QAction* TDeviceController::Add(const QString& AName, const QString& ADefault, const QString& AShortcut,
                                void (TDeviceController::*AHandler)())
{
    QAction* Action = FForm.AddAction(AName, ADefault, AShortcut);
    connect(Action, &QAction::triggered, this, AHandler);
    return Action;
}

int TDeviceController::Run(QDialog& ADialog)
{
    // The result is the dialog's own code: Accepted, Rejected, or a custom one such as
    // TDlgSearchCard::KRetry, which callers branch on.
    return FRunDialog ? FRunDialog(ADialog) : ADialog.exec();
}

QString TDeviceController::AccessCode()
{
    // Read from the configuration's parameter values each time, with a built-in default when the
    // key is unset.
    return GSystemConfigHandler()->GetParametersModeValue(QStringLiteral("MonitorParamsAccessCode"), QStringLiteral("274"));
}

TRegionInfo* TDeviceController::SelectedRegion() const
{
    QTreeWidgetItem* Node = FForm.ProjectTree()->currentItem();
    // Only a region-level current node yields a region. No selection, or a screen or program node,
    // gives null, and every caller accepts null.
    if (!Node || TProjectTree::GetNodeLevel(Node) != TProjectTree::LevelRegion)
        return nullptr;
    return FForm.ProjectTree()->RegionOfNode(Node);
}

// Clearing the current item and then setting it back makes the tree report a change of current
// item for the same node. Its selection handlers then rebuild the canvas and the page label after
// an edit.
void TDeviceController::Reselect()
{
    TProjectTree* Tree = FForm.ProjectTree();
    QTreeWidgetItem* Node = Tree->currentItem();
    Tree->setCurrentItem(nullptr);
    if (Node)
        Tree->setCurrentItem(Node);
}

void TDeviceController::UpdatePreviewCaption()
{
    QAction* Preview = FForm.Action(QStringLiteral("ActionPreview"));
    // IsBusy is true while the current screen previews, so this must run after SetPreview. While
    // busy, the keys gain the suffix "1" ("ToolButtonPreview.Caption1") and the caption and tip
    // share the stop default.
    const bool Running = FForm.IsBusy();
    const QString Suffix = Running ? QStringLiteral("1") : QString();
    const QString Default = Running ? QStringLiteral("停止") : QStringLiteral("预览");
    Preview->setText(FForm.WindowText(QStringLiteral("ToolButtonPreview.Caption") + Suffix, Default));
    Preview->setToolTip(FForm.WindowText(QStringLiteral("ToolButtonPreview.Hint") + Suffix, Default));
}

void TDeviceController::UpdateToolActions()
{
    // A tool that is not installed leaves its command disabled with a tip.
    const std::pair<const char*, TExternalTool> Tools[] = {
        {"ActionCardAddress", TExternalTool::CardAddress()},
        {"ActionConfigScanSetsSet", TExternalTool::ScanSetLoader()},
    };
    // A command whose tool is available shows its caption as its tip; one that is missing is
    // disabled and shows the tool's own missing tip.
    for (const auto& [Name, Tool] : Tools) {
        QAction* Action = FForm.Action(QString::fromLatin1(Name));
        const bool Available = Tool.Available();
        Action->setEnabled(Available);
        Action->setToolTip(Available ? Action->text() : Tool.MissingTip());
    }
}

// Preview -------------------------------------------------------------------------------

void TDeviceController::ActionPreviewExecute()
{
    QAction* Preview = FForm.Action(QStringLiteral("ActionPreview"));
    // The command is disabled while the switch runs. The scope guard enables it again on every
    // return, the early one without a screen included.
    Preview->setEnabled(false);
    const auto Enable = qScopeGuard([Preview] { Preview->setEnabled(true); });
    TLedFactory* Screen = FForm.CurrentScreen();
    if (!Screen)
        return;
    // Toggles: a previewing screen is stopped, any other starts previewing.
    if (Screen->Previewing()) {
        StopPreview();
    } else {
        // Editing is switched off before the preview starts, so no edit command acts on a screen
        // that is already previewing.
        FForm.SetEditEnabled(false);
        Screen->SetPreview(true);
        UpdatePreviewCaption();
    }
}

void TDeviceController::StopPreview()
{
    TLedFactory* Screen = FForm.CurrentScreen();
    if (!Screen || !Screen->Previewing())
        return;
    // The commands' own rules come back with them.
    FForm.SetEditEnabled(true);
    // Preview goes off before the caption update, so IsBusy is false and the preview caption comes
    // back. The program is then redrawn, and Reselect rebuilds the views that hang on the tree
    // selection.
    Screen->SetPreview(false);
    UpdatePreviewCaption();
    Screen->RefreshCurrentProgram();
    Reselect();
}

void TDeviceController::ApplyCommandRules()
{
    // Re-evaluates the external tools and greys out empty menus. A menu that was never built is
    // still null and is skipped.
    UpdateToolActions();
    for (QMenu* Menu : {FLanguageMenu, FHelpMenu})
        if (Menu)
            OfferWhileFilled(Menu);
}

// Screen parameters and links ------------------------------------------------------------

void TDeviceController::ActionModifyMonitorParamsExecute()
{
    // The access code is asked again after a wrong one, until it is right
    // or the prompt is closed.
    for (;;) {
        // A new prompt each round. Closing or cancelling it ends the command without changing
        // anything.
        TPasswordDlg Prompt(&FForm);
        if (Run(Prompt) != QDialog::Accepted)
            return;
        // AccessCode is read on every try, so a changed configuration value applies at once.
        if (Prompt.Password()->text() == AccessCode())
            break;
        ShowErrorBox(&FForm, FForm.WindowText(QStringLiteral("Messages.CheckAdminPasswordFail"), QStringLiteral("密码错误！")),
                     FForm.Title());
    }
    TLedFactory* Screen = FForm.CurrentScreen();
    // These checks come after the access code, so a right code with no current screen, or during
    // preview, ends the command silently.
    if (!Screen || FForm.IsBusy())
        return;
    TMonitorInfo* Info = Screen->MonitorInfo();
    TdlgMonitorSetting Dialog(&FForm, true);
    // The number shown is the screen's place in the list plus one; the second screen, at index 1,
    // is titled with 2.
    const int Number = FDocument.Screens().IndexOf(Screen) + 1;
    Dialog.setWindowTitle(GLanguageHandler()->GetFormCaption(QStringLiteral("TdlgMonitorSetting"), QStringLiteral("屏幕参数"))
                          + QStringLiteral(" - ")
                          + GLanguageHandler()->GetTextFmt(QStringLiteral("TMainForm"), QStringLiteral("Messages.MonitorName"),
                                                           QStringLiteral("显示屏%d"), {Number}));
    // A scan setting added from within the dialog makes every screen retake its own board type at
    // once, before the dialog closes.
    connect(&Dialog, &TdlgMonitorSetting::ScanSetAdded, this, &TDeviceController::ScanSetAdded);
    Dialog.LoadMonitorInfo(Info);
    if (Run(Dialog) != QDialog::Accepted)
        return;
    // The colour mode is saved before ApplyTo overwrites the settings, so a change can be
    // detected. Only then are the picture regions redrawn, and the tables that could not be saved
    // again are listed.
    const quint8 OldColorMode = Info->ColorMode();
    Dialog.ApplyTo(*Info);
    // The order is card limits, then the canvas resized only (current program, region 0), then the
    // information panel.
    FForm.Insert().UpdateCardActions();
    FForm.ApplyScreen(Screen, Screen->CurrentProgramIndex(), true, 0);
    FForm.ShowScreenInfo();
    if (Info->ColorMode() != OldColorMode) {
        TListMessage::WarnWithLines(&FForm, FForm.Title(),
                                    FForm.WindowText(QStringLiteral("Messages.TablesNotRedrawn"),
                                                     QStringLiteral("颜色设置改变后，以下表格未能重新保存：")),
                                    Screen->RefreshPictureRegions());
    }
    Reselect();
}

void TDeviceController::ActionNetworkSettingExecute()
{
    TLedFactory* Screen = FForm.CurrentScreen();
    if (!Screen || FForm.IsBusy())
        return;
    TDlgNetworkSetting Dialog(&FForm);
    Dialog.SetMonitorInfo(Screen->MonitorInfo());
    // The information panel is refreshed whatever the dialog returned. Accepted then leads into
    // the screen parameters, which ask for the access code again.
    const int Result = Run(Dialog);
    FForm.ShowScreenInfo();
    if (Result == QDialog::Accepted)
        ActionModifyMonitorParamsExecute();
}

void TDeviceController::ToolButtonSearchCardClick()
{
    // Unlike the other card commands, this one runs without a current screen and while busy. Its
    // result picks screen parameters (Accepted), link settings (KRetry) or nothing.
    TDlgSearchCard Dialog(&FForm);
    if (TLedFactory* Screen = FForm.CurrentScreen())
        Dialog.SetMonitorInfo(Screen->MonitorInfo());
    const int Result = Run(Dialog);
    FForm.ShowScreenInfo();
    if (Result == QDialog::Accepted)
        ActionModifyMonitorParamsExecute();
    else if (Result == TDlgSearchCard::KRetry)
        ActionNetworkSettingExecute();
}

// Direct card commands ----------------------------------------------------------------------

void TDeviceController::ActionProtocolSetDateTimeExecute()
{
    // The four direct card commands share one shape: they refuse with no screen or during preview,
    // give the dialog the screen's settings, and ignore its result.
    TLedFactory* Screen = FForm.CurrentScreen();
    if (!Screen || FForm.IsBusy())
        return;
    TDlgProtocolSetDateTime Dialog(&FForm);
    Dialog.SetMonitorInfo(Screen->MonitorInfo());
    Run(Dialog);
}

void TDeviceController::ActionProtocolSetLightExecute()
{
    TLedFactory* Screen = FForm.CurrentScreen();
    if (!Screen || FForm.IsBusy())
        return;
    TDlgProtocolSetLight Dialog(&FForm);
    Dialog.SetMonitorInfo(Screen->MonitorInfo());
    Run(Dialog);
}

void TDeviceController::ActionProtocolQueryModelExecute()
{
    TLedFactory* Screen = FForm.CurrentScreen();
    if (!Screen || FForm.IsBusy())
        return;
    TDlgProtocolQueryModel Dialog(&FForm);
    Dialog.SetMonitorInfo(Screen->MonitorInfo());
    Run(Dialog);
}

void TDeviceController::ActionProtocolOnOffExecute()
{
    TLedFactory* Screen = FForm.CurrentScreen();
    if (!Screen || FForm.IsBusy())
        return;
    TDlgProtocolOnOff Dialog(&FForm);
    Dialog.SetMonitorInfo(Screen->MonitorInfo());
    Run(Dialog);
}

void TDeviceController::ActionShowDialogAboutExecute()
{
    if (FForm.IsBusy())
        return;
    TDlgAbout Dialog(&FForm);
    Run(Dialog);
}

void TDeviceController::ActionClearTypeExecute()
{
    // The command has toggled its check already.
    TFont::SetSmoothing(!FForm.Action(QStringLiteral("ActionClearType"))->isChecked());
    // Regions keep their laid-out text: every program's regions lay theirs
    // out again, those of screens not shown too.
    TLedFactoryList& Screens = FDocument.Screens();
    // Every screen is walked, not only the current one, because each region keeps the text it laid
    // out under the old setting.
    for (int I = 0; I < Screens.Count(); ++I)
        for (TProgramInfo* Program : *Screens[I]->Programs())
            Program->RefreshRegions();
}

void TDeviceController::ActionCardAddressExecute()
{
    // There is no busy check here. The command is disabled through UpdateToolActions when the tool
    // is missing.
    TExternalTool::CardAddress().Start();
}

void TDeviceController::ActionConfigScanSetsSetExecute()
{
    if (FForm.IsBusy())
        return;
    // The window's native id is passed as the tool's first argument.
    TExternalTool::ScanSetLoader().Start({QString::number(FForm.winId())});
}

// Canvas tool bar ------------------------------------------------------------------------------

void TDeviceController::SetZoom(int AZoom)
{
    // The screen stores the zoom the canvas reports after SetZoom rather than AZoom, so the canvas
    // and the screen agree on whatever the canvas made of the request.
    FForm.FrameMonitor()->SetZoom(AZoom);
    if (TLedFactory* Screen = FForm.CurrentScreen())
        Screen->SetZoom(FForm.FrameMonitor()->Zoom());
}

void TDeviceController::ToolButtonZoomInClick()
{
    // One step down from the canvas's present zoom: 3 becomes 2.
    SetZoom(FForm.FrameMonitor()->Zoom() - 1);
}

void TDeviceController::ToolButtonZoomOutClick()
{
    SetZoom(FForm.FrameMonitor()->Zoom() + 1);
}

void TDeviceController::ToolButtonZoomInitClick()
{
    // 1 is the original size.
    SetZoom(1);
}

void TDeviceController::ToolButtonRegionLeftClick()
{
    // The four alignment commands act only on a selected region and never during preview.
    if (TRegionInfo* Region = SelectedRegion(); Region && !FForm.IsBusy())
        Region->MoveToLeft();
}

void TDeviceController::ToolButtonRegionRightClick()
{
    if (TRegionInfo* Region = SelectedRegion(); Region && !FForm.IsBusy())
        Region->MoveToRight();
}

void TDeviceController::ToolButtonRegionTopClick()
{
    if (TRegionInfo* Region = SelectedRegion(); Region && !FForm.IsBusy())
        Region->MoveToTop();
}

void TDeviceController::ToolButtonRegionBottomClick()
{
    if (TRegionInfo* Region = SelectedRegion(); Region && !FForm.IsBusy())
        Region->MoveToBottom();
}

void TDeviceController::ToolButtonLastRegionPageClick()
{
    // Asks for the previous page. The range is the region's own rule. The label is refreshed even
    // when nothing was done, which clears it when no region is selected.
    if (TRegionInfo* Region = SelectedRegion(); Region && !FForm.IsBusy())
        Region->SetCurrentPage(Region->CurrentPage() - 1);
    ShowPageInfo();
}

void TDeviceController::ToolButtonNextRegionPageClick()
{
    if (TRegionInfo* Region = SelectedRegion(); Region && !FForm.IsBusy())
        Region->SetCurrentPage(Region->CurrentPage() + 1);
    ShowPageInfo();
}

void TDeviceController::ShowPageInfo()
{
    const TRegionInfo* Region = SelectedRegion();
    if (!Region) {
        FPageInfo->clear();
        return;
    }
    // Fills the format's two %d with the current page and the page count, in that order.
    FPageInfo->setText(GLanguageHandler()->GetTextFmt(QStringLiteral("TMainForm"), QStringLiteral("Messages.RegionPagesInfo"),
                                                      QStringLiteral("第%d页 / 共%d页"),
                                                      {Region->CurrentPage(), Region->PageCount()}));
}

// Language and help ------------------------------------------------------------------------------

void TDeviceController::RebuildMenus()
{
    // Refreshes the caption and the tools, then rebuilds only the menus that were built before.
    UpdatePreviewCaption();
    UpdateToolActions();
    if (FLanguageMenu)
        BuildLanguageMenu(FLanguageMenu);
    if (FHelpMenu)
        BuildHelpMenu(FHelpMenu);
}

void TDeviceController::BuildLanguageMenu(QMenu* AMenu)
{
    // The menu is remembered for RebuildMenus. Deleting the previous entries first keeps a rebuild
    // from doubling the list.
    FLanguageMenu = AMenu;
    for (QAction* Entry : FLanguageActions)
        delete Entry;
    FLanguageActions.clear();
    auto* Group = new QActionGroup(AMenu);
    const QStringList Names = GLanguageHandler()->GetDisplayNames();
    const int Current = GLanguageHandler()->GetSelectedIndex();
    // The name at index 0 is not offered. Each entry's object name carries its index
    // (ActionSelectLanguage2 for index 2), and SelectLanguage compares against that name.
    for (int Index = 1; Index < Names.size(); ++Index) {
        auto* Entry = new QAction(Names[Index], AMenu);
        Entry->setObjectName(QStringLiteral("ActionSelectLanguage%1").arg(Index));
        Entry->setCheckable(true);
        Entry->setChecked(Index == Current);
        Group->addAction(Entry);
        AMenu->addAction(Entry);
        FLanguageActions.append(Entry);
        connect(Entry, &QAction::triggered, this, [this, Index] { SelectLanguage(Index); });
    }
    OfferWhileFilled(AMenu);
}

void TDeviceController::SelectLanguage(int AIndex)
{
    TLanguageHandler* Texts = GLanguageHandler();
    Texts->SelectLanguage(AIndex);
    // The checks follow the index the handler reports afterwards, not AIndex, so the menu shows
    // the language actually in use.
    for (QAction* Entry : FLanguageActions)
        Entry->setChecked(Entry->objectName() == QStringLiteral("ActionSelectLanguage%1").arg(Texts->GetSelectedIndex()));
    // Captions are redone only when the handler reports a change.
    if (Texts->Changed()) {
        FForm.Retranslate();
        UpdatePreviewCaption();
        UpdateToolActions();
        ShowPageInfo();
    }
    // The help list follows the chosen entry's code, also where the file
    // stays the same (the automatic entry and the language it stood for).
    if (FHelpMenu)
        BuildHelpMenu(FHelpMenu);
    // The language holds for this run either way; the user learns that the
    // next start will not have it, in the language just chosen.
    const QString NotSaved = Texts->SelectionNotSaved();
    // An empty result means the choice was kept; otherwise it names what could not be kept.
    if (!NotSaved.isEmpty())
        ShowWarningBox(&FForm,
                       Texts->GetTextFmt(QStringLiteral("TMainForm"), QStringLiteral("Messages.LanguageNotKept"),
                                         QStringLiteral("所选语言只在本次运行中有效，下次启动时无法保留：%s"), {NotSaved}),
                       FForm.Title());
}

void TDeviceController::BuildHelpMenu(QMenu* AMenu)
{
    FHelpMenu = AMenu;
    // Each line is "title=path". For example, "Guide=help/guide.html" gives the entry "Guide" with
    // the path "help/guide.html". The title is not trimmed but the path is. A line without '='
    // gives an entry with an empty path that does nothing when triggered.
    const QStringList Entries = GLanguageHandler()->GetHelpEntries();
    // Relabelling: the entries follow the help list of the new language.
    for (QAction* Entry : FHelpActions)
        delete Entry;
    FHelpActions.clear();
    for (const QString& Line : Entries) {
        const qsizetype Equals = Line.indexOf(QLatin1Char('='));
        const QString Title = Equals < 0 ? Line : Line.left(Equals);
        const QString Path = Equals < 0 ? QString() : Line.mid(Equals + 1).trimmed();
        auto* Entry = new QAction(Title, AMenu);
        Entry->setToolTip(Title);
        AMenu->addAction(Entry);
        FHelpActions.append(Entry);
        connect(Entry, &QAction::triggered, this, [this, Path] {
            // The path is captured by value per entry. When opening fails, the warning names the
            // file with native separators.
            if (Path.isEmpty() || FOpenUrl(QUrl::fromLocalFile(Path)))
                return;
            // Without a browser or viewer the system only writes to stderr.
            ShowWarningBox(&FForm,
                           GLanguageHandler()->GetTextFmt(QStringLiteral("TMainForm"), QStringLiteral("Messages.HelpOpenFail"),
                                                          QStringLiteral("无法打开帮助文件 %s：没有找到可以显示它的浏览器。"),
                                                          {QDir::toNativeSeparators(Path)}),
                           FForm.Title());
        });
    }
    OfferWhileFilled(AMenu);
}

// Scan settings ----------------------------------------------------------------------------------

void TDeviceController::ScanSetDeleted(int AIndex, const TScanSetInfo& ADeleted)
{
    // The screens of the deleted board type (known by it, or by its place
    // for a screen that knows only the place) go to board type 0. Every
    // other screen takes its own where the list holds it now; one whose
    // board type the list no longer holds keeps naming it rather than taking
    // the entry that moved to its place, even where its place was the
    // deleted one's.
    TLedFactoryList& Screens = FDocument.Screens();
    for (int I = 0; I < Screens.Count(); ++I) {
        TMonitorInfo* Info = Screens[I]->MonitorInfo();
        const TScanSetInfo& Own = Info->ScanSet();
        // A screen known only by its place is matched by the deleted index; any other is matched
        // by board type.
        if (Own.KnownByPlaceOnly() ? Info->ScanSetIndex() == AIndex : Own.IsSameBoardType(ADeleted)) {
            // Set -1 first so that the entry now at the index is copied.
            Info->SetScanSetIndex(-1);
            Info->SetScanSetIndex(0);
        } else {
            // Looks the screen's own board type up again, since the deletion moved later entries
            // up by one.
            Info->RetakeScanSet();
        }
    }
}

void TDeviceController::ScanSetChanged(int AIndex, const TScanSetInfo& AOld, const TScanSetInfo& ANew)
{
    // The screens of the changed board type take it as it is now, its new
    // name included, so that it is still theirs when it is looked up by name.
    TLedFactoryList& Screens = FDocument.Screens();
    for (int I = 0; I < Screens.Count(); ++I) {
        TMonitorInfo* Info = Screens[I]->MonitorInfo();
        // Screens known only by their place are skipped; they follow the index, not the board
        // type.
        if (!Info->ScanSet().KnownByPlaceOnly() && Info->ScanSet().IsSameBoardType(AOld))
            Info->TakeBoardType(ANew, AIndex);
    }
    // So do the terminals of the GPRS group file that name it.
    if (AOld.IsScanFile() || AOld.Name == ANew.Name || AOld.Name.isEmpty())
        return;
    TColonyConfigFiles* Colony = GColonyConfigFiles();
    // A failed rename leaves the project unchanged and warns with the group file and both names.
    if (!Colony->RenameBoardType(AOld.Name, ANew.Name))
        ShowWarningBox(&FForm,
                       GLanguageHandler()->GetTextFmt(
                           QStringLiteral("TMainForm"), QStringLiteral("Messages.RenameColonyBoardTypeFail"),
                           QStringLiteral("无法在GPRS集群文件 %s 中把终端的单元板类型“%s”改为“%s”；"
                                          "这些终端的群组发送将失败，直到重新编辑它们。"),
                           {QDir::toNativeSeparators(Colony->GroupsFileName()), AOld.Name, ANew.Name}),
                       FForm.Title());
}

void TDeviceController::ScanSetAdded()
{
    // Each screen's own board type where the list holds it now; one the list
    // no longer holds stays the screen's, not the entry now at its place.
    TLedFactoryList& Screens = FDocument.Screens();
    // Runs from the screen-parameter dialog's signal while it is still open.
    for (int I = 0; I < Screens.Count(); ++I)
        Screens[I]->MonitorInfo()->RetakeScanSet();
}

void TDeviceController::ProjectChanged(const TChangeEvent& AEvent)
{
    // The selected region's page count or page changed.
    const TRegionInfo* Region = SelectedRegion();
    // Called for every project change, so only an event about the selected region carrying the
    // Content flag touches the label.
    if (Region && AEvent.As<TRegionInfo>() == Region && AEvent.Has(TChangedProperty::Content))
        ShowPageInfo();
}
