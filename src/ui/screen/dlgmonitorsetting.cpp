/*
 * Builds and runs the screen-parameter dialog: a scrolled form of card model, grey level, size,
 * board preset or board type, advanced timing values and two read-only help texts, with the
 * buttons kept outside the scroll. Each user change goes to the rules object FRules through
 * Forward, and UpdateView then copies the rules' whole state back into the widgets while FUpdating
 * makes the widgets' own signals do nothing. A read-back asks the card, through the worker, first
 * for its link information and then for its screen parameter file, and fills a private copy of the
 * screen that ApplyTo lays under the dialog's values. The scan-set buttons run a scan-set dialog,
 * and for a new entry optionally an external loader, then reload the shared scan-set catalogue and
 * select a board type again.
 */
#include "ui/screen/dlgmonitorsetting.h"

#include "card/files/scfbinaryfile.h"
#include "card/protocol/protocolhelper.h"
#include "card/send/screenfileset.h"
#include "common/core/common.h"
#include "common/text/languagehandler.h"
#include "common/core/messageboxes.h"
#include "common/config/systemconfighandler.h"
#include "common/files/regularfilereader.h"
#include "model/screen/controlcardinfo.h"
#include "model/screen/monitorinfo.h"
#include "render/richtext/rtfreader.h"
#include "ui/screen/dlgscanset.h"
#include "ui/app/externaltool.h"
#include "ui/app/formtranslator.h"
#include "ui/controls/signspinedit.h"
#include "ui/controls/signspinfloatedit.h"
#include "ui/controls/windowfit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QSpinBox>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <QDir>
#include <QFileInfo>
#include <exception>

namespace
{

// A label named after its component, with its designed caption.
QLabel* MakeLabel(QWidget* Parent, const QString& Name, const QString& Default)
{
    // Created with a parent, so Qt deletes the label with it; the object name identifies it, the
    // text is only its starting caption.
    auto* Label = new QLabel(Default, Parent);
    Label->setObjectName(Name);
    return Label;
}

// Returns the same pointer with its own type, so creating, naming and storing a widget fit in one
// expression.
template <typename T>
T* WithName(T* Widget, const QString& Name)
{
    Widget->setObjectName(Name);
    return Widget;
}

} // namespace

// AllowCancel goes to the rules, which BuildForm later asks whether to create a Cancel button.
TdlgMonitorSetting::TdlgMonitorSetting(QWidget* AOwner, bool AllowCancel)
    : TCardDialog(QString::fromLatin1(TMonitorSettingRules::FormClass), AOwner)
    , FRules(AllowCancel)
{
    setObjectName(QStringLiteral("dlgMonitorSetting"));
    setWindowTitle(QStringLiteral("屏幕参数"));
    // The widgets must exist before the translator and UpdateView touch them.
    BuildForm();
    // Before the rules give the texts that depend on the state.
    TFormTranslator().TranslateForm(this);
    UpdateView();
}

// Button ids in FPresetGroup equal the indices of the rules' preset items; null when no button has
// that id.
QRadioButton* TdlgMonitorSetting::PresetButton(int Index) const
{
    return qobject_cast<QRadioButton*>(FPresetGroup->button(Index));
}

void TdlgMonitorSetting::BuildForm()
{
    auto* Dialog = new QVBoxLayout(this);
    // A fixed border: the dialog takes the size of what it shows, as far as
    // the screen allows (FitToScreen); the values scroll where it does not.
    Dialog->setSizeConstraint(QLayout::SetFixedSize);
    // Resizable, so FBody follows the scroll area's size; FitToScreen later fixes the scroll
    // area's own size.
    FScroll = WithName(new QScrollArea(this), QStringLiteral("ScrollBoxParams"));
    FScroll->setFrameShape(QFrame::NoFrame);
    FScroll->setWidgetResizable(true);
    // Created without a parent: setWidget below makes the scroll area its owner.
    FBody = WithName(new QWidget, QStringLiteral("PanelParams"));
    auto* Main = new QVBoxLayout(FBody);
    Main->setContentsMargins(0, 0, 0, 0);
    FScroll->setWidget(FBody);
    Dialog->addWidget(FScroll);

    // Card model, grey, size.
    auto* Top = new QGridLayout;
    // Added to Main first, so the widgets put into Top are moved into FBody even though they were
    // created with the dialog as parent.
    Main->addLayout(Top);
    FCardModel = WithName(new QComboBox(this), QStringLiteral("cmbCardModel"));
    Top->addWidget(MakeLabel(this, QStringLiteral("LabelCardType"), QStringLiteral("卡型号")), 0, 0);
    Top->addWidget(FCardModel, 0, 1);
    FLabelGray = MakeLabel(this, QStringLiteral("LabelMonitorGray"), QStringLiteral("灰度"));
    FColorGrayed = WithName(new QComboBox(this), QStringLiteral("cmbMonitorColorGrayed"));
    Top->addWidget(FLabelGray, 0, 2);
    Top->addWidget(FColorGrayed, 0, 3);
    FMonitorWidth = WithName(new QSpinBox(this), QStringLiteral("edtMonitorWidth"));
    FMonitorHeight = WithName(new QSpinBox(this), QStringLiteral("edtMonitorHeight"));
    for (QSpinBox* Box : {FMonitorWidth, FMonitorHeight}) {
        // The size rules run when a value is committed (leaving the box,
        // Enter, a button step), not on every keystroke.
        Box->setKeyboardTracking(false);
        // A starting range only; UpdateView sets the real minimum and, for the height, the maximum
        // from the rules.
        Box->setRange(0, TMonitorSettingRules::MaxWidthValue);
    }
    Top->addWidget(MakeLabel(this, QStringLiteral("LabelMonitorWidth"), QStringLiteral("屏体宽度")), 1, 0);
    Top->addWidget(FMonitorWidth, 1, 1);
    Top->addWidget(MakeLabel(this, QStringLiteral("LabelMonitorHeight"), QStringLiteral("屏体高度")), 1, 2);
    Top->addWidget(FMonitorHeight, 1, 3);
    // Never shown: the colour follows the card model and the board type.
    FColorMode = WithName(new QComboBox(this), QStringLiteral("cmbMonitorColorMode"));
    // Still filled by UpdateView, since RunScanSetDialog reads the colour items and index from the
    // rules.
    FColorMode->setVisible(false);

    // Hidden until the rules ask for it; UpdateView then replaces this caption with the rules'
    // status text.
    FStatus = MakeLabel(this, QStringLiteral("lblStatus"), QStringLiteral("请调整控制卡上跳线帽"));
    FStatus->setStyleSheet(QStringLiteral("color: navy;"));
    FStatus->setWordWrap(true);
    FStatus->setVisible(false);
    Main->addWidget(FStatus);

    // Board preset.
    auto* Presets = WithName(new QGroupBox(this), QStringLiteral("rdgrpSelect"));
    auto* PresetLayout = new QHBoxLayout(Presets);
    FPresetGroup = new QButtonGroup(this);
    // One radio button per preset item, its id its index, so idClicked hands the index straight to
    // UserSelectPreset.
    for (int I = 0; I < FRules.PresetItems().size(); ++I) {
        auto* Button = new QRadioButton(FRules.PresetItems().at(I), Presets);
        FPresetGroup->addButton(Button, I);
        PresetLayout->addWidget(Button);
    }
    Main->addWidget(Presets);

    // Four value labels, filled by UpdateView from the rules' row and column texts, shown only
    // when the rules say so.
    FPanelSpecial = WithName(new QWidget(this), QStringLiteral("pnlSpecial"));
    auto* Special = new QGridLayout(FPanelSpecial);
    Special->setContentsMargins(0, 0, 0, 0);
    FRow = WithName(new QLabel(FPanelSpecial), QStringLiteral("lblRow"));
    FColumn = WithName(new QLabel(FPanelSpecial), QStringLiteral("lblColumn"));
    FRowDot = WithName(new QLabel(FPanelSpecial), QStringLiteral("lblRowDot"));
    FColumnDot = WithName(new QLabel(FPanelSpecial), QStringLiteral("lblColumnDot"));
    auto* Line1 = new QHBoxLayout;
    Line1->addWidget(MakeLabel(FPanelSpecial, QStringLiteral("LabelBoardsAcross"), QStringLiteral("整屏横向")));
    Line1->addWidget(FRow);
    Line1->addWidget(MakeLabel(FPanelSpecial, QStringLiteral("LabelBoardsDown"), QStringLiteral("块单元板，纵向")));
    Line1->addWidget(FColumn);
    Line1->addWidget(MakeLabel(FPanelSpecial, QStringLiteral("LabelBoardsEnd"), QStringLiteral("块单元板。")));
    Line1->addStretch();
    auto* Line2 = new QHBoxLayout;
    Line2->addWidget(MakeLabel(FPanelSpecial, QStringLiteral("LabelDotsAcross"), QStringLiteral("每个单元板横向")));
    Line2->addWidget(FRowDot);
    Line2->addWidget(MakeLabel(FPanelSpecial, QStringLiteral("LabelDotsDown"), QStringLiteral("点，纵向")));
    Line2->addWidget(FColumnDot);
    Line2->addWidget(MakeLabel(FPanelSpecial, QStringLiteral("LabelDotsEnd"), QStringLiteral("点。")));
    Line2->addStretch();
    Special->addLayout(Line1, 0, 0);
    Special->addLayout(Line2, 1, 0);
    Main->addWidget(FPanelSpecial);

    // The board-type list with its add, edit and delete buttons; its visibility also comes from
    // the rules.
    FPanelOther = WithName(new QWidget(this), QStringLiteral("pnlOther"));
    auto* Other = new QGridLayout(FPanelOther);
    Other->setContentsMargins(0, 0, 0, 0);
    FBoardType = WithName(new QComboBox(FPanelOther), QStringLiteral("cmbBoardType"));
    FAddScanSet = WithName(new QToolButton(FPanelOther), QStringLiteral("btnAddScanSetInfo"));
    FEditScanSet = WithName(new QToolButton(FPanelOther), QStringLiteral("btnEditScanSetInfo"));
    FDeleteScanSet = WithName(new QToolButton(FPanelOther), QStringLiteral("btnDeleteScanSetInfo"));
    FAddScanSet->setText(QStringLiteral("+"));
    FEditScanSet->setText(QStringLiteral("…"));
    FDeleteScanSet->setText(QStringLiteral("−"));
    Other->addWidget(MakeLabel(FPanelOther, QStringLiteral("LabelBoardType"), QStringLiteral("单元板类型")), 0, 0);
    Other->addWidget(FBoardType, 0, 1);
    auto* ScanSetButtons = new QHBoxLayout;
    for (QToolButton* Button : {FAddScanSet, FEditScanSet, FDeleteScanSet})
        ScanSetButtons->addWidget(Button);
    connect(FAddScanSet, &QToolButton::clicked, this, &TdlgMonitorSetting::btnAddScanSetInfoClick);
    connect(FEditScanSet, &QToolButton::clicked, this, &TdlgMonitorSetting::btnEditScanSetInfoClick);
    connect(FDeleteScanSet, &QToolButton::clicked, this, &TdlgMonitorSetting::btnDeleteScanSetInfoClick);
    Other->addLayout(ScanSetButtons, 0, 2);
    // The screen's board type that the list no longer holds, named.
    FBoardTypeGone = WithName(new QLabel(FPanelOther), QStringLiteral("lblBoardTypeGone"));
    FBoardTypeGone->setStyleSheet(QStringLiteral("color: maroon;"));
    FBoardTypeGone->setWordWrap(true);
    // Plain text, so a board-type or file name from the rules is never read as markup; selectable
    // so the user can copy it.
    FBoardTypeGone->setTextFormat(Qt::PlainText);
    FBoardTypeGone->setTextInteractionFlags(Qt::TextSelectableByMouse);
    FBoardTypeGone->setVisible(false);
    Other->addWidget(FBoardTypeGone, 1, 0, 1, 3);
    Other->addWidget(
        MakeLabel(FPanelOther, QStringLiteral("LabelHint"), QStringLiteral("修改屏体参数请点击右侧放大镜图标")), 2, 0,
        1, 3);
    Other->addWidget(MakeLabel(FPanelOther, QStringLiteral("LabelOE"), QStringLiteral("OE：")), 3, 0);
    Other->addWidget(MakeLabel(FPanelOther, QStringLiteral("LabelOENote"), QStringLiteral("请调整控制卡上跳线帽")), 3,
                     1, 1, 2);
    // Scan-file pairs the board types lack, and why.
    FScanFilesLeftOut = WithName(new QLabel(FPanelOther), QStringLiteral("lblScanFilesLeftOut"));
    FScanFilesLeftOut->setStyleSheet(QStringLiteral("color: maroon;"));
    FScanFilesLeftOut->setWordWrap(true);
    FScanFilesLeftOut->setTextFormat(Qt::PlainText);
    FScanFilesLeftOut->setTextInteractionFlags(Qt::TextSelectableByMouse);
    FScanFilesLeftOut->setVisible(false);
    Other->addWidget(FScanFilesLeftOut, 4, 0, 1, 3);
    Main->addWidget(FPanelOther);

    // Description of the card model.
    Main->addWidget(MakeLabel(this, QStringLiteral("LabelCardParams"), QStringLiteral("性能参数")));
    // Filled by LoadHelpText from the card model's RTF description; emptied when there is none.
    FCardParams = WithName(new QTextEdit(this), QStringLiteral("edtCardParams"));
    FCardParams->setReadOnly(true);
    FCardParams->setFont(QFont(QStringLiteral("Tahoma"), 9));
    QPalette Red = FCardParams->palette();
    Red.setColor(QPalette::Text, Qt::red);
    FCardParams->setPalette(Red);
    FCardParams->setFixedHeight(90);
    Main->addWidget(FCardParams);

    // Advanced values.
    auto* Toggle = new QHBoxLayout;
    // Caption set by UpdateView from the rules, which also decide whether the advanced panel
    // shows.
    FAdvanced = WithName(new QToolButton(this), QStringLiteral("btnAdvanced"));
    FLabelAdvanced = WithName(new QLabel(this), QStringLiteral("LabelAdvanced"));
    Toggle->addWidget(FAdvanced);
    Toggle->addWidget(FLabelAdvanced);
    Toggle->addStretch();
    Main->addLayout(Toggle);

    auto* AdvancedRow = new QHBoxLayout;
    FPanelAdvanced = WithName(new QWidget(this), QStringLiteral("PanelAdvancedParams"));
    auto* Advanced = new QGridLayout(FPanelAdvanced);
    Advanced->setContentsMargins(0, 0, 0, 0);
    FDotFrequency = WithName(new TSignSpinEdit(FPanelAdvanced), QStringLiteral("edtDotFrequency"));
    FDotFrequency->SetMax(TMonitorSettingRules::MaxDotFrequencyValue);
    FDotFrequencyAuto = WithName(new QCheckBox(QStringLiteral("自动"),
                                            FPanelAdvanced),
                              QStringLiteral("chkDotFrequencyAuto"));
    FLineBlanking = WithName(new TSignSpinEdit(FPanelAdvanced), QStringLiteral("edtLineBlanking"));
    FLineBlanking->SetMax(TMonitorSettingRules::MaxLineBlankingValue);
    FLineBlankingAuto = WithName(new QCheckBox(QStringLiteral("自动"),
                                            FPanelAdvanced),
                              QStringLiteral("chkLineBlankingAuto"));
    FThreshold = WithName(new TSignSpinEdit(FPanelAdvanced), QStringLiteral("edtThreshold"));
    FThreshold->SetMax(TMonitorSettingRules::MaxThresholdValue);
    FGamma = WithName(new TSignSpinFloatEdit(FPanelAdvanced), QStringLiteral("edtGammaReviseValue"));
    FGamma->SetMin(TMonitorSettingRules::MinGammaValue);
    FGamma->SetMax(TMonitorSettingRules::MaxGammaValue);
    // Carried through unchanged; never shown.
    FInterlace = WithName(new TSignSpinEdit(FPanelAdvanced), QStringLiteral("edtInterlaceControl"));
    FInterlace->SetMin(TMonitorSettingRules::MinInterlaceValue);
    FInterlace->SetMax(TMonitorSettingRules::MaxInterlaceValue);
    FInterlace->setVisible(false);
    // The same minimum width for the advanced number edits, gamma included, so the columns line
    // up.
    for (TSignSpinEdit* Edit : {FDotFrequency, FLineBlanking, FThreshold})
        Edit->setMinimumWidth(64);
    FGamma->setMinimumWidth(64);

    Advanced->addWidget(MakeLabel(FPanelAdvanced, QStringLiteral("LabelDotFrequency"), QStringLiteral("点频")), 0, 0);
    Advanced->addWidget(FDotFrequency, 0, 1);
    Advanced->addWidget(FDotFrequencyAuto, 0, 2);
    Advanced->addWidget(MakeLabel(FPanelAdvanced, QStringLiteral("LabelDotFrequencyHint"),
                                  QStringLiteral("提示：提高点频可以消除显示屏暗亮")),
                        1, 0, 1, 3);
    Advanced->addWidget(MakeLabel(FPanelAdvanced, QStringLiteral("LabelLineBlanking"), QStringLiteral("行消隐")), 2, 0);
    Advanced->addWidget(FLineBlanking, 2, 1);
    Advanced->addWidget(FLineBlankingAuto, 2, 2);
    Advanced->addWidget(MakeLabel(FPanelAdvanced, QStringLiteral("LabelLineBlankingHint"),
                                  QStringLiteral("提示：提高行消隐可以消除显示屏暗亮")),
                        3, 0, 1, 3);
    Advanced->addWidget(MakeLabel(FPanelAdvanced, QStringLiteral("LabelThreshold"), QStringLiteral("阈值")), 4, 0);
    Advanced->addWidget(FThreshold, 4, 1);
    Advanced->addWidget(MakeLabel(FPanelAdvanced, QStringLiteral("LabelGammaReviseValue"), QStringLiteral("伽马校正")),
                        5, 0);
    Advanced->addWidget(FGamma, 5, 1);
    AdvancedRow->addWidget(FPanelAdvanced);
    // Filled by LoadHelpText from the rules' advanced-parameters file.
    FCardAdvancedParams = WithName(new QTextEdit(this), QStringLiteral("edtCardAdvancedParams"));
    FCardAdvancedParams->setReadOnly(true);
    FCardAdvancedParams->setFixedSize(260, 160);
    AdvancedRow->addWidget(FCardAdvancedParams);
    Main->addLayout(AdvancedRow);

    // Buttons.
    auto* PanelButtons = WithName(new QWidget(this), QStringLiteral("PanelButtons"));
    auto* Buttons = new QHBoxLayout(PanelButtons);
    Buttons->setContentsMargins(0, 0, 0, 0);
    FReadParams = WithName(new QPushButton(QStringLiteral("参数回读"),
                                        PanelButtons),
                        QStringLiteral("btnReadParams"));
    connect(FReadParams, &QPushButton::clicked, this, &TdlgMonitorSetting::btnReadParamsClick);
    FOk = WithName(new QPushButton(QStringLiteral("确定"), PanelButtons),
                QStringLiteral("btnOK"));
    FOk->setDefault(true);
    Buttons->addWidget(FReadParams);
    Buttons->addStretch();
    Buttons->addWidget(FOk);
    // Without a Cancel button, the window's close still goes through done, where the rules decide.
    if (FRules.AllowCancel()) {
        FCancel = WithName(new QPushButton(QStringLiteral("取消"), PanelButtons),
                        QStringLiteral("btnCancel"));
        Buttons->addWidget(FCancel);
        connect(FCancel, &QPushButton::clicked, this, &QDialog::reject);
    }
    // Outside the scrolled values: always in view.
    Dialog->addWidget(PanelButtons);
    // Kept for FitToScreen, which subtracts this panel's height from the room the screen leaves.
    FPanelButtons = PanelButtons;

    // User changes go to the rules.
    connect(FCardModel, &QComboBox::currentIndexChanged, this,
            [this](int Index) { Forward([&] { FRules.UserSelectCardModel(Index); }); });
    connect(FColorGrayed, &QComboBox::currentIndexChanged, this,
            [this](int Index) { Forward([&] { FRules.UserSelectGrey(Index); }); });
    connect(FBoardType, &QComboBox::currentIndexChanged, this,
            [this](int Index) { Forward([&] { FRules.UserSelectBoardType(Index); }); });
    connect(FPresetGroup, &QButtonGroup::idClicked, this,
            [this](int Index) { Forward([&] { FRules.UserSelectPreset(Index); }); });
    connect(FMonitorWidth, &QSpinBox::valueChanged, this,
            [this](int Value) { Forward([&] { FRules.UserSetWidth(Value); }); });
    connect(FMonitorHeight, &QSpinBox::valueChanged, this,
            [this](int Value) { Forward([&] { FRules.UserSetHeight(Value); }); });
    connect(FDotFrequencyAuto, &QCheckBox::toggled, this,
            [this](bool On) { Forward([&] { FRules.UserSetDotFrequencyAuto(On); }); });
    connect(FLineBlankingAuto, &QCheckBox::toggled, this,
            [this](bool On) { Forward([&] { FRules.UserSetLineBlankingAuto(On); }); });
    connect(FAdvanced, &QToolButton::clicked, this, [this] { Forward([&] { FRules.AdvancedClick(); }); });
    // Plain values: stored without rules.
    connect(FDotFrequency, &TSignSpinEdit::Changed, this, [this] {
        if (!FUpdating)
            FRules.SetDotFrequency(FDotFrequency->Value());
    });
    connect(FLineBlanking, &TSignSpinEdit::Changed, this, [this] {
        if (!FUpdating)
            FRules.SetLineBlanking(FLineBlanking->Value());
    });
    connect(FThreshold, &TSignSpinEdit::Changed, this, [this] {
        if (!FUpdating)
            FRules.SetThreshold(FThreshold->Value());
    });
    connect(FInterlace, &TSignSpinEdit::Changed, this, [this] {
        if (!FUpdating)
            FRules.SetInterlaceControl(FInterlace->Value());
    });
    connect(FGamma, &TSignSpinFloatEdit::Changed, this, [this] {
        if (!FUpdating)
            FRules.SetGammaReviseValue(FGamma->Value());
    });
    // accept calls done, which may still refuse and keep the dialog open.
    connect(FOk, &QPushButton::clicked, this, [this] {
        btnOKClick();
        accept();
    });
}

// The FUpdating guard keeps the signals that UpdateView's own setValue, setCurrentIndex and
// setChecked calls fire from reaching the rules again; each real change is followed by a full
// refresh, so dependent widgets follow.
template <typename F>
void TdlgMonitorSetting::Forward(F&& Change)
{
    if (FUpdating)
        return;
    Change();
    UpdateView();
}

// Rebuilds the list only when its texts differ, so an unchanged list only gets its index set; an
// index of -1 leaves no item current.
void TdlgMonitorSetting::SetItems(QComboBox* Combo, const QStringList& Items, int Index)
{
    QStringList Current;
    for (int I = 0; I < Combo->count(); ++I)
        Current.append(Combo->itemText(I));
    if (Current != Items) {
        Combo->clear();
        Combo->addItems(Items);
    }
    Combo->setCurrentIndex(Index);
}

void TdlgMonitorSetting::LoadHelpText(QTextEdit* Box, const QString& FileName)
{
    // Cleared first, so a missing, unreadable or unparsable file leaves the box empty rather than
    // showing the previous text.
    Box->clear();
    if (FileName.isEmpty())
        return;
    // Only a regular file is read: a named pipe put there would hold the
    // dialog, a device would be read without end.
    const TRegularFileReader::TResult File = TRegularFileReader::Read(FileName, TRtfReader::MaxRtfSize);
    // Also false for a file over the RTF size limit given above.
    if (!File.IsRead())
        return;
    try {
        TRtfReader::ReadDocument(File.Content, *Box->document());
        // The text is read from its start.
        Box->moveCursor(QTextCursor::Start);
        Box->ensureCursorVisible();
    } catch (const ELedException&) {
        Box->clear();
    }
}

void TdlgMonitorSetting::UpdateView()
{
    // Held for the whole refresh, FitToScreen included, so no widget signal reaches the rules in
    // between.
    FUpdating = true;
    const TMonitorSettingRules& R = FRules;

    SetItems(FCardModel, R.CardModelItems(), R.CardModelIndex());
    SetItems(FColorMode, R.ColorModeItems(), R.ColorModeIndex());
    SetItems(FColorGrayed, R.GreyItems(), R.GreyIndex());
    FColorGrayed->setVisible(R.GreyVisible());
    FLabelGray->setVisible(R.GreyVisible());

    // Ranges come before values, so a new width or height is not clamped to the previous range.
    FMonitorWidth->setRange(R.MinSize(), TMonitorSettingRules::MaxWidthValue);
    FMonitorHeight->setRange(R.MinSize(), R.LimitChecksActive() ? TMonitorSettingRules::MaxHeightValue
                                                                : TMonitorSettingRules::MaxWidthValue);
    FMonitorWidth->setSingleStep(R.WidthIncrement());
    FMonitorHeight->setSingleStep(R.HeightIncrement());
    FMonitorWidth->setValue(R.Width());
    FMonitorHeight->setValue(R.Height());

    FStatus->setVisible(R.StatusVisible());
    if (R.StatusVisible())
        FStatus->setText(R.StatusText());

    // No button for the rules' preset index leaves the buttons' check as it is.
    if (QAbstractButton* Preset = FPresetGroup->button(R.PresetIndex()))
        Preset->setChecked(true);
    FPanelSpecial->setVisible(R.PanelSpecialVisible());
    FPanelOther->setVisible(R.PanelOtherVisible());
    FRow->setText(R.RowText());
    FColumn->setText(R.ColumnText());
    FRowDot->setText(R.RowDotText());
    FColumnDot->setText(R.ColumnDotText());
    SetItems(FBoardType, R.BoardTypeItems(), R.BoardTypeIndex());
    FBoardTypeGone->setText(R.BoardTypeGoneText());
    FBoardTypeGone->setVisible(!R.BoardTypeGoneText().isEmpty());
    FScanFilesLeftOut->setText(R.ScanFilesLeftOutText());
    FScanFilesLeftOut->setVisible(!R.ScanFilesLeftOutText().isEmpty());
    // These buttons need both the dialog's own flag, off while the card is being read, and the
    // rules' permission; read-back also needs a source screen.
    FAddScanSet->setEnabled(FControlsEnabled && R.AddScanSetEnabled());
    FEditScanSet->setEnabled(FControlsEnabled && R.EditScanSetEnabled());
    FDeleteScanSet->setEnabled(FControlsEnabled && R.DeleteScanSetEnabled());
    FReadParams->setEnabled(FControlsEnabled && FSource);

    FDotFrequency->SetValue(R.DotFrequency());
    FDotFrequency->setEnabled(R.DotFrequencyEnabled());
    FDotFrequencyAuto->setChecked(R.DotFrequencyAuto());
    FLineBlanking->SetValue(R.LineBlanking());
    FLineBlanking->setEnabled(R.LineBlankingEnabled());
    FLineBlankingAuto->setChecked(R.LineBlankingAuto());
    FThreshold->SetValue(R.Threshold());
    FInterlace->SetValue(R.InterlaceControl());
    FGamma->SetValue(R.GammaReviseValue());

    FPanelAdvanced->setVisible(R.AdvancedVisible());
    FCardAdvancedParams->setVisible(R.AdvancedVisible());
    FAdvanced->setText(R.AdvancedButtonText());
    FLabelAdvanced->setText(R.AdvancedLabelText());

    // Reloaded when the file changes; an empty name clears the box each time.
    if (R.CardParamsFile() != FShownCardParamsFile || R.CardParamsFile().isEmpty()) {
        FShownCardParamsFile = R.CardParamsFile();
        LoadHelpText(FCardParams, FShownCardParamsFile);
    }
    if (R.AdvancedParamsFile() != FShownAdvancedParamsFile) {
        FShownAdvancedParamsFile = R.AdvancedParamsFile();
        LoadHelpText(FCardAdvancedParams, FShownAdvancedParamsFile);
    }
    // Visibility and texts change the form's size, so the dialog is fitted after every refresh.
    FitToScreen();
    FUpdating = false;
}

// Gives the scroll area the size of its content as far as the screen allows, keeping the buttons
// inside the room too.
void TdlgMonitorSetting::FitToScreen()
{
    // The room the screen leaves for the values beside the margins and the
    // buttons.
    const QLayout* Dialog = layout();
    const QMargins Margins = Dialog->contentsMargins();
    const QSize Room = WindowFit::ClientRoom(this);
    const int MaxWidth = std::max(1, Room.width() - Margins.left() - Margins.right());
    // For example a room 800 high, margins 9 and 9, spacing 6 and buttons 30 high leave 746 for
    // the values; at least 1 on any screen.
    const int MaxHeight = std::max(1, Room.height() - Margins.top() - Margins.bottom() - Dialog->spacing()
                                          - FPanelButtons->sizeHint().height());

    const QSize Size = WindowFit::ScrollAreaSize(FScroll, QSize(MaxWidth, MaxHeight));
    // Never narrower than the buttons need, unless the screen is narrower: content 300, buttons
    // 350, room 1000 gives 350.
    const int Width = std::max(Size.width(), std::min(FPanelButtons->minimumSizeHint().width(), MaxWidth));
    FScroll->setFixedSize(Width, Size.height());
    // The fixed-size layout takes the new size now, not at the next event.
    layout()->activate();
    // Keeps the resized dialog on the screen.
    WindowFit::MoveInside(this);
}

// Any screen but the read-back copy itself becomes the new source: a running read-back is
// cancelled and its copy dropped; loading the copy (after a read-back) keeps both.
void TdlgMonitorSetting::LoadMonitorInfo(const TMonitorInfo* Monitor)
{
    if (Monitor != FReadBack.get()) {
        FSource = Monitor;
        CancelWorker();
        FReadBack.reset();
    }
    FRules.LoadMonitorInfo(Monitor);
    UpdateView();
}

void TdlgMonitorSetting::showEvent(QShowEvent* Event)
{
    // The show handler's rules (and the size they give) come before the
    // dialog is placed, so that it is placed at the size it shows.
    if (!Event->spontaneous()) {
        FRules.FormShow();
        UpdateView();
    }
    QDialog::showEvent(Event);
}

// FScroll is null until BuildForm has run, so an earlier font change is skipped; during UpdateView
// the fit at its end covers it.
void TdlgMonitorSetting::changeEvent(QEvent* Event)
{
    TCardDialog::changeEvent(Event);
    // Another font asks for another size.
    if (Event->type() == QEvent::FontChange && FScroll && !FUpdating)
        FitToScreen();
}

void TdlgMonitorSetting::done(int Result)
{
    // Typed but not yet committed numbers count as left.
    for (TSignSpinEdit* Edit : {FDotFrequency, FLineBlanking, FThreshold})
        Edit->EditExit();
    // With keyboard tracking off, typed digits reach the rules only when interpreted; this commits
    // them through the usual valueChanged path.
    FMonitorWidth->interpretText();
    FMonitorHeight->interpretText();

    // The base dialog's own check comes first.
    if (!CanClose())
        return;
    QString Warning;
    const bool Allowed = FRules.CanClose(Result == QDialog::Accepted, &Warning);
    // Shows the rules' state after their check, whichever way it went.
    UpdateView();
    if (!Allowed) {
        // An empty warning means the close is refused without a message.
        if (!Warning.isEmpty())
            ShowWarningBox(this, Warning, windowTitle());
        return;
    }
    TCardDialog::done(Result);
}

// The read-back copy, when there is one, replaces the screen whole first, then the dialog's values
// are laid over it, so the user's edits win over what the card returned.
void TdlgMonitorSetting::ApplyTo(TMonitorInfo& Screen) const
{
    if (FReadBack)
        Screen.Assign(*FReadBack);
    Values().ApplyTo(Screen);
}

// Direct children only: disabling a parent also disables everything inside it, and UpdateView then
// reapplies the flag to the buttons that depend on it.
void TdlgMonitorSetting::SetControlsEnabled(bool AEnabled)
{
    FControlsEnabled = AEnabled;
    for (QWidget* Child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        Child->setEnabled(AEnabled);
    UpdateView();
}

void TdlgMonitorSetting::btnReadParamsClick()
{
    // Without a source there is nothing to read into; a running worker means a read-back is
    // already under way.
    if (!FSource || WorkerRunning())
        return;
    // The card's answers go into a copy; the screen takes it only on OK.
    if (!FReadBack) {
        FReadBack = std::make_unique<TMonitorInfo>();
        // Made once per source: a second read-back reuses the copy, which LoadMonitorInfo drops
        // only for another screen.
        FReadBack->Assign(*FSource);
    }
    SetControlsEnabled(false);
    PostStatus(1);
    // The first of two requests; WorkerDone starts the second when this one succeeds.
    StartWorker(CardRequest::QueryCardByLink::Of(*FReadBack->CommunicationParameter()));
}

// Handles both steps of the read-back; each failure posts the same status and gives the controls
// back, leaving the copy for a later try.
void TdlgMonitorSetting::WorkerDone(std::optional<TCardCommand> Command, const TProtocolResult& Result)
{
    if (!Result.Succeeded()) {
        PostStatus(5);
        SetControlsEnabled(true);
        return;
    }
    if (Command == TCardCommand::QueryCardByLink) {
        TControlCardInfo Card;
        // The reply bytes are parsed as the card's information; a reply that cannot be parsed ends
        // the read-back.
        if (!Card.ParseReply(ProtocolHelper::BytesToString(Result.ReplyData))) {
            PostStatus(5);
            SetControlsEnabled(true);
            return;
        }
        // Stored in the copy before the second request, which works on that copy.
        FReadBack->ControlCardInfo()->Assign(Card);
        StartWorker(CardRequest::OnScreen{TCardCommand::ReadScreenParaFile}, FReadBack.get());
        return;
    }
    if (Command == TCardCommand::ReadScreenParaFile) {
        try {
            // The file reader is bound to the copy and fills it from the reply; any standard
            // exception ends the read-back.
            SCFBinaryFile File(FReadBack.get(), TScreenFileSet::ColonyFlag(*FReadBack));
            File.LoadFromBytes(Result.ReplyData);
        } catch (const std::exception&) {
            PostStatus(5);
            SetControlsEnabled(true);
            return;
        }
        // A scan-file pair chosen in the dialog stays the choice, taken by
        // its name where the list holds it now.
        const TMonitorSettingValues Chosen = FRules.Values();
        if (Chosen.ScanSetIndex >= 0 && Chosen.ScanSet.IsScanFile())
            FReadBack->TakeBoardType(Chosen.ScanSet, Chosen.ScanSetIndex);
        // The list is rebuilt before the copy is loaded, so the rules find the copy's board type
        // among current items.
        FRules.FillBoardTypes();
        // Passing the copy itself keeps FSource and the copy, as LoadMonitorInfo only resets for
        // another screen.
        LoadMonitorInfo(FReadBack.get());
        SetControlsEnabled(true);
        PostStatus(16);
    }
}

// AEntry -1 means a new entry; only then may the user choose between modes. APointMode is set only
// when the dialog is accepted.
bool TdlgMonitorSetting::RunScanSetDialog(int AEntry, bool& APointMode)
{
    TDlgScanSet Dialog(this, AEntry, FRules.ColorModeItems(), FRules.ColorModeIndex());
    Dialog.SetShowModeChoice(AEntry < 0);
    const TExternalTool Loader = TExternalTool::ScanSetLoader();
    // Point mode is offered only when the external loader is present; otherwise the dialog gets
    // the tip about what is missing.
    Dialog.SetPointModeAvailable(Loader.Available(), Loader.MissingTip());
    if (Dialog.exec() != QDialog::Accepted)
        return false;
    APointMode = Dialog.PointMode();
    // Outside point mode the chosen colour goes to the rules and the view is refreshed.
    if (!APointMode)
        Forward([&] { FRules.UserSelectColorItem(Dialog.ColorIndex()); });
    return true;
}

// Finds the selected board type's entry in the catalogue's list, giving IndexIn the selected index
// as well; -1 when nothing is selected.
int TdlgMonitorSetting::ListedBoardType() const
{
    const int Selected = FRules.BoardTypeIndex();
    if (Selected < 0)
        return -1;
    return TScanSetInfo::IndexIn(GSystemConfigHandler()->ScanSets().GetScanSetList(), FRules.BoardType(Selected),
                                 Selected);
}

void TdlgMonitorSetting::btnAddScanSetInfoClick()
{
    // With a board type selected, or none where the screen's own is gone.
    if (FRules.BoardTypeIndex() < 0 && FRules.BoardTypeGoneText().isEmpty())
        return;
    TSystemConfigHandler* Config = GSystemConfigHandler();
    // Compared at the end, so ScanSetAdded is sent only when the catalogue really grew.
    const int CountBefore = Config->ScanSets().GetScanSetCount();
    bool PointMode = false;
    if (!RunScanSetDialog(-1, PointMode))
        return;
    // The loader gets this window's id as its only argument and leaves a new
    // pair of scan files in the scan-setting folder.
    if (PointMode)
        TExternalTool::ScanSetLoader().RunAndWait({QString::number(winId())});
    // Reread from disk, since the scan-set dialog or the loader changed the catalogue.
    Config->ScanSets().ReloadScanSetInfos();
    FRules.FillBoardTypes();
    // By default the last item of the rebuilt list is selected.
    int Select = int(FRules.BoardTypeItems().size()) - 1;
    // In point mode the newest scan file by modification time is looked for instead: QDir::Time
    // puts it first, and its trimmed base name, such as Panel16 for Panel16.SEF, is sought among
    // the items; -1 when none is found.
    if (PointMode) {
        QDir Folder(Config->ScanSets().GetScanSetFolder());
        const QFileInfoList Files =
            Folder.entryInfoList({QStringLiteral("*.SEF"), QStringLiteral("*.sef")}, QDir::Files, QDir::Time);
        Select = -1;
        if (!Files.isEmpty())
            Select = FRules.BoardTypeItems().indexOf(Files.front().completeBaseName().trimmed());
    }
    // Runs even with -1, so the rules and view follow the rebuilt list.
    Forward([&] { FRules.UserSelectBoardType(Select); });
    if (Config->ScanSets().GetScanSetCount() > CountBefore)
        Q_EMIT ScanSetAdded();
}

void TdlgMonitorSetting::btnEditScanSetInfoClick()
{
    // Only an entry that the catalogue holds can be edited.
    const int Entry = ListedBoardType();
    if (Entry < 0)
        return;
    bool PointMode = false;
    if (!RunScanSetDialog(Entry, PointMode))
        return;
    FRules.FillBoardTypes();
    // Entry is reselected after the list is rebuilt, so the edited entry's new values show.
    Forward([&] { FRules.UserSelectBoardType(Entry); });
}

void TdlgMonitorSetting::btnDeleteScanSetInfoClick()
{
    const int Entry = ListedBoardType();
    TSystemConfigHandler* Config = GSystemConfigHandler();
    // The catalogue count is checked as well, since the rules' list can hold items beyond it.
    if (Entry < 0 || Entry >= Config->ScanSets().GetScanSetCount())
        return;
    if (ShowQuestionBox(this, GLanguageHandler()->GetMessage(QStringLiteral("Comm.ConfDeleteScanSetInfo"), QStringLiteral("确认要删除吗？")),
                        windowTitle())
        != idYes)
        return;
    const TScanSetInfo Info = Config->ScanSets().GetScanSetInfo(Entry);
    // Built-in entries stay, without a message.
    if (Info.DefaultTemplate)
        return;
    try {
        // A false return stops without a message; an exception's text is shown to the user.
        if (!Config->ScanSets().SaveScanSetInfo(Info, Entry, TScanSetCatalogue::KScanSetDelete))
            return;
    } catch (const std::exception& Error) {
        ShowWarningBox(this,
                       GLanguageHandler()->GetMessageFmt(QStringLiteral("Comm.SaveScanSetInfoFail"),
                                                         QStringLiteral("保存扫描方式设置失败：%s"),
                                                         {QString::fromUtf8(Error.what())}),
                       windowTitle());
        return;
    }
    FRules.FillBoardTypes();
    // Selects a neighbour of the deleted entry: deleting entry 3 selects 2, deleting entry 0
    // selects 1.
    Forward([&] { FRules.UserSelectBoardType(Entry <= 0 ? Entry + 1 : Entry - 1); });
}
