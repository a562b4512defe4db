/*
 * Shows and edits the options of the selected region, or of a program when no region is selected.
 * Side by side in a scroll area sit the base group (name, position, size, background), a panel
 * holding one lazily built option frame per region kind, the display group, the flash-border group
 * and the dynamic-background panel. Every tagged control's signal ends in
 * OnRegionOptionChangeExecute, which writes into FRegion and emits Changed. Loading values into
 * the controls runs inside TQuiet scopes. A notifier subscription made in SetDocument drops the
 * shown region or program when it is removed and refreshes the base group when its geometry, name
 * or background changes.
 */
#include "ui/options/regionoptionpanel.h"

#include "common/text/languagehandler.h"
#include "model/project/projectdocument.h"
#include "model/program/programinfo.h"
#include "model/regionkinds/flashtextregioninfo.h"
#include "model/regionkinds/pictureregioninfo.h"
#include "model/regionkinds/rtfregion.h"
#include "model/regions/regionbaseinfo.h"
#include "model/regions/regiondisplayinfo.h"
#include "model/regions/regionflashborder.h"
#include "ui/options/panel/flashbordergroup.h"
#include "model/regions/regioninfo.h"
#include "model/screen/cardmodelinfo.h"
#include "model/screen/controlcardinfo.h"
#include "model/screen/ledfactory.h"
#include "model/screen/monitorinfo.h"
#include "ui/controls/ledcolorpickerbutton.h"
#include "model/regionkinds/charregioninfo.h"
#include "model/regionkinds/clockregioninfo.h"
#include "model/regionkinds/temperatureregioninfo.h"
#include "model/regionkinds/textregioninfo.h"
#include "model/regionkinds/timingregioninfo.h"
#include "model/regionkinds/watchregioninfo.h"
#include "ui/options/frameoptionchar.h"
#include "ui/options/frameoptionclock.h"
#include "ui/options/frameoptiondynamicbackground.h"
#include "ui/options/frameoptionflashtext.h"
#include "ui/options/frameoptionpicture.h"
#include "ui/options/frameoptionprogram.h"
#include "ui/options/frameoptiontemperature.h"
#include "ui/options/frameoptiontext.h"
#include "ui/options/frameoptiontiming.h"
#include "ui/options/frameoptionwatch.h"
#include "ui/controls/signspinedit.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Both mode lists get these items in this order, so an item's index is the same in either list.
// That index is what SetModeIndex stores, and what ModeImmediate, ModeLeftToRight and the other
// mode constants are compared against.
const char* const DisplayModes[] = {
    "随机显示", "立即显示", "从左到右移入", "从右到左移入", "连续左移", "从上到下移入", "从下到上移入", "连续上移",
    "从左到右覆盖", "从右到左覆盖", "从上到下覆盖", "从下到上覆盖", "水平中心开幕", "垂直中心开门", "垂直左右闭幕",
    "水平上下闭幕", "水平右百叶", "水平左百叶", "垂直向下百叶", "垂直向上百叶", "闪烁", "从左到右刷字", "从右到左刷字",
    "从上到下刷字", "从下到上刷字", "左翻页", "右翻页", "扇形展开", "扇形合并", "顺时针展开", "逆时针展开", "水平穿插",
    "垂直穿插", "向下卷帘", "向右卷帘", "画格", "反白闪烁", "盒装展开(矩形展开)", "盒装收缩(矩形收缩)", "菱形展开",
    "菱形收缩", "十字展开", "十字收缩", "矩形左下边角覆盖", "矩形左上边角覆盖", "矩形右下边角覆盖", "矩形右上边角覆盖",
    "三角形左下边角覆盖", "三角形左上边角覆盖", "三角形右下边角覆盖", "三角形右上边角覆盖", "下沙", "纵向画格",
};

// The item index is stored as the display Style. Item 0 is handled apart: choosing it sets the
// stay time to 0 and disables the stay-time box.
const char* const DisplayStyles[] = {
    "心跳", "圆舞曲", "漂移", "电磁波", "镁光灯", "弹簧", "翻滚", "骨牌",
    "反向漂移", "纷飞", "霓虹灯", "斗彩", "彩虹(上)", "彩虹(下)", "彩虹(左)", "彩虹(右)",
};

// The card models whose display-mode list is the full one.
const char* const FullListModels[] = {"M4", "M8", "M16", "M32", "M6", "M8E", "M64E", "M16E", "M32E", "M6E"};

template <typename T>
T* Named(T* AWidget, const char* AName)
{
    AWidget->setObjectName(QString::fromLatin1(AName));
    return AWidget;
}

// The list widens to fit its longest item.
QComboBox* ListOf(const char* AName, QWidget* AParent)
{
    auto* Box = Named(new QComboBox(AParent), AName);
    Box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return Box;
}

// The captions are UTF-8 source literals, hence fromUtf8 rather than the Latin-1 used for object
// names.
QLabel* LabelOf(const char* AName, const char* AText, QWidget* AParent)
{
    return Named(new QLabel(QString::fromUtf8(AText), AParent), AName);
}

// Creates a named number box with its range and its step per increment.
TSignSpinEdit* SpinOf(const char* AName, int AMin, int AMax, int AStep, QWidget* AParent)
{
    auto* Spin = Named(new TSignSpinEdit(AParent), AName);
    Spin->SetMax(AMax);
    Spin->SetMin(AMin);
    Spin->SetIncrement(AStep);
    return Spin;
}

} // namespace

// FGroupsLayout's widget must exist before the Create* methods, which take their parent from it.
// FBorder must exist before FillSpeedLists, which fills the border's speed list.
// LayoutOptionGroups then places the groups in their fixed order.
TRegionOptionPanel::TRegionOptionPanel(QWidget* AParent)
    : QWidget(AParent)
{
    setObjectName(QStringLiteral("PanelRegionParams"));
    auto* Outer = new QVBoxLayout(this);
    Outer->setContentsMargins(0, 0, 0, 0);
    auto* Scroll = Named(new QScrollArea(this), "ScrollBoxRegionParams");
    Scroll->setWidgetResizable(true);
    Scroll->setFrameShape(QFrame::NoFrame);
    Outer->addWidget(Scroll);
    auto* Groups = new QWidget;
    FGroupsLayout = new QHBoxLayout(Groups);
    FGroupsLayout->setContentsMargins(2, 2, 2, 2);
    Scroll->setWidget(Groups);

    CreateBaseGroup();
    FPanelRegionInfo = Named(new QWidget(Groups), "PanelRegionInfo");
    FRegionInfoLayout = new QHBoxLayout(FPanelRegionInfo);
    FRegionInfoLayout->setContentsMargins(0, 0, 0, 0);
    CreateDisplayGroup();
    FBorder = new TFlashBorderGroup([this] { return SelectedBorder(); }, Groups, this);
    FGroupBorder = FBorder->Box();
    connect(FBorder, &TFlashBorderGroup::Changed, this, &TRegionOptionPanel::Modified);
    FPanelDynamicBackground = Named(new QWidget(Groups), "PanelDynamicBackground");
    FPanelDynamicBackground->hide();
    FillSpeedLists();
    LayoutOptionGroups();
}

TRegionOptionPanel::~TRegionOptionPanel()
{
    // Unsubscribes from the notifier, so its callback, which captures this, is not run after the
    // panel is gone.
    SetDocument(nullptr);
}

// OnRegionOptionChangeExecute reads the Tag property back to choose what to write. The signal used
// depends on the control kind: a line edit reports only when editing finishes, so the name is
// written once rather than on every keystroke, while lists, buttons, number boxes and the colour
// picker report each change.
void TRegionOptionPanel::Tagged(QObject* AControl, TTag ATag)
{
    AControl->setProperty("Tag", int(ATag));
    const auto Dispatch = [this, AControl] { OnRegionOptionChangeExecute(AControl); };
    if (auto* Spin = qobject_cast<TSignSpinEdit*>(AControl))
        connect(Spin, &TSignSpinEdit::Changed, this, Dispatch);
    else if (auto* Edit = qobject_cast<QLineEdit*>(AControl))
        connect(Edit, &QLineEdit::editingFinished, this, Dispatch);
    else if (auto* Box = qobject_cast<QComboBox*>(AControl))
        connect(Box, &QComboBox::currentIndexChanged, this, Dispatch);
    else if (auto* Button = qobject_cast<QAbstractButton*>(AControl))
        connect(Button, &QAbstractButton::toggled, this, Dispatch);
    else if (auto* Picker = qobject_cast<TLedColorPickerButton*>(AControl))
        connect(Picker, &TLedColorPickerButton::Changed, this, Dispatch);
}

void TRegionOptionPanel::CreateBaseGroup()
{
    QWidget* Groups = FGroupsLayout->parentWidget();
    FGroupBase = Named(new QGroupBox(QStringLiteral("基本属性"), Groups), "GroupBoxBaseInfo");
    auto* Grid = new QGridLayout(FGroupBase);
    FName = Named(new QLineEdit(FGroupBase), "edtRegionName");
    // Names are limited to 50 characters.
    FName->setMaxLength(50);
    FX = SpinOf("edtRegionX", 0, 9999, 1, FGroupBase);
    FY = SpinOf("edtRegionY", 0, 9999, 1, FGroupBase);
    // Width and height start at 8 and step by 4.
    FWidth = SpinOf("edtRegionWidth", 8, 9999, 4, FGroupBase);
    FHeight = SpinOf("edtRegionHeight", 8, 9999, 4, FGroupBase);
    FBkColor = Named(new TLedColorPickerButton(FGroupBase), "cmbRegionBkColor");
    FBkColor->hide();
    Grid->addWidget(LabelOf("LabelRegionName", "名称：", FGroupBase), 0, 0);
    Grid->addWidget(FName, 0, 1, 1, 3);
    Grid->addWidget(LabelOf("LabelRegionX", "X：", FGroupBase), 1, 0);
    Grid->addWidget(FX, 1, 1);
    Grid->addWidget(LabelOf("LabelRegionY", "Y：", FGroupBase), 1, 2);
    Grid->addWidget(FY, 1, 3);
    Grid->addWidget(LabelOf("LabelRegionWidth", "宽度：", FGroupBase), 2, 0);
    Grid->addWidget(FWidth, 2, 1);
    Grid->addWidget(LabelOf("LabelRegionHeight", "高度：", FGroupBase), 2, 2);
    Grid->addWidget(FHeight, 2, 3);
    Grid->addWidget(FBkColor, 3, 1);
    Grid->setRowStretch(4, 1);
    Tagged(FName, TTag::Name);
    Tagged(FX, TTag::X);
    Tagged(FY, TTag::Y);
    Tagged(FWidth, TTag::Width);
    Tagged(FHeight, TTag::Height);
    Tagged(FBkColor, TTag::Background);
    // A box left shows what the model kept of the number typed into it.
    for (TSignSpinEdit* Edit : {FX, FY, FWidth, FHeight})
        connect(Edit, &TSignSpinEdit::Exited, this, [this] {
            // Leaving the box runs outside OnRegionOptionChangeExecute, so FTypedEdit is null,
            // IsBeingTyped is false and the box shows the value the model kept.
            if (FRegion)
                RegionBoundsChanged(FRegion);
        });
}

// True only for the box whose edit is being written right now, while it holds less than the model
// kept. For example, typing 16 into the width passes through 1; if the model keeps a larger width,
// the box keeps showing 1 so the next digit can still be typed.
bool TRegionOptionPanel::IsBeingTyped(const TSignSpinEdit* AEdit, int AKept) const
{
    return AEdit == FTypedEdit && AEdit->Value() < AKept;
}

void TRegionOptionPanel::CreateDisplayGroup()
{
    QWidget* Groups = FGroupsLayout->parentWidget();
    FGroupDisplay = Named(new QGroupBox(QStringLiteral("显示属性"), Groups), "GroupBoxDisplayInfo");
    auto* Grid = new QGridLayout(FGroupDisplay);
    FModeLabel = LabelOf("LabelDisplayMode", "显示方式：", FGroupDisplay);
    FMode = ListOf("cmbDisplayMode", FGroupDisplay);
    FModeSmall = ListOf("cmbDisplayModeSmall", FGroupDisplay);
    // Both lists are filled from the one table so their indexes match. SelectDisplayModeList
    // decides which of them is shown.
    for (const char* Mode : DisplayModes) {
        FMode->addItem(QString::fromUtf8(Mode));
        FModeSmall->addItem(QString::fromUtf8(Mode));
    }
    FMode->setCurrentIndex(ModeLeftToRight);
    FModeSmall->setCurrentIndex(ModeLeftToRight);
    FModeSmall->hide();
    FStyleLabel = LabelOf("LabelDisplayStyle", "显示特效：", FGroupDisplay);
    FStyle = ListOf("cmbDisplayStyle", FGroupDisplay);
    for (const char* Style : DisplayStyles)
        FStyle->addItem(QString::fromUtf8(Style));
    FClearMode = ListOf("cmbClearMode", FGroupDisplay);
    FClearMode->hide();
    FSpeed = ListOf("cmbSpeed", FGroupDisplay);
    // The stay time ranges from 0 to 65535. Its minimum is raised to 1 elsewhere for the immediate
    // mode.
    FDelay = SpinOf("edtDisplayDelay", 0, 65535, 1, FGroupDisplay);
    FTiaoDianLabel = LabelOf("LabelTiaoDian", "跳点：", FGroupDisplay);
    FTiaoDian = ListOf("cmbTiaoDian", FGroupDisplay);
    // The items are 0 to 16, so an item's index equals the value stored by SetTiaoDian.
    for (int Dots = 0; Dots <= 16; ++Dots)
        FTiaoDian->addItem(QString::number(Dots));
    FContinuousLeft = Named(new QCheckBox(QStringLiteral("连续左移"), FGroupDisplay), "chkContinuousLeft");
    FContinuousRight = Named(new QCheckBox(QStringLiteral("连续右移"), FGroupDisplay), "chkContinuousRight");
    FContinuousTop = Named(new QCheckBox(QStringLiteral("连续上移"), FGroupDisplay), "chkContinuousTop");
    Grid->addWidget(FModeLabel, 0, 0);
    Grid->addWidget(FMode, 0, 1);
    Grid->addWidget(FModeSmall, 1, 1);
    Grid->addWidget(FStyleLabel, 2, 0);
    Grid->addWidget(FStyle, 2, 1);
    Grid->addWidget(LabelOf("LabelSpeed", "速度：", FGroupDisplay), 3, 0);
    Grid->addWidget(FSpeed, 3, 1);
    Grid->addWidget(LabelOf("LabelDisplayDelay", "停留时间(秒)：", FGroupDisplay), 4, 0);
    Grid->addWidget(FDelay, 4, 1);
    Grid->addWidget(FTiaoDianLabel, 5, 0);
    Grid->addWidget(FTiaoDian, 5, 1);
    Grid->addWidget(FContinuousLeft, 6, 0);
    Grid->addWidget(FContinuousRight, 6, 1);
    Grid->addWidget(FContinuousTop, 7, 0);
    Grid->setRowStretch(8, 1);
    Tagged(FMode, TTag::DisplayMode);
    Tagged(FStyle, TTag::DisplayStyle);
    Tagged(FClearMode, TTag::ClearMode);
    Tagged(FSpeed, TTag::Speed);
    Tagged(FDelay, TTag::Delay);
    Tagged(FContinuousLeft, TTag::ContinuousLeft);
    Tagged(FContinuousTop, TTag::ContinuousTop);
    Tagged(FContinuousRight, TTag::ContinuousRight);
    Tagged(FTiaoDian, TTag::TiaoDian);
    Tagged(FModeSmall, TTag::DisplayModeSmall);
}

// A frame is created on the first request, named, hidden and added to the region-info panel's
// layout. Later calls return the existing frame.
template <typename TFrame>
TFrame* TRegionOptionPanel::Built(TFrame*& ASlot, const char* AName)
{
    if (ASlot)
        return ASlot;
    ASlot = new TFrame(FPanelRegionInfo);
    ASlot->setObjectName(QString::fromLatin1(AName));
    ASlot->hide();
    FRegionInfoLayout->addWidget(ASlot);
    Adopt(ASlot);
    return ASlot;
}

void TRegionOptionPanel::Adopt(TOptionFrame* AFrame)
{
    FFrames.push_back(AFrame);
    // A frame built after ApplyScreen gets the stored screen colours at once. A frame built
    // earlier gets them when ApplyScreen loops over FFrames.
    if (FHasScreenColors) {
        AFrame->SetColorMode(FColorMode);
        AFrame->SetColorGrayed(FColorGrayed);
    }
    AFrame->SetNotifier(FNotifier);
    // Each adopted frame's own edits reach the panel's listeners through this forwarding of
    // Changed.
    connect(AFrame, &TOptionFrame::Changed, this, &TRegionOptionPanel::Changed);
    // Lets listeners attach to a frame the moment it exists, since frames are built only on
    // demand.
    Q_EMIT FrameBuilt(AFrame);
}

TFrameOptionText* TRegionOptionPanel::TextFrame()
{
    if (FTextFrame)
        return FTextFrame;
    Built(FTextFrame, "frmOptionText");
    // The early return above keeps this extra connection from being made twice.
    connect(FTextFrame, &TFrameOptionText::TextApplied, this, [this] { Q_EMIT Changed(); });
    return FTextFrame;
}

TFrameOptionFlashText* TRegionOptionPanel::FlashTextFrame()
{
    return Built(FFlashText, "frmOptionFlashText");
}

TFrameOptionClock* TRegionOptionPanel::ClockFrame()
{
    return Built(FClockFrame, "frmOptionClock");
}

TFrameOptionWatch* TRegionOptionPanel::WatchFrame()
{
    return Built(FWatchFrame, "frmOptionWatch");
}

TFrameOptionTiming* TRegionOptionPanel::TimingFrame()
{
    return Built(FTimingFrame, "frmOptionTiming");
}

TFrameOptionPicture* TRegionOptionPanel::PictureFrame()
{
    if (FPictureFrame)
        return FPictureFrame;
    Built(FPictureFrame, "frmOptionPicture");
    // Made only on first build, like the text frame's connection, so each signal is connected
    // once.
    connect(FPictureFrame, &TFrameOptionPicture::ItemsChanged, this,
            [this](TPictureRegionInfo* ARegion) { PictureItemChanged(ARegion); });
    connect(FPictureFrame, &TFrameOptionPicture::LoadingChanged, this, &TRegionOptionPanel::LoadingChanged);
    return FPictureFrame;
}

TFrameOptionProgram* TRegionOptionPanel::ProgramFrame()
{
    return Built(FProgramFrame, "frmOptionProgram");
}

TFrameOptionTemperature* TRegionOptionPanel::TemperatureFrame()
{
    return Built(FTemperatureFrame, "frmOptionTemperature");
}

TFrameOptionChar* TRegionOptionPanel::CharFrame()
{
    return Built(FCharFrame, "frmOptionChar");
}

TFrameOptionDynamicBackground* TRegionOptionPanel::DynamicBackgroundFrame()
{
    if (FDynamicBackground)
        return FDynamicBackground;
    // The dynamic background sits in its own panel right of the border group;
    // the frame stays visible there and the panel is shown for programs.
    FDynamicBackground = new TFrameOptionDynamicBackground(FPanelDynamicBackground);
    FDynamicBackground->setObjectName(QStringLiteral("frmOptionDynamicBackground"));
    // The highlight image stays hidden until ShowDynamicBackgroundHighlight asks for it.
    FDynamicBackground->ImageLight->hide();
    auto* BackgroundLayout = new QHBoxLayout(FPanelDynamicBackground);
    BackgroundLayout->setContentsMargins(0, 0, 0, 0);
    BackgroundLayout->addWidget(FDynamicBackground);
    Adopt(FDynamicBackground);
    // Its speed list has the notes of the other speed lists.
    FillSpeedLists();
    return FDynamicBackground;
}

// Builds the frame first if it does not exist yet.
void TRegionOptionPanel::ShowDynamicBackgroundHighlight()
{
    DynamicBackgroundFrame()->ImageLight->show();
}

void TRegionOptionPanel::FillSpeedLists()
{
    const TQuiet Quiet(*this);
    const TLanguageHandler* Texts = GLanguageHandler();
    const QString Fastest = Texts->GetText(QStringLiteral("TMainForm"), QStringLiteral("Messages.MaxSpeedNote"),
                                           QStringLiteral("(最快)"));
    const QString Slowest = Texts->GetText(QStringLiteral("TMainForm"), QStringLiteral("Messages.MinSpeedNote"),
                                           QStringLiteral("(最慢)"));
    for (QComboBox* List :
         {FSpeed, FBorder->SpeedList(), FDynamicBackground ? FDynamicBackground->cmbDynamicBackgroundSpeed : nullptr}) {
        if (!List)
            continue;
        // Refilled quietly: the dynamic-background frame writes every
        // change of its list into its program.
        const QSignalBlocker Blocker(List);
        // Each list keeps its selected item across the refill. A list that is still empty starts
        // at item 4, which is speed 5. A filled list with no selection stays without one.
        const int Index = List->count() > 0 ? List->currentIndex() : 4;
        List->clear();
        // Items are speeds 1 to 20; item 0 carries the fastest note and item 19 the slowest.
        for (int Speed = 1; Speed <= 20; ++Speed) {
            QString Text = QString::number(Speed);
            if (Speed == 1)
                Text += Fastest;
            else if (Speed == 20)
                Text += Slowest;
            List->addItem(Text);
        }
        List->setCurrentIndex(Index);
    }
}

void TRegionOptionPanel::SetDocument(TProjectDocument* ADocument)
{
    TProjectNotifier* Notifier = ADocument ? &ADocument->Notifier() : nullptr;
    // The old document's subscription is dropped before the new one is made, so only one callback
    // is ever registered by the panel.
    if (FNotifier)
        FNotifier->Unsubscribe(FSubscription);
    FNotifier = Notifier;
    FSubscription = 0;
    if (FNotifier) {
        // Removals go to LetGo. Geometry, name or background changes of the region being shown
        // refresh the base group. Other events are ignored.
        FSubscription = FNotifier->Subscribe([this](const TChangeEvent& AEvent) {
            if (AEvent.Has(TChangedProperty::Removed))
                LetGo(AEvent);
            else if (FRegion && AEvent.As<TRegionInfo>() == FRegion &&
                     (AEvent.Properties & (TChangedProperty::Geometry | TChangedProperty::Name | TChangedProperty::Background)))
                RegionBoundsChanged(FRegion);
        });
    }
    // Frames follow the same notifier, and get null when the document is cleared.
    for (TOptionFrame* Frame : FFrames)
        Frame->SetNotifier(Notifier);
}

void TRegionOptionPanel::ApplyScreen(TLedFactory* AScreen)
{
    FScreen = AScreen;
    // A null screen only forgets the screen; the colour mode and grey level already handed out
    // stay as they are.
    if (!AScreen)
        return;
    const TMonitorInfo* Info = AScreen->MonitorInfo();
    const TQuiet Quiet(*this);
    // From now on, frames built later take these colours in Adopt.
    FHasScreenColors = true;
    FColorMode = Info->ColorMode();
    FColorGrayed = Info->ColorGrayed();
    for (TOptionFrame* Frame : FFrames) {
        Frame->SetColorMode(Info->ColorMode());
        Frame->SetColorGrayed(Info->ColorGrayed());
    }
    FBkColor->SetColorMode(Info->ColorMode());
    // Any non-zero grey level counts as full colour for the background picker.
    FBkColor->SetFullColor(Info->ColorGrayed() != 0);
    // The card model decides which display-mode list is shown.
    SelectDisplayModeList(Info->ControlCardInfo()->Model());
}

void TRegionOptionPanel::LayoutOptionGroups()
{
    for (QWidget* Group : std::initializer_list<QWidget*>{FGroupBase, FPanelRegionInfo, FGroupDisplay, FGroupBorder,
                                                          FPanelDynamicBackground})
        FGroupsLayout->removeWidget(Group);
    // Deletes the leftover layout items, such as the stretch added last time, so repeated layouts
    // do not pile up stretches.
    while (FGroupsLayout->count() > 0)
        delete FGroupsLayout->takeAt(0);
    for (QWidget* Group : std::initializer_list<QWidget*>{FGroupBase, FPanelRegionInfo, FGroupDisplay, FGroupBorder,
                                                          FPanelDynamicBackground})
        FGroupsLayout->addWidget(Group, 0, Qt::AlignTop);
    // The trailing stretch keeps the groups packed to the left.
    FGroupsLayout->addStretch(1);
}

void TRegionOptionPanel::Unbind()
{
    // The frames are emptied after these are cleared; a frame that was never built has nothing to
    // clear.
    FRegion = nullptr;
    FProgram = nullptr;
    // Frames not built yet hold nothing.
    if (FTextFrame)
        FTextFrame->SetRegionInfo(nullptr);
    if (FFlashText)
        FFlashText->SetRegionInfo(nullptr);
    if (FClockFrame)
        FClockFrame->SetRegionInfo(nullptr);
    if (FWatchFrame)
        FWatchFrame->SetRegionInfo(nullptr);
    if (FTimingFrame)
        FTimingFrame->SetRegionInfo(nullptr);
    if (FPictureFrame)
        FPictureFrame->SetRegionInfo(nullptr);
    if (FProgramFrame)
        FProgramFrame->SetProgramInfo(nullptr);
    if (FDynamicBackground)
        FDynamicBackground->SetProgramInfo(nullptr);
    if (FTemperatureFrame)
        FTemperatureFrame->SetRegionInfo(nullptr);
    if (FCharFrame)
        FCharFrame->SetRegionInfo(nullptr);
}

void TRegionOptionPanel::LetGo(const TChangeEvent& AEvent)
{
    const TLedFactory* Screen = AEvent.As<TLedFactory>();
    // A removed screen is forgotten even when no region or program is shown.
    if (Screen && Screen == FScreen)
        FScreen = nullptr;
    // Only the removal of the region or program shown here clears the panel; any other removal
    // ends here.
    const bool Shown = (FRegion && AEvent.As<TRegionInfo>() == FRegion) ||
                       (FProgram && AEvent.As<TProgramInfo>() == FProgram);
    if (!Shown)
        return;
    // Its frame drops what it kept for it (text still being typed) before the
    // panel shows nothing; a frame that shows it without the panel lets go
    // by itself.
    for (TOptionFrame* Frame : FFrames) {
        // Pointers are compared as void*, because a frame may be bound to either a region or a
        // program.
        const void* Bound = Frame->BoundObject();
        if (Bound && (Bound == static_cast<const void*>(FRegion) || Bound == static_cast<const void*>(FProgram)))
            Frame->Unbind();
    }
    ShowParamsPanel(nullptr, nullptr);
}

// Only the text frame keeps unapplied edits.
void TRegionOptionPanel::ApplyPendingEdits()
{
    if (FTextFrame)
        FTextFrame->ApplyPendingText();
}

void TRegionOptionPanel::ShowParamsPanel(TProgramInfo* AProgram, TRegionInfo* ARegion)
{
    // With nothing selected, the panel hides itself and the monitor parameters show in its place.
    if (!ARegion && !AProgram) {
        if (FDynamicBackground)
            FDynamicBackground->ImageLight->hide();
        Unbind();
        if (FMonitorParams)
            FMonitorParams->show();
        hide();
        LayoutOptionGroups();
        return;
    }
    // The groups are shown inside a quiet scope, and ShowRegionOptions then loads the values.
    if (ARegion) {
        {
            const TQuiet Quiet(*this);
            show();
            FGroupBase->show();
            FGroupDisplay->show();
            if (FMonitorParams)
                FMonitorParams->hide();
        }
        // The program is kept next to the region, so LetGo also reacts when that program is
        // removed. SelectedBorder still prefers the region.
        FProgram = AProgram;
        ShowRegionOptions(true, ARegion);
        return;
    }
    // A program: its own frame, its border and its dynamic background.
    const TQuiet Quiet(*this);
    FRegion = nullptr;
    FProgram = AProgram;
    show();
    // Both frames are built here, because the loop below and the calls after it use them.
    ProgramFrame();
    DynamicBackgroundFrame();
    // Only the program frame and the dynamic-background frame stay visible.
    for (TOptionFrame* Frame : FFrames)
        Frame->setVisible(Frame == FProgramFrame || Frame == FDynamicBackground);
    FProgramFrame->SetProgramInfo(AProgram);
    FPanelRegionInfo->show();
    FDynamicBackground->SetProgramInfo(AProgram);
    FPanelDynamicBackground->show();
    if (FMonitorParams)
        FMonitorParams->hide();
    FGroupBase->hide();
    FGroupDisplay->hide();
    FGroupBorder->show();
    // A program without a screen gets the background disabled and the border shown with colour
    // mode and grey level 0, which offers family 1 only.
    const TMonitorInfo* Info = AProgram->Screen();
    // Only a card model that plays dynamic backgrounds lets them be set.
    FDynamicBackground->setEnabled(Info && Info->GetCardModelInfo().CanAddDynamicBackground);
    ShowFlashBorder(AProgram->FlashBorder(), Info ? Info->ColorMode() : 0, Info ? Info->ColorGrayed() : 0);
    LayoutOptionGroups();
}

void TRegionOptionPanel::ShowRegionOptions(bool AShow, TRegionInfo* ARegion)
{
    const TQuiet Quiet(*this);
    FRegion = ARegion;
    // When AShow is false, only FRegion is stored and the panel is hidden at the end.
    if (AShow && ARegion) {
        FPanelDynamicBackground->hide();
        if (FDynamicBackground)
            FDynamicBackground->ImageLight->hide();
        // The base group is loaded through the same path the notifier uses, with no box being
        // typed into.
        RegionBoundsChanged(ARegion);
        const TRegionDisplayInfo* Display = ARegion->DisplayInfo();
        FMode->setCurrentIndex(Display->GetModeIndex());
        FModeSmall->setCurrentIndex(Display->GetModeIndex());
        FStyle->setCurrentIndex(Display->Style());
        // Speeds are stored from 1, and list items from 0.
        FSpeed->setCurrentIndex(Display->GetSpeed() - 1);
        // The minimum is set before the value, and follows the currently visible mode list: 1 for
        // the immediate mode, otherwise 0.
        FDelay->SetMin(VisibleModeList()->currentIndex() == ModeImmediate ? 1 : 0);
        FDelay->SetValue(Display->GetDelay());
        FDelay->setEnabled(true);
        FTiaoDian->setCurrentIndex(Display->GetTiaoDian());
        // Everything that depends on the region kind starts hidden, and the switch below reveals
        // what that kind uses.
        for (QWidget* Hidden : std::initializer_list<QWidget*>{FStyle, FStyleLabel, FTiaoDian, FTiaoDianLabel,
                                                               FContinuousLeft, FContinuousRight, FContinuousTop})
            Hidden->hide();
        // Only the dynamic-background frame stays visible, inside its own panel that was hidden
        // above, so all region frames start hidden.
        for (TOptionFrame* Frame : FFrames)
            Frame->setVisible(Frame == FDynamicBackground);
        FPanelRegionInfo->hide();
        // Text and picture regions use the mode lists. Flash text uses the style list instead of
        // the mode lists. Every other kind has no display group.
        switch (ARegion->Type()) {
        case TRegionType::Text:
            FGroupDisplay->show();
            FModeLabel->show();
            SelectDisplayModeList(FScreen ? FScreen->MonitorInfo()->ControlCardInfo()->Model() : QString());
            ShowContinuousBoxes(VisibleModeList()->currentIndex());
            BindFrameOf(ARegion);
            break;
        case TRegionType::Picture:
            FGroupDisplay->show();
            FModeLabel->show();
            SelectDisplayModeList(FScreen ? FScreen->MonitorInfo()->ControlCardInfo()->Model() : QString());
            FTiaoDian->show();
            FTiaoDianLabel->show();
            ShowPictureContinuousTop(VisibleModeList()->currentIndex());
            BindFrameOf(ARegion);
            break;
        case TRegionType::FlashText:
            FGroupDisplay->show();
            FModeLabel->hide();
            FMode->hide();
            FModeSmall->hide();
            FStyleLabel->show();
            FStyle->show();
            // With style 0 the stay time box is disabled, matching what choosing that style does.
            FDelay->setEnabled(Display->Style() != 0);
            BindFrameOf(ARegion);
            break;
        default:
            FGroupDisplay->hide();
            BindFrameOf(ARegion);
            break;
        }
        FGroupBorder->show();
        const TMonitorInfo* Info = ARegion->Screen();
        ShowFlashBorder(ARegion->FlashBorder(), Info ? Info->ColorMode() : 0, Info ? Info->ColorGrayed() : 0);
        LayoutOptionGroups();
    }
    // Runs for both the show and the hide paths.
    setVisible(AShow);
    // A picture region just added starts with a new rich-text item.
    if (AShow && FAddingPicture && ARegion && ARegion->Type() == TRegionType::Picture) {
        // The flag is cleared first, so the new rich-text item is added once. PictureFrame exists
        // here because BindFrameOf built it for this picture region.
        FAddingPicture = false;
        FPictureFrame->mnuNewRtf->trigger();
    }
}

void TRegionOptionPanel::BindFrameOf(TRegionInfo* ARegion)
{
    TOptionFrame* Frame = nullptr;
    switch (ARegion->Type()) {
    case TRegionType::Text:
        TextFrame()->SetRegionInfo(static_cast<TTextRegionInfo*>(ARegion));
        Frame = FTextFrame;
        break;
    case TRegionType::Picture:
        PictureFrame()->SetRegionInfo(static_cast<TPictureRegionInfo*>(ARegion));
        Frame = FPictureFrame;
        break;
    case TRegionType::Clock:
        ClockFrame()->SetRegionInfo(static_cast<TClockRegionInfo*>(ARegion));
        Frame = FClockFrame;
        break;
    case TRegionType::Watch:
        WatchFrame()->SetRegionInfo(static_cast<TWatchRegionInfo*>(ARegion));
        Frame = FWatchFrame;
        break;
    case TRegionType::FlashText:
        FlashTextFrame()->SetRegionInfo(static_cast<TFlashTextRegionInfo*>(ARegion));
        Frame = FFlashText;
        break;
    case TRegionType::Timing:
        TimingFrame()->SetRegionInfo(static_cast<TTimingRegionInfo*>(ARegion));
        Frame = FTimingFrame;
        break;
    case TRegionType::Temperature:
        TemperatureFrame()->SetRegionInfo(static_cast<TTemperatureRegionInfo*>(ARegion));
        Frame = FTemperatureFrame;
        break;
    case TRegionType::Char:
        CharFrame()->SetRegionInfo(static_cast<TCharRegionInfo*>(ARegion));
        Frame = FCharFrame;
        break;
    }
    // A region kind with no frame leaves the region-info panel hidden.
    if (!Frame)
        return;
    Frame->show();
    FPanelRegionInfo->show();
}

// Gives the built frame for a region kind, building it when needed, or null for a kind that has no
// frame.
TOptionFrame* TRegionOptionPanel::FrameOf(int ARegionType)
{
    switch (TRegionType(ARegionType)) {
    case TRegionType::Text:
        return TextFrame();
    case TRegionType::Picture:
        return PictureFrame();
    case TRegionType::Clock:
        return ClockFrame();
    case TRegionType::Watch:
        return WatchFrame();
    case TRegionType::FlashText:
        return FlashTextFrame();
    case TRegionType::Timing:
        return TimingFrame();
    case TRegionType::Temperature:
        return TemperatureFrame();
    case TRegionType::Char:
        return CharFrame();
    }
    return nullptr;
}

// The list SelectDisplayModeList made visible: the full list for the models in FullListModels, the
// small one otherwise.
QComboBox* TRegionOptionPanel::VisibleModeList() const
{
    return FFullModeList ? FMode : FModeSmall;
}

void TRegionOptionPanel::ShowContinuousBoxes(int AModeItem)
{
    FContinuousLeft->setVisible(AModeItem == ModeRightToLeft);
    FContinuousRight->setVisible(AModeItem == ModeLeftToRight);
    // Both boxes show the single ContinuousLeft flag; which one is visible depends on the scroll
    // direction of the mode.
    const bool Continuous = FRegion && FRegion->DisplayInfo()->GetContinuousLeft();
    FContinuousLeft->setChecked(Continuous);
    FContinuousRight->setChecked(Continuous);
}

void TRegionOptionPanel::ShowPictureContinuousTop(int AModeItem)
{
    const auto* Picture = FRegion && FRegion->Type() == TRegionType::Picture
                              ? static_cast<const TPictureRegionInfo*>(FRegion)
                              : nullptr;
    const TRtfRegion* Item = Picture ? Picture->GetCurrentItem() : nullptr;
    // The box is offered only for a picture region whose current item is rich text.
    if (!Item || Item->RtfType() != TRtfRegion::TypeRtf) {
        FContinuousTop->hide();
        return;
    }
    // It is visible only in the top-to-bottom mode.
    FContinuousTop->setVisible(AModeItem == ModeTopToBottom);
    FContinuousTop->setChecked(FRegion->DisplayInfo()->GetContinuousTop());
}

void TRegionOptionPanel::ShowFlashBorder(TRegionFlashBorder* ABorder, quint8 AColorMode, quint8 AColorGrayed)
{
    FBorder->ShowBorder(ABorder, AColorMode, AColorGrayed);
}

QCheckBox* TRegionOptionPanel::FlashBorderEnabledBox() const
{
    return FBorder->EnabledBox();
}

QRadioButton* TRegionOptionPanel::FamilyButton(int AFamily) const
{
    return FBorder->FamilyButton(AFamily);
}

TFlashBorderComboBox* TRegionOptionPanel::FamilyList(int AFamily) const
{
    return FBorder->FamilyList(AFamily);
}

QComboBox* TRegionOptionPanel::FlashBorderSpeedList() const
{
    return FBorder->SpeedList();
}

QComboBox* TRegionOptionPanel::FlashBorderDirectionList() const
{
    return FBorder->DirectionList();
}

void TRegionOptionPanel::SelectDisplayModeList(const QString& ACardModel)
{
    FFullModeList = false;
    // Exact, case-sensitive match; an empty model, as when no screen is set, selects the small
    // list.
    for (const char* Model : FullListModels)
        FFullModeList = FFullModeList || ACardModel == QLatin1String(Model);
    // While the style list is shown (flash text), both mode lists stay hidden.
    if (!FStyle->isVisibleTo(FGroupDisplay)) {
        FMode->setVisible(FFullModeList);
        FModeSmall->setVisible(!FFullModeList);
    }
    if (FRegion) {
        // Dots are offered for every picture region, and for a text region only with the full mode
        // list.
        const bool Dots = FRegion->Type() == TRegionType::Picture || (FFullModeList && FRegion->Type() == TRegionType::Text);
        FTiaoDian->setVisible(Dots);
        FTiaoDianLabel->setVisible(Dots);
    }
    // Runs last, so the model's mode follows the list that is now visible.
    ReapplyDisplayMode();
}

// Dispatches the visible list as if it had changed. This updates the stay-time minimum, and the
// model's mode when the option gate lets writes through.
void TRegionOptionPanel::ReapplyDisplayMode()
{
    if (FRegion && (FRegion->Type() == TRegionType::Text || FRegion->Type() == TRegionType::Picture))
        OnRegionOptionChangeExecute(VisibleModeList());
}

void TRegionOptionPanel::RegionBoundsChanged(TRegionInfo* ARegion)
{
    if (!ARegion)
        return;
    const TQuiet Quiet(*this);
    const TRegionBaseInfo* Base = ARegion->BaseInfo();
    // A focused name box that is not empty is left alone, so the user's typing is not overwritten
    // by notifications.
    if (!FName->hasFocus() || FName->text().isEmpty())
        FName->setText(Base->Name());
    // The edits show what the model holds (a box being emptied to type a
    // new number into keeps its text while the number is unchanged).
    const std::pair<TSignSpinEdit*, int> Values[] = {
        {FX, Base->X()}, {FY, Base->Y()}, {FWidth, Base->Width()}, {FHeight, Base->Height()}};
    for (const auto& [Edit, Value] : Values) {
        if (IsBeingTyped(Edit, Value))
            continue;
        // Reached for a box whose number differs, or whose text is not empty.
        if (Edit->Value() != Value || !Edit->Edit()->text().isEmpty())
            Edit->SetValue(Value);
    }
    // The background colour is refreshed together with the bounds, because the notifier passes
    // Background changes here.
    FBkColor->SetColor(Base->Background()->GetLedColor());
}

void TRegionOptionPanel::PictureItemChanged(TRegionInfo* ARegion)
{
    // Reports for any region other than the one shown are ignored.
    if (!ARegion || ARegion != FRegion)
        return;
    const TQuiet Quiet(*this);
    const TRegionDisplayInfo* Display = ARegion->DisplayInfo();
    VisibleModeList()->setCurrentIndex(Display->GetModeIndex());
    FSpeed->setCurrentIndex(Display->GetSpeed() - 1);
    FDelay->SetValue(Display->GetDelay());
    FTiaoDian->setCurrentIndex(Display->GetTiaoDian());
    ShowPictureContinuousTop(VisibleModeList()->currentIndex());
}

// The border the flash-border group writes to: the region's when a region is shown, otherwise the
// program's, otherwise none.
TRegionFlashBorder* TRegionOptionPanel::SelectedBorder() const
{
    if (FRegion)
        return FRegion->FlashBorder();
    return FProgram ? FProgram->FlashBorder() : nullptr;
}

// Announces a change made by the panel itself or by the border group.
void TRegionOptionPanel::Modified()
{
    Q_EMIT Changed();
}

void TRegionOptionPanel::OnRegionOptionChangeExecute(QObject* ASender)
{
    // An untagged control reads as whatever TTag value 0 is.
    const TTag Tag = TTag(ASender->property("Tag").toInt());
    // Always first: the stay time follows the mode and the style.
    if (ASender == FMode || ASender == FModeSmall)
        FDelay->SetMin(static_cast<QComboBox*>(ASender)->currentIndex() == ModeImmediate ? 1 : 0);
    // Style 0 sets the stay time to 0 and disables the box. This runs before the gate below, so it
    // also applies while values are being loaded.
    if (ASender == FStyle) {
        const bool Still = FStyle->currentIndex() == 0;
        if (Still)
            FDelay->SetValue(0);
        FDelay->setEnabled(!Still);
    }
    // Nothing is written while option events are off, for untagged controls, or when no region is
    // shown.
    if (!FOptionEventsLive || Tag == TTag::None || !FRegion)
        return;

    TRegionBaseInfo* Base = FRegion->BaseInfo();
    TRegionDisplayInfo* Display = FRegion->DisplayInfo();
    // An edit whose number differs from what the model kept shows the
    // model's value (an emptied box being typed into is left alone).
    // A number typed into a position or size box goes to the model digit
    // by digit; what the model raises it to (a region's smallest size) is
    // shown when the box is left, so that the next digit is not typed
    // behind the raised number.
    const bool Bounds = Tag == TTag::X || Tag == TTag::Y || Tag == TTag::Width || Tag == TTag::Height;
    // FTypedEdit names the number box being written only for the length of this call; the previous
    // value comes back on return.
    const QScopedValueRollback<TSignSpinEdit*> Typed(FTypedEdit,
                                                     Bounds ? static_cast<TSignSpinEdit*>(ASender) : nullptr);
    // Shows the model's value unless it already matches or the box is mid-typing. It runs quietly
    // so it does not dispatch again.
    const auto ShowBack = [this](TSignSpinEdit* AEdit, int AValue) {
        if (AEdit->Value() == AValue || IsBeingTyped(AEdit, AValue))
            return;
        const TQuiet Quiet(*this);
        AEdit->SetValue(AValue);
    };
    // Writes and announces an edit that differs from the model.
    const auto Write = [this](bool ADiffers, const auto& AWrite) {
        if (ADiffers) {
            AWrite();
            Modified();
        }
    };
    // A list's item (plus AOffset) when one is selected.
    const auto WriteItem = [Write](QComboBox* AList, int AOffset, int AModel, const auto& ASet) {
        // AOffset maps an item to the stored value: the speed list uses 1, so item 0 writes speed
        // 1.
        const int Item = AList->currentIndex() + AOffset;
        Write(AList->currentIndex() >= 0 && Item != AModel, [&] { ASet(Item); });
    };
    switch (Tag) {
    case TTag::Name: {
        const QString Name = FName->text();
        // An emptied name is never written: the box gets the model's name back.
        if (Name.isEmpty()) {
            const TQuiet Quiet(*this);
            FName->setText(Base->Name());
        } else {
            Write(Name != Base->Name(), [&] { FRegion->SetName(Name); });
        }
        break;
    }
    case TTag::X:
    case TTag::Y:
    case TTag::Width:
    case TTag::Height: {
        struct TBound
        {
            qint32 (TRegionBaseInfo::*Get)() const;
            void (TRegionBaseInfo::*Set)(qint32);
        };
        // In the order of the tags X, Y, Width, Height.
        static constexpr TBound Bounds[] = {{&TRegionBaseInfo::X, &TRegionBaseInfo::SetX},
                                            {&TRegionBaseInfo::Y, &TRegionBaseInfo::SetY},
                                            {&TRegionBaseInfo::Width, &TRegionBaseInfo::SetWidth},
                                            {&TRegionBaseInfo::Height, &TRegionBaseInfo::SetHeight}};
        // Named members, not a structured binding: clang 14 cannot capture those.
        const TBound& Bound = Bounds[int(Tag) - int(TTag::X)];
        // Tag Width gives index 2, and so the Width getter and setter are used. After the write,
        // ShowBack shows any value the model changed.
        auto* Edit = static_cast<TSignSpinEdit*>(ASender);
        Write(Edit->Value() != (Base->*Bound.Get)(), [&] { (Base->*Bound.Set)(Edit->Value()); });
        ShowBack(Edit, (Base->*Bound.Get)());
        break;
    }
    case TTag::DisplayMode:
    case TTag::DisplayModeSmall: {
        auto* List = static_cast<QComboBox*>(ASender);
        // Read before the write, and used for the visibility updates below.
        const int Item = List->currentIndex();
        WriteItem(List, 0, Display->GetModeIndex(), [Display](int A) { Display->SetModeIndex(A); });
        const TQuiet Quiet(*this);
        if (FRegion->Type() == TRegionType::Text) {
            ShowContinuousBoxes(Item);
            // A visible text frame is rebound, so it shows the region under the new mode.
            if (FTextFrame && FTextFrame->isVisibleTo(this))
                FTextFrame->SetRegionInfo(static_cast<TTextRegionInfo*>(FRegion));
        } else if (FRegion->Type() == TRegionType::Picture) {
            ShowPictureContinuousTop(Item);
        }
        break;
    }
    case TTag::DisplayStyle:
        WriteItem(FStyle, 0, Display->Style(), [Display](int A) { Display->SetStyle(A); });
        // Also writes the stay time, because choosing style 0 set it to 0 at the top of this call.
        Write(FDelay->Value() != Display->GetDelay(), [&] { Display->SetDelay(FDelay->Value()); });
        break;
    case TTag::ClearMode:
        WriteItem(FClearMode, 0, Display->ClearMode(), [Display](int A) { Display->SetClearMode(A); });
        break;
    case TTag::Speed:
        WriteItem(FSpeed, 1, Display->GetSpeed(), [Display](int A) { Display->SetSpeed(A); });
        break;
    case TTag::Delay: {
        int Delay = FDelay->Value();
        // A flash-text stay time above MaxFlashTextDelay is capped at that limit, and the box
        // shows the capped value.
        if (FRegion->Type() == TRegionType::FlashText && Delay > MaxFlashTextDelay) {
            Delay = MaxFlashTextDelay;
            ShowBack(FDelay, Delay);
        }
        Write(Delay != Display->GetDelay(), [&] { Display->SetDelay(Delay); });
        break;
    }
    case TTag::ContinuousLeft:
    case TTag::ContinuousRight: {
        const bool Checked = static_cast<QCheckBox*>(ASender)->isChecked();
        Write(Checked != Display->GetContinuousLeft(), [&] { Display->SetContinuousLeft(Checked); });
        {
            const TQuiet Quiet(*this);
            // Both boxes show the one ContinuousLeft flag, so they are kept equal.
            FContinuousLeft->setChecked(Checked);
            FContinuousRight->setChecked(Checked);
        }
        // Continuous scrolling reads the text left-aligned.
        if (FRegion->Type() == TRegionType::Text && FTextFrame && FTextFrame->isVisibleTo(this)) {
            // Clicking the left-align button aligns the text to the left, and the frame is rebound
            // afterwards.
            FTextFrame->ToolButtonLeft->click();
            FTextFrame->SetRegionInfo(static_cast<TTextRegionInfo*>(FRegion));
        }
        break;
    }
    case TTag::ContinuousTop:
        Write(FContinuousTop->isChecked() != Display->GetContinuousTop(),
              [&] { Display->SetContinuousTop(FContinuousTop->isChecked()); });
        break;
    case TTag::Background: {
        // Comparing a random colour with the stored one does not decide whether it changed, so a
        // random pick is always written.
        const TSignLedColor& Color = FBkColor->Color();
        // A random colour is drawn anew on every pick: picking it again is a change.
        Write(Color.IsRandom || !TSignLedColor::Equals(Color, Base->Background()->GetLedColor()),
              [&] { TOptionFrame::WriteBackgroundColor(Base, Color); });
        break;
    }
    case TTag::TiaoDian:
        // The item index is the number of dots.
        WriteItem(FTiaoDian, 0, Display->GetTiaoDian(), [Display](int A) { Display->SetTiaoDian(A); });
        break;
    case TTag::None:
        break;
    }
}
