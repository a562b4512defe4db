/*
 * Creates the main window's insert commands and adds screens, programs and regions to the project
 * document. Each command handler first tests the form's command lock. It then calls AddScreen,
 * AddProgram or AddRegion, which find or create the target node in the project tree, make its
 * screen the form's current screen and check the current screen's limits before building the new
 * item. AddRegion can create a screen and a program on the way, through TargetProgramNode, when
 * the tree lacks them. The limit checks and UpdateCardActions read the form's current screen, so
 * it must be set before they run.
 */
#include "ui/mainwindow/insertcontroller.h"

#include "common/core/common.h"
#include "common/text/languagehandler.h"
#include "common/core/messageboxes.h"
#include "common/config/systemconfighandler.h"
#include "model/program/programinfo.h"
#include "model/program/programlist.h"
#include "model/project/projectdocument.h"
#include "model/project/projectnames.h"
#include "model/regionkinds/pictureregioninfo.h"
#include "model/regions/regionbaseinfo.h"
#include "model/regions/regioninfo.h"
#include "model/regions/regionlist.h"
#include "model/regions/regiontype.h"
#include "model/screen/cardmodelinfohandler.h"
#include "model/screen/communicationparameter.h"
#include "model/screen/gprsparameterinfo.h"
#include "model/screen/ledfactory.h"
#include "model/screen/ledfactorylist.h"
#include "model/screen/monitorinfo.h"
#include "model/screen/monitorsettingrules.h"
#include "model/screen/serialportparameterinfo.h"
#include "render/pictures/resourcehelper.h"
#include "ui/card/dlgnetworksetting.h"
#include "ui/screen/dlgmonitorsetting.h"
#include "ui/screen/dlgsystemresources.h"
#include "ui/canvas/framemonitor.h"
#include "ui/mainwindow/mainform.h"
#include "ui/options/regionoptionpanel.h"
#include "ui/mainwindow/projecticons.h"
#include "ui/mainwindow/projecttree.h"

#include <QAction>
#include <QTreeWidget>
#include <memory>

namespace
{

const QString KFormClass = QStringLiteral("TMainForm");

// The insert commands: name, caption default, shortcut, region type (-1
// program, -2 screen, -3 the program's dynamic background), shown on the
// tool bar.
struct TInsertAction
{
    const char* Name;
    const char* Caption;
    const char* Shortcut;
    int Type;
    bool OnToolBar;
};

// The entries' order is the menu's order. The tool bar takes the program, background, text,
// picture, flash text, clock, watch and timing commands, with separators after the background and
// the picture commands and before the delete command. Temperature and variable commands appear
// only in the menu.
constexpr TInsertAction KInsertActions[] = {
    {"ActionAddMonitor", "添加显示屏", "", -2, false},
    {"ActionAddProgram", "节目", "Ctrl+0", -1, true},
    {"ActionAddAnimateBackground", "动态背景", "Ctrl+1", -3, true},
    {"ActionAddText", "字幕", "Ctrl+2", 0, true},
    {"ActionAddPicture", "图文", "Ctrl+3", 1, true},
    {"ActionAddFlashText", "炫动字", "Ctrl+4", 4, true},
    {"ActionAddClock", "时钟", "Ctrl+5", 2, true},
    {"ActionAddWatch", "表盘", "Ctrl+6", 3, true},
    {"ActionAddTiming", "计时", "Ctrl+7", 5, true},
    {"ActionAddTemperature", "温度", "Ctrl+8", 6, false},
    {"ActionAddChar", "变量", "Ctrl+9", 7, false},
};

} // namespace

TInsertController::TInsertController(TMainForm& AForm, TProjectDocument& ADocument)
    : FForm(AForm), FDocument(ADocument)
    , FSerialPorts(&TDlgNetworkSetting::GetComPorts)
{
    CreateActions();
}

TInsertController::~TInsertController() = default;

void TInsertController::CreateActions()
{
    for (const TInsertAction& Entry : KInsertActions) {
        QAction* Action = FForm.AddAction(QString::fromLatin1(Entry.Name), QString::fromUtf8(Entry.Caption), QString::fromLatin1(Entry.Shortcut));
        const int Type = Entry.Type;
        // The three negative types get their own handlers; every other type becomes a region
        // command.
        if (Type == -2) {
            Action->setIcon(TProjectIcons::Icon(TProjectIcons::ImageScreen));
            connect(Action, &QAction::triggered, this, &TInsertController::ActionAddMonitorExecute);
        } else if (Type == -3) {
            Action->setIcon(TProjectIcons::Icon(TProjectIcons::ImageDynamicBackground));
            connect(Action, &QAction::triggered, this, &TInsertController::ActionAddAnimateBackgroundExecute);
        } else if (Type == -1) {
            Action->setIcon(TProjectIcons::Icon(TProjectIcons::ImageProgram));
            connect(Action, &QAction::triggered, this, &TInsertController::ActionAddProgramExecute);
        } else {
            Action->setIcon(TProjectIcons::Icon(TProjectIcons::RegionImageIndex(Type)));
            // The lambda keeps its own copy of the type, so each action adds its table entry's
            // region type.
            connect(Action, &QAction::triggered, this, [this, Type] { ActionAddRegionExecute(Type); });
        }
        FMenuActions.append(Action);
        // In the menu, a separator follows the screen command.
        if (Type == -2)
            FMenuActions.append(nullptr);
        if (Entry.OnToolBar) {
            FToolBarActions.append(Action);
            if (Type == -3 || Type == 1)
                FToolBarActions.append(nullptr);
        }
    }
    QAction* Delete = FForm.AddAction(QStringLiteral("ToolButtonDelete"), QStringLiteral("删除"));
    // Delete does nothing while commands are locked; otherwise the tree deletes its current node.
    connect(Delete, &QAction::triggered, this, [this] {
        if (!FForm.CommandsLocked())
            FForm.ProjectTree()->DeleteNode();
    });
    FToolBarActions.append(nullptr);
    FToolBarActions.append(Delete);
}

// The screen parameter dialog is shown, the new screen is selected, and the project is kept.
void TInsertController::ActionAddMonitorExecute()
{
    if (!FForm.CommandsLocked())
        AddScreen(false, true, false);
}

void TInsertController::ActionAddProgramExecute()
{
    if (!FForm.CommandsLocked())
        AddProgram(true);
}

// Nothing is added here: the current screen's current program is selected in the tree, and the
// signal hands that program on. Without a current screen or program, nothing happens.
void TInsertController::ActionAddAnimateBackgroundExecute()
{
    if (FForm.CommandsLocked())
        return;
    TLedFactory* Screen = FForm.CurrentScreen();
    TProgramInfo* Program = Screen ? Screen->GetCurrentProgram() : nullptr;
    if (!Program)
        return;
    if (QTreeWidgetItem* Node = FForm.ProjectTree()->NodeOfProgram(Program))
        FForm.ProjectTree()->SelectNode(Node);
    Q_EMIT DynamicBackgroundRequested(Program);
}

void TInsertController::ActionAddRegionExecute(int AType)
{
    if (FForm.CommandsLocked())
        return;
    // The picture command goes on to a new rich-text item once the region
    // shows; a region that is not added leaves nothing pending.
    const bool Picture = AType == int(TRegionType::Picture);
    FForm.RegionOptions()->SetAddingPicture(Picture);
    AddRegion(AType, true);
    // This is cleared whether AddRegion returned a region or null.
    FForm.RegionOptions()->SetAddingPicture(false);
}

// AUseDefaults skips the dialog and takes the configured defaults. AHidden derives the values
// without showing the dialog. Cancelling returns null before anything is created. AReplaceProject
// runs only after the values were accepted, and then the name is numbered from 1.
TLedFactory* TInsertController::AddScreen(bool AUseDefaults, bool ASelect, bool AHidden, const std::function<void()>& AReplaceProject)
{
    FForm.btnProgramListClick();
    // The first free name after the screen count; the first name of all in
    // a new project.
    const QString Format = FForm.WindowText(QStringLiteral("Messages.MonitorName"), QStringLiteral("显示屏%d"));
    const QString Name = AReplaceProject ? TProjectNames::NumberedName(Format, 1)
                                         : FDocument.Screens().UniqueName(Format, FDocument.Screens().Count() + 1);

    TMonitorSettingValues Values;
    if (!AUseDefaults) {
        if (!RunScreenDialog(Name, AHidden, Values))
            return nullptr;
        if (AReplaceProject)
            AReplaceProject();
    }

    // The new screen is created only after the values are settled, so a cancelled dialog leaves no
    // screen behind.
    auto Screen = std::make_unique<TLedFactory>(FDocument.Screens().ViewOwner());
    // A new screen on a GPRS project takes the first GPRS screen's server settings.
    for (TLedFactory* Other : FDocument.Screens()) {
        const TCommunicationParameter* Link = Other->MonitorInfo()->CommunicationParameter();
        if (Link->ProtocolType() == TProtocolType::Gprs) {
            Screen->MonitorInfo()->CommunicationParameter()->GprsParameterInfo()->Assign(*Link->GprsParameterInfo());
            break;
        }
    }
    TMonitorInfo* Info = Screen->MonitorInfo();
    Info->SetName(Name);
    // A port this computer has, in place of the stored default that names
    // none here.
    Info->CommunicationParameter()->SerialPortParameterInfo()->SetPortName(
        TDlgNetworkSetting::DefaultComPort(FSerialPorts()));
    if (AUseDefaults)
        ApplyDefaultScreenSettings(*Info);
    else
        Values.ApplyTo(*Info);
    // The pointer is taken before release, because the screen list owns the screen after Add.
    TLedFactory* Added = Screen.get();
    FDocument.Screens().Add(Screen.release());
    if (ASelect)
        FForm.ProjectTree()->SelectNode(FForm.ProjectTree()->NodeOfScreen(Added));
    // The new screen becomes current only when no screen was current; otherwise the current screen
    // stays, unless selecting the node changes it.
    if (!FForm.CurrentScreen())
        FForm.SetCurrentScreen(Added);
    return Added;
}

void TInsertController::ApplyDefaultScreenSettings(TMonitorInfo& AInfo)
{
    // The screen's constructor took width, height and scan set from the
    // configuration; the card model's record caps the size.
    TSystemConfigHandler* Config = GSystemConfigHandler();
    AInfo.SetColorMode(0);
    AInfo.SetColorGrayed(0);
    TCardModelInfo Record;
    const QString Model = Config->GetParametersModeValue(QStringLiteral("CardMode"), QStringLiteral("M4S"));
    // A model the table lacks keeps the configured size rather than 0 x 0.
    if (GCardModelInfoHandler()->FindCardModelInfo(Model, Record)) {
        if (Record.MaxWidth > 0 && AInfo.Width() > Record.MaxWidth)
            AInfo.SetWidth(Record.MaxWidth);
        if (Record.MaxHeight > 0 && AInfo.Height() > Record.MaxHeight)
            AInfo.SetHeight(Record.MaxHeight);
        AInfo.ApplyCardModelRecord(Record);
    }
    // A configured value that is not a number reads as 0.
    const qint32 ScanSet = Config->GetParametersModeValue(QStringLiteral("ModuleIndex"), QStringLiteral("0")).toInt();
    // The place is cleared to -1 first and then set; RunScreenDialog takes the same two steps for
    // the dialog's defaults.
    AInfo.SetScanSetIndex(-1);
    AInfo.SetScanSetIndex(ScanSet);
    AInfo.SetUseAdvancedConfig(false);
}

// Returns false only when the dialog is cancelled, and AValues is then left untouched. A hidden
// screen always succeeds. A set dialog hook decides acceptance in place of exec.
bool TInsertController::RunScreenDialog(const QString& AName, bool AHidden, TMonitorSettingValues& AValues)
{
    // A new screen's parameters start from the configured defaults, its
    // board type taken as ApplyDefaultScreenSettings takes it (a configured
    // place beyond the list: the first), not told as one that went away.
    TMonitorInfo Defaults;
    const qint32 ScanSet = Defaults.ScanSetIndex();
    Defaults.SetScanSetIndex(-1);
    Defaults.SetScanSetIndex(ScanSet);
    if (AHidden) {
        AValues = TMonitorSettingRules::DeriveHidden(Defaults);
        return true;
    }
    TdlgMonitorSetting Dialog(&FForm, true);
    Dialog.setWindowTitle(GLanguageHandler()->GetFormCaption(QStringLiteral("TdlgMonitorSetting"), QStringLiteral("屏幕参数")) +
                          QStringLiteral(" - ") + AName);
    Dialog.LoadMonitorInfo(&Defaults);
    const bool Accepted = FMonitorDialogHook ? FMonitorDialogHook(Dialog) : Dialog.exec() == QDialog::Accepted;
    if (Accepted)
        AValues = Dialog.Values();
    return Accepted;
}

// With no screen, one is added through the dialog without selecting it, and null is returned if
// that is cancelled. Otherwise the current item is climbed to its top-level node: a selected
// region leads to its program and then to its screen. With nothing selected, the first screen is
// used.
QTreeWidgetItem* TInsertController::TargetScreenNode()
{
    if (FForm.ProjectTree()->GetScreenCount() == 0) {
        if (!AddScreen(false, false, false))
            return nullptr;
        return FForm.ProjectTree()->topLevelItem(0);
    }
    QTreeWidgetItem* Node = FForm.ProjectTree()->currentItem();
    if (!Node)
        return FForm.ProjectTree()->topLevelItem(0);
    while (Node->parent())
        Node = Node->parent();
    return Node;
}

// Returns null when the target screen cannot be found or the program limit refuses. The screen is
// made current before CanAddPrograms, because the check reads the form's current screen.
TProgramInfo* TInsertController::AddProgram(bool ASelect)
{
    FForm.btnProgramListClick();
    QTreeWidgetItem* ScreenNode = TargetScreenNode();
    TLedFactory* Screen = FForm.ProjectTree()->ScreenOfNode(ScreenNode);
    if (!Screen)
        return nullptr;
    FForm.SetCurrentScreen(Screen);
    if (!CanAddPrograms(1))
        return nullptr;
    const QString Format = FForm.WindowText(QStringLiteral("Messages.ProgramName"), QStringLiteral("节目"));
    const QString Name = Screen->Programs()->UniqueName(Format, Screen->Programs()->Count() + 1);
    const TMonitorInfo* Info = Screen->MonitorInfo();
    auto Program = std::make_unique<TProgramInfo>(FForm.FrameMonitor()->PanelProgramMonitor(), Info->Width(), Info->Height());
    Program->SetScreen(Screen->MonitorInfo());
    Program->SetName(Name);
    Program->SetZoom(FForm.FrameMonitor()->Zoom());
    TProgramInfo* Added = Program.get();
    Screen->Programs()->Add(Program.release());
    if (ASelect)
        FForm.ProjectTree()->SelectNode(FForm.ProjectTree()->NodeOfProgram(Added));
    else if (FForm.FrameMonitor()->LedFactory() == Screen && FForm.FrameMonitor()->ShownProgram() != Screen->Programs()->IndexOf(Added))
        Added->SetVisible(false);
    return Added;
}

// Returns the program node that a new region goes into, creating a screen and program when the
// project has none (null if either fails). A region node gives its parent, and a screen node gives
// its first program. Any other level gives null.
QTreeWidgetItem* TInsertController::TargetProgramNode()
{
    if (FForm.ProjectTree()->GetScreenCount() == 0) {
        if (!AddScreen(false, false, false) || !AddProgram(false))
            return nullptr;
        return FForm.ProjectTree()->topLevelItem(0)->child(0);
    }
    QTreeWidgetItem* Node = FForm.ProjectTree()->currentItem();
    // With a single screen that has no programs, the screen node is taken whatever is selected, so
    // the screen case below adds its first program.
    if (FForm.ProjectTree()->topLevelItemCount() == 1 && FForm.ProjectTree()->topLevelItem(0)->childCount() == 0)
        Node = FForm.ProjectTree()->topLevelItem(0);
    if (!Node)
        Node = FForm.ProjectTree()->topLevelItem(0);
    switch (TProjectTree::GetNodeLevel(Node)) {
    case TProjectTree::LevelScreen:
        // The screen is selected first, so that TargetScreenNode inside AddProgram resolves to
        // this screen.
        if (Node->childCount() == 0) {
            FForm.ProjectTree()->SelectNode(Node);
            if (!AddProgram(false))
                return nullptr;
        }
        return Node->child(0);
    case TProjectTree::LevelProgram:
        return Node;
    case TProjectTree::LevelRegion:
        return Node->parent();
    default:
        return nullptr;
    }
}

TRegionInfo* TInsertController::AddRegion(int AType, bool ASelect)
{
    // Unknown or non-creatable types return before the tree or the project is touched.
    if (!IsKnownRegionType(AType) || !TProgramInfo::CanCreateRegion(TRegionType(AType)))
        return nullptr;
    FForm.btnProgramListClick();
    QTreeWidgetItem* ProgramNode = TargetProgramNode();
    TProgramInfo* Program = FForm.ProjectTree()->ProgramOfNode(ProgramNode);
    TLedFactory* Screen = FForm.ProjectTree()->ScreenOfNode(ProgramNode);
    if (!Program || !Screen)
        return nullptr;
    FForm.SetCurrentScreen(Screen);
    // Both the program's region count and its count of this type must be within the current
    // screen's limits; each refusal is shown as a warning.
    if (!CanAddRegions(Program, 1) || !CanAddRegionsOfType(Program, AType, 1))
        return nullptr;

    TRegionBaseInfo Template;
    Template.SetName(Program->Regions()->NewRegionName(AType));
    // A square at the top left of the area inside the program's flash
    // border, as large as that area's shorter side.
    const TMonitorInfo* Info = Screen->MonitorInfo();
    qint32 X = 0;
    qint32 Y = 0;
    qint32 Side = Info->Height();
    // Example: a current program whose client rect starts at left 8, with a shorter client side of
    // 48, places the region at (8, 8), 48 by 48. Without a current program the region is placed at
    // (0, 0), as tall and wide as the screen's height.
    if (const TProgramInfo* Current = Screen->GetCurrentProgram()) {
        Side = Current->GetMinClientSide();
        X = Current->GetClientRect().left();
        Y = X;
    }
    Template.SetX(X);
    Template.SetY(Y);
    Template.SetWidth(Side);
    Template.SetHeight(Side);

    std::unique_ptr<TRegionInfo> Region =
        TProgramInfo::CreateRegion(TRegionType(AType), FForm.FrameMonitor()->PanelProgramMonitor(), Info->Width(), Info->Height(), &Template);
    if (!Region)
        return nullptr;
    // A variable region takes the program's free variable region index.
    if (AType == int(TRegionType::Char))
        Region->SetRegionIndex(Program->GetFreeCharRegionIndex());
    Region->SetScreen(Screen->MonitorInfo());
    Region->UpdateFromEditor(nullptr);
    TRegionInfo* Added = Region.get();
    Program->Regions()->Add(Region.release());
    if (ASelect)
        FForm.ProjectTree()->SelectNode(FForm.ProjectTree()->NodeOfRegion(Added));
    return Added;
}

// An empty limit text means the new items fit. Without a current screen, nothing may be added.
bool TInsertController::CanAddPrograms(int ACount)
{
    TLedFactory* Current = FForm.CurrentScreen();
    return Current && WithinLimit(Current->ProgramLimitText(ACount));
}

bool TInsertController::CanAddRegions(const TProgramInfo* AProgram, int ACount)
{
    TLedFactory* Current = FForm.CurrentScreen();
    return Current && WithinLimit(Current->RegionLimitText(AProgram, ACount));
}

bool TInsertController::CanAddRegionsOfType(const TProgramInfo* AProgram, int AType, int ACount)
{
    TLedFactory* Current = FForm.CurrentScreen();
    return Current && WithinLimit(Current->RegionTypeLimitText(AProgram, quint8(AType), ACount));
}

// A non-empty text is shown as a warning under the window's title, and the addition is refused.
bool TInsertController::WithinLimit(const QString& AWarning)
{
    if (AWarning.isEmpty())
        return true;
    ShowWarningBox(&FForm, AWarning, FForm.Title());
    return false;
}

// Enables six region and background commands by the current screen's card model record. The
// program, screen, timing, temperature and variable commands are left as they are, and without a
// current screen nothing changes.
void TInsertController::UpdateCardActions()
{
    TLedFactory* Current = FForm.CurrentScreen();
    if (!Current)
        return;
    const TCardModelInfo Record = Current->MonitorInfo()->GetCardModelInfo();
    FForm.Action(QStringLiteral("ActionAddAnimateBackground"))->setEnabled(Record.CanAddDynamicBackground);
    FForm.Action(QStringLiteral("ActionAddText"))->setEnabled(Record.CanAddText);
    FForm.Action(QStringLiteral("ActionAddPicture"))->setEnabled(Record.CanAddPicture);
    FForm.Action(QStringLiteral("ActionAddFlashText"))->setEnabled(Record.CanAddFlashText);
    FForm.Action(QStringLiteral("ActionAddClock"))->setEnabled(Record.CanAddClock);
    FForm.Action(QStringLiteral("ActionAddWatch"))->setEnabled(Record.CanAddWatch);
}

void TInsertController::PictureCategoryChosen(QTreeWidgetItem* ANode)
{
    // Top-level nodes are groups and have no parent, so only category nodes go on.
    if (!ANode || !ANode->parent() || FForm.CommandsLocked())
        return;
    // The category is the node's position among all category nodes.
    int Category = -1;
    // Categories are counted across all groups in tree order. Example: with groups of 3 and 2
    // children, the second group's first child is category 3.
    for (int Top = 0, Counted = 0; Top < FForm.PictureTree()->topLevelItemCount() && Category < 0; ++Top) {
        QTreeWidgetItem* Group = FForm.PictureTree()->topLevelItem(Top);
        for (int Child = 0; Child < Group->childCount(); ++Child, ++Counted)
            if (Group->child(Child) == ANode) {
                Category = Counted;
                break;
            }
    }
    if (Category < 0)
        return;
    TDlgSystemResources Dialog(&FForm, Category);
    if (Dialog.exec() != QDialog::Accepted)
        return;
    const QList<int> Pictures = Dialog.SelectedIndexes();
    // The picture region is added even when no picture was chosen; it then holds no items.
    auto* Region = dynamic_cast<TPictureRegionInfo*>(AddRegion(int(TRegionType::Picture), true));
    if (Region) {
        // Each chosen picture becomes an item named from the node's text, the category and the
        // picture's index. The final argument is true only for the last index in the selection.
        for (const int Index : Pictures)
            Region->AddItem(3, QStringLiteral("%1_%2_%3").arg(ANode->text(0)).arg(Category).arg(Index), false,
                            Index == Pictures.last());
    }
    FForm.btnProgramListClick();
}

