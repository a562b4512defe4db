/*
 * Builds the scan-setting dialog as a stacked layout with two pages: the parameter form with OK
 * and Cancel, and the mode-choice page. The constructor copies the configuration entry being
 * edited and builds every list. The first showEvent fills the controls from that copy, or from
 * defaults for a new entry. Collect turns the controls back into a TScanSetInfo, folding several
 * lists into BitControl flags, and btnOKClick saves that record through the configuration's
 * scan-set list. The mode-choice buttons either reveal the parameter page or close with point mode
 * set.
 */
#include "ui/screen/dlgscanset.h"

#include "common/core/common.h"
#include "common/text/languagehandler.h"
#include "common/config/systemconfighandler.h"
#include "ui/app/formtranslator.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <exception>

namespace
{

// Set as the dialog's object name before the form is translated at the end of the constructor.
const QString KFormClass = QStringLiteral("TDlgScanSet");
// The value of the "point" item of the winding lists.
constexpr int KPointValue = -1;

// One list item: the text shown until translation replaces it, and the value stored as the item's
// data.
struct TItem
{
    const char* Default;
    int Value;
};

} // namespace

TDlgScanSet::TDlgScanSet(QWidget* AOwner, int AEntryIndex, const QStringList& AColors, int AColorIndex)
    : QDialog(AOwner)
    , FEntryIndex(AEntryIndex)
{
    setObjectName(KFormClass);
    setWindowTitle(QStringLiteral("设置单元板"));
    // An index outside the list, including -1, is normalised to -1, so every later test of
    // FEntryIndex >= 0 also means FEntry holds a copy of a real entry.
    if (AEntryIndex >= 0 && AEntryIndex < GSystemConfigHandler()->ScanSets().GetScanSetCount())
        FEntry = GSystemConfigHandler()->ScanSets().GetScanSetInfo(AEntryIndex);
    else
        FEntryIndex = -1;

    // A list's items in the order of their values, with their designed texts
    // (the language file's "<Name>.Items" replace them).
    const auto List = [](const char* AName, std::initializer_list<TItem> AItems) {
        auto* Combo = new QComboBox;
        Combo->setObjectName(QString::fromLatin1(AName));
        for (const TItem& Item : AItems)
            Combo->addItem(QString::fromUtf8(Item.Default), Item.Value);
        return Combo;
    };
    // Values travel as item data, not positions. The "1/16" item carries 16, and SelectValue and
    // SelectedValue look items up by that data, so the item order never changes what is saved.
    FScanType = List("cmbScanType", {{"静态扫描", 1}, {"1/2扫描", 2}, {"1/3扫描", 3}, {"1/4扫描", 4},
                                     {"1/5扫描", 5}, {"1/8扫描", 8}, {"1/16扫描", 16}});
    // The KPointValue items are added to four lists here, and showEvent removes them again unless
    // the entry comes from a scan file.
    FWrap = List("cmbWrap", {{"4列折行", 4}, {"8列折行", 8}, {"16列折行", 16}, {"描点", KPointValue}});
    FWinding = List("cmbWinding", {{"上蛇形", 0}, {"下蛇形", 1}, {"描点", KPointValue}});
    FScanLines = List("cmbScanLines", {{"每区1行", 1}, {"每区2行", 2}, {"每区4行", 4}, {"每区8行", 8},
                                       {"每区10行", 10}, {"每区12行", 12}, {"每区16行", 16}});
    FStr = List("cmbStr", {{"正极性", 0}, {"负极性", 1}});
    FSecondaryWind = List("cmbSecondaryWind", {{"否", 0}, {"是", 1}, {"描点", KPointValue}});
    FDecoding = List("cmbDecoding", {{"138译码高", 0}, {"直译高", 1}, {"138译码低", 2}, {"直译低", 3}});
    FMirror = List("cmbMirror", {{"正常", 0}, {"镜像", 1}, {"描点", KPointValue}});
    FDataPolarity = List("cmbDataPolarity", {{"正极性", 0}, {"负极性", 1}});
    FOEPolarity = List("cmbOEPolarity", {{"正极性", 0}, {"负极性", 1}});
    // The owner's colour choices. Collect stores the chosen index plus one as ColorCount, so index
    // 2 is saved as 3.
    FColor = new QComboBox;
    FColor->setObjectName(QStringLiteral("cmbMonitorColor"));
    FColor->addItems(AColors);
    FColor->setCurrentIndex(AColorIndex);
    FName = new QLineEdit;
    FName->setObjectName(QStringLiteral("edtScanSetName"));
    FJiaoTi = new QCheckBox(QStringLiteral("正常交替"));
    FJiaoTi->setObjectName(QStringLiteral("chkJiaoTi"));

    FParams = new QWidget;
    FParams->setObjectName(QStringLiteral("PanelParams"));
    auto* Form = new QFormLayout(FParams);
    // Each label gets an object name so that translation can replace its designed text.
    const auto Row = [Form](const char* ALabel, const char* ADefault, QWidget* AField) {
        auto* Label = new QLabel(QString::fromUtf8(ADefault));
        Label->setObjectName(QString::fromLatin1(ALabel));
        Form->addRow(Label, AField);
    };
    Row("LabelScanSetName", "配置名称", FName);
    Row("LabelScanType", "扫描方式", FScanType);
    Row("LabelWrap", "折行方式", FWrap);
    Row("LabelWinding", "绕线方式", FWinding);
    Row("LabelScanLines", "扫描行数", FScanLines);
    Row("LabelStr", "STR极性", FStr);
    Row("LabelSecondaryWind", "二次绕线", FSecondaryWind);
    Row("LabelDecoding", "138译码", FDecoding);
    Row("LabelMirror", "数据流向", FMirror);
    Row("LabelDataPolarity", "数据极性", FDataPolarity);
    Row("LabelMonitorColor", "颜色", FColor);
    Row("LabelOEPolarity", "OE极性", FOEPolarity);
    // The checkbox takes a full row without a label. Its state maps to flag 0x20 of BitControl.
    Form->addRow(FJiaoTi);

    FOk = new QPushButton(QStringLiteral("确定"));
    FOk->setObjectName(QStringLiteral("btnOK"));
    FOk->setDefault(true);
    FCancel = new QPushButton(QStringLiteral("取消"));
    FCancel->setObjectName(QStringLiteral("btnCancel"));
    auto* Buttons = new QHBoxLayout;
    Buttons->addStretch();
    Buttons->addWidget(FOk);
    Buttons->addWidget(FCancel);
    // The parameter page is added to the stacked layout first, so it is index 0, the page
    // Button1Click returns to.
    auto* ParamsPage = new QWidget;
    auto* ParamsLayout = new QVBoxLayout(ParamsPage);
    ParamsLayout->addWidget(FParams);
    ParamsLayout->addLayout(Buttons);

    // The mode choice covers the dialog while it shows.
    FSelect = new QWidget;
    FSelect->setObjectName(QStringLiteral("pnlSelect"));
    auto* Choice = new QVBoxLayout(FSelect);
    const auto Mode = [Choice](const char* AButton, const char* AButtonDefault, const char* ALabel,
                               const char* ALabelDefault) {
        auto* Button = new QPushButton(QString::fromUtf8(AButtonDefault));
        Button->setObjectName(QString::fromLatin1(AButton));
        auto* Note = new QLabel(QString::fromUtf8(ALabelDefault));
        Note->setObjectName(QString::fromLatin1(ALabel));
        Choice->addWidget(Button);
        Choice->addWidget(Note);
        return Button;
    };
    QPushButton* Parameters = Mode("Button1", "参数配置模式", "Label1", "适合常规单元板");
    QPushButton* Points = FPointButton = Mode("Button2", "描点模式", "Label2", "适合有空点的单元板或5扫/3扫单元板");
    // The stacked layout becomes the dialog's layout. showEvent and Button1Click cast layout()
    // back to it, so it must stay a QStackedLayout.
    auto* Pages = new QStackedLayout(this);
    Pages->addWidget(ParamsPage);
    Pages->addWidget(FSelect);
    FSelect->hide();

    connect(Parameters, &QPushButton::clicked, this, &TDlgScanSet::Button1Click);
    connect(Points, &QPushButton::clicked, this, &TDlgScanSet::Button2Click);
    connect(FOk, &QPushButton::clicked, this, &TDlgScanSet::btnOKClick);
    connect(FCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Runs last, after every named widget exists, so each one can be matched and translated.
    TFormTranslator().TranslateForm(this);
}


int TDlgScanSet::ColorIndex() const
{
    return FColor->currentIndex();
}

// For example, a stored ScanType of 6 matches none of 1, 2, 3, 4, 5, 8 or 16. An item "6" with
// data 6 is appended and selected, and SelectedValue then returns 6 on OK.
void TDlgScanSet::SelectValue(QComboBox* ACombo, int AValue)
{
    int Index = ACombo->findData(AValue);
    if (Index < 0) {
        ACombo->addItem(QString::number(AValue), AValue);
        Index = ACombo->count() - 1;
    }
    ACombo->setCurrentIndex(Index);
}

// A list without a selection counts as its first item, and an empty list yields 0.
int TDlgScanSet::SelectedValue(const QComboBox* ACombo)
{
    const int Index = ACombo->currentIndex() >= 0 ? ACombo->currentIndex() : 0;
    return ACombo->count() > 0 ? ACombo->itemData(Index).toInt() : 0;
}

void TDlgScanSet::showEvent(QShowEvent* Event)
{
    QDialog::showEvent(Event);
    // The controls are filled on the first show only, so showing the dialog again does not discard
    // the user's edits.
    if (FShown)
        return;
    FShown = true;
    // The "point" items belong to scan-file entries only.
    if (!IsScanFileEntry()) {
        for (QComboBox* Combo : {FWrap, FWinding, FSecondaryWind, FMirror})
            Combo->removeItem(Combo->findData(KPointValue));
    }
    // A new entry starts at the first item of every list and with an empty name.
    if (FEntryIndex < 0) {
        for (QComboBox* Combo : {FDecoding, FScanLines, FScanType, FSecondaryWind, FStr, FDataPolarity, FWrap, FWinding,
                                 FMirror, FOEPolarity})
            Combo->setCurrentIndex(0);
        FName->clear();
    } else {
        // A built-in entry disables the form and OK, so it can only be closed with Cancel.
        if (FEntry.DefaultTemplate) {
            FParams->setEnabled(false);
            FOk->setEnabled(false);
        }
        FName->setText(GSystemConfigHandler()->ScanSets().GetScanSetDisplayName(FEntry));
        // For example, BitControl 0x9008 selects winding 1 (0x8000), data polarity 1 (0x1000) and
        // OE polarity 1 (0x8), and every other flag list shows 0.
        const qint32 Bits = FEntry.BitControl;
        SelectValue(FScanType, FEntry.ScanType);
        SelectValue(FWrap, FEntry.WindingDigit);
        SelectValue(FScanLines, FEntry.RowCount);
        SelectValue(FWinding, (Bits & 0x8000) ? 1 : 0);
        SelectValue(FMirror, (Bits & 0x4000) ? 1 : 0);
        FJiaoTi->setChecked(Bits & 0x20);
        SelectValue(FSecondaryWind, (Bits & 0x2000) ? 1 : 0);
        SelectValue(FDataPolarity, (Bits & 0x1000) ? 1 : 0);
        SelectValue(FStr, (Bits & 0x800) ? 1 : 0);
        SelectValue(FOEPolarity, (Bits & 0x8) ? 1 : 0);
        SelectValue(FDecoding, FEntry.DecodedMode);
        // For scan-file entries the four lists are overridden to their point item after the flags
        // were selected above.
        if (IsScanFileEntry()) {
            for (QComboBox* Combo : {FWrap, FWinding, FSecondaryWind, FMirror})
                Combo->setCurrentIndex(Combo->findData(KPointValue));
        }
    }
    // The mode-choice page is made current only when the opener asked for it. Otherwise the
    // parameter page, index 0, stays in front.
    FSelect->setVisible(FShowModeChoice);
    if (FShowModeChoice)
        static_cast<QStackedLayout*>(layout())->setCurrentWidget(FSelect);
}

// For scan-file entries WindingDigit keeps the record's default, and flag 0x10 replaces the
// winding, mirror and secondary-winding flags. A scan-file record from a BitControl of 0x8000 is
// therefore saved with 0x10 instead.
TScanSetInfo TDlgScanSet::Collect() const
{
    TScanSetInfo Info;
    const bool ScanFile = IsScanFileEntry();
    Info.ScanType = SelectedValue(FScanType);
    if (!ScanFile) {
        const int Wrap = SelectedValue(FWrap);
        // A point selection is stored as 0 rather than -1.
        Info.WindingDigit = Wrap == KPointValue ? 0 : Wrap;
    }
    Info.RowCount = SelectedValue(FScanLines);
    qint32 Bits = 0;
    if (!ScanFile) {
        if (SelectedValue(FWinding) == 1)
            Bits |= 0x8000;
        if (SelectedValue(FMirror) == 1)
            Bits |= 0x4000;
        if (SelectedValue(FSecondaryWind) == 1)
            Bits |= 0x2000;
    } else {
        Bits |= 0x10;
    }
    if (SelectedValue(FDataPolarity) == 1)
        Bits |= 0x1000;
    if (SelectedValue(FStr) == 1)
        Bits |= 0x800;
    if (FJiaoTi->isChecked())
        Bits |= 0x20;
    if (SelectedValue(FOEPolarity) == 1)
        Bits |= 0x8;
    Info.BitControl = Bits;
    Info.DecodedMode = SelectedValue(FDecoding);
    Info.Name = FName->text();
    Info.ColorCount = FColor->currentIndex() + 1;
    // An edit keeps the stored entry's template flag, file index and folder. A new entry leaves
    // them at the record's defaults.
    if (FEntryIndex >= 0) {
        Info.DefaultTemplate = FEntry.DefaultTemplate;
        Info.FileIndex = FEntry.FileIndex;
        Info.Folder = FEntry.Folder;
    }
    return Info;
}

// An empty name keeps the dialog open with focus on the name field. Otherwise the record is saved
// as an addition when FEntryIndex is -1 and as a change otherwise. A save that throws shows the
// error and keeps the dialog open, so accept runs only after a successful save.
void TDlgScanSet::btnOKClick()
{
    const TScanSetInfo Info = Collect();
    if (Info.Name.isEmpty()) {
        FName->setFocus();
        return;
    }
    try {
        GSystemConfigHandler()->ScanSets().SaveScanSetInfo(Info, FEntryIndex,
                                                           FEntryIndex < 0 ? TScanSetCatalogue::KScanSetAdd
                                                                           : TScanSetCatalogue::KScanSetChange);
    } catch (const std::exception& Error) {
        ShowWarningBox(this,
                       GLanguageHandler()->GetMessageFmt(QStringLiteral("Comm.SaveScanSetInfoFail"),
                                                         QStringLiteral("保存扫描方式设置失败：%s"),
                                                         {QString::fromUtf8(Error.what())}),
                       windowTitle());
        return;
    }
    accept();
}

void TDlgScanSet::SetPointModeAvailable(bool AAvailable, const QString& ATip)
{
    FPointButton->setEnabled(AAvailable);
    // The tip is cleared whenever the point mode becomes available.
    FPointButton->setToolTip(AAvailable ? QString() : ATip);
}

void TDlgScanSet::Button1Click()
{
    FSelect->hide();
    static_cast<QStackedLayout*>(layout())->setCurrentIndex(0);
}

// Closes with OK without saving anything. The opener tells this case apart through PointMode.
void TDlgScanSet::Button2Click()
{
    FPointMode = true;
    accept();
}
