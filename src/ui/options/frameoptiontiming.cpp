#include "ui/options/frameoptiontiming.h"

#include "model/regionkinds/timingregioninfo.h"
#include "ui/controls/signcolorcombobox.h"
#include "ui/options/fontcontrols.h"
#include "ui/options/optionwidgets.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimeEdit>

using namespace OptionWidgets;

TFrameOptionTiming::TFrameOptionTiming(QWidget* AParent) : TOptionFrame(AParent)
{
    setObjectName(QStringLiteral("frmOptionTiming"));
    auto Combo = [this](QWidget* AParentWidget, const QString& AName) {
        auto* Result = new TSignColorComboBox(AParentWidget);
        Result->setObjectName(AName);
        FColorCombos << Result;
        return Result;
    };

    QGroupBox* Box = Group(this, QStringLiteral("GroupBoxTiming"), QStringLiteral("时钟属性"));
    auto* Grid = new QGridLayout(Box);
    optCountDown = Radio(Box, QStringLiteral("optCountDown"), QStringLiteral("倒计时"));
    optCountUp = Radio(Box, QStringLiteral("optCountUp"), QStringLiteral("正计时"));
    optCountDown->setChecked(true);
    DestDate = new QDateEdit(Box);
    DestDate->setObjectName(QStringLiteral("DestDate"));
    DestDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    DestTime = new QTimeEdit(Box);
    DestTime->setObjectName(QStringLiteral("DestTime"));
    DestTime->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    chkShowDay = Check(Box, QStringLiteral("chkShowDay"), QStringLiteral("天"));
    chkShowHour = Check(Box, QStringLiteral("chkShowHour"), QStringLiteral("时"));
    chkShowMinute = Check(Box, QStringLiteral("chkShowMinute"), QStringLiteral("分"));
    chkShowSecond = Check(Box, QStringLiteral("chkShowSecond"), QStringLiteral("秒"));
    chkShowUnit = Check(Box, QStringLiteral("chkShowUnit"), QStringLiteral("显示单位"));
    cmbNumberColor = Combo(Box, QStringLiteral("cmbNumberColor"));
    cmbUnitColor = Combo(Box, QStringLiteral("cmbUnitColor"));
    Grid->addWidget(optCountDown, 0, 0);
    Grid->addWidget(optCountUp, 0, 1);
    Grid->addWidget(Label(Box, QStringLiteral("LabelDest"), QStringLiteral("目标时间")), 1, 0);
    Grid->addWidget(DestDate, 1, 1, 1, 2);
    Grid->addWidget(DestTime, 1, 3, 1, 2);
    Grid->addWidget(Label(Box, QStringLiteral("LabelFormat"), QStringLiteral("显示格式")), 2, 0);
    Grid->addWidget(chkShowDay, 2, 1);
    Grid->addWidget(chkShowHour, 2, 2);
    Grid->addWidget(chkShowMinute, 2, 3);
    Grid->addWidget(chkShowSecond, 2, 4);
    Grid->addWidget(chkShowUnit, 3, 0);
    Grid->addWidget(Label(Box, QStringLiteral("LabelNumberColor"), QStringLiteral("数字颜色")), 4, 0);
    Grid->addWidget(cmbNumberColor, 4, 1, 1, 2);
    Grid->addWidget(Label(Box, QStringLiteral("LabelUnitColor"), QStringLiteral("单位颜色")), 4, 3);
    Grid->addWidget(cmbUnitColor, 4, 4);

    QGroupBox* TextBox = Group(this, QStringLiteral("GroupBoxText"), QStringLiteral("固定文本"));
    auto* TextGrid = new QGridLayout(TextBox);
    chkEnabledText = Check(TextBox, QStringLiteral("chkEnabledText"), QStringLiteral("使用固定文本"));
    chkTwoLine = Check(TextBox, QStringLiteral("chkTwoLine"), QStringLiteral("换行"));
    edtText = new QLineEdit(TextBox);
    edtText->setObjectName(QStringLiteral("edtText"));
    cmbFontColor = Combo(TextBox, QStringLiteral("cmbFontColor"));
    TextGrid->addWidget(chkEnabledText, 0, 0);
    TextGrid->addWidget(chkTwoLine, 0, 1);
    TextGrid->addWidget(edtText, 1, 0);
    TextGrid->addWidget(cmbFontColor, 1, 1);

    QGroupBox* FontBox = Group(this, QStringLiteral("GroupBoxFont"), QStringLiteral("字体"));
    auto* FontLayout = new QHBoxLayout(FontBox);
    FontControls = new TFontControls(FontSizes(), FontBox);
    FontLayout->addWidget(FontControls);

    auto* Layout = new QHBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    auto* Right = new QVBoxLayout;
    Right->addWidget(TextBox);
    Right->addWidget(FontBox);
    Layout->addWidget(Box);
    Layout->addLayout(Right);
    FixSpinEdits(this);

    connect(optCountUp, &QRadioButton::toggled, this, [this](bool AOn) {
        if (CanWrite())
            FRegion->SetMode(AOn ? 1 : 0);
    });
    connect(DestDate, &QDateEdit::dateChanged, this, &TFrameOptionTiming::DestChanged);
    connect(DestTime, &QTimeEdit::timeChanged, this, &TFrameOptionTiming::DestChanged);
    const std::pair<QCheckBox*, void (TTimingRegionInfo::*)(bool)> Shows[] = {
        {chkShowDay, &TTimingRegionInfo::SetShowDay},       {chkShowHour, &TTimingRegionInfo::SetShowHour},
        {chkShowMinute, &TTimingRegionInfo::SetShowMinute}, {chkShowSecond, &TTimingRegionInfo::SetShowSecond},
        {chkShowUnit, &TTimingRegionInfo::SetShowUnit},     {chkTwoLine, &TTimingRegionInfo::SetTwoLine}};
    // The lambda keeps its own copy of the setter: the loop's binding is gone
    // when the box is toggled.
    for (const auto& [Box2, Setter] : Shows)
        connect(Box2, &QCheckBox::toggled, this, [this, Setter = Setter](bool AOn) {
            if (CanWrite())
                (FRegion->*Setter)(AOn);
        });
    connect(cmbNumberColor, &TSignColorComboBox::Changed, this, [this] {
        if (CanWrite())
            FRegion->SetNumberColor(cmbNumberColor->SelectedColor());
    });
    connect(cmbUnitColor, &TSignColorComboBox::Changed, this, [this] {
        if (CanWrite())
            FRegion->SetUnitColor(cmbUnitColor->SelectedColor());
    });
    connect(chkEnabledText, &QCheckBox::toggled, this, &TFrameOptionTiming::EnabledTextClick);
    connect(edtText, &QLineEdit::textChanged, this, [this](const QString& AText) {
        if (CanWrite())
            FRegion->SetText(AText);
    });
    FontControls->ConnectTo(cmbFontColor, [this] { return CanWrite() ? FRegion : nullptr; });
    EnabledTextClick();
}

void TFrameOptionTiming::ColorModeChanged()
{
    TBindGuard Guard(*this);
    for (TSignColorComboBox* Combo : FColorCombos) {
        Combo->SetColorMode(ColorMode());
        Combo->SetFullColor(ColorGrayed());
    }
}

void TFrameOptionTiming::SetRegionInfo(TTimingRegionInfo* ARegion)
{
    TBindGuard Guard(*this);
    FRegion = ARegion;
    if (!ARegion)
        return;
    chkEnabledText->setChecked(ARegion->EnabledText());
    SetEditText(edtText, ARegion->Text());
    (ARegion->Mode() == 1 ? optCountUp : optCountDown)->setChecked(true);
    DestDate->setDate(ARegion->DestDateTime().date());
    DestTime->setTime(ARegion->DestDateTime().time());
    chkShowDay->setChecked(ARegion->ShowDay());
    chkShowHour->setChecked(ARegion->ShowHour());
    chkShowMinute->setChecked(ARegion->ShowMinute());
    chkShowSecond->setChecked(ARegion->ShowSecond());
    chkShowUnit->setChecked(ARegion->ShowUnit());
    cmbNumberColor->SetSelectedColor(ARegion->NumberColor());
    cmbUnitColor->SetSelectedColor(ARegion->UnitColor());
    // The two-line box shows the bound region's own setting.
    chkTwoLine->setChecked(ARegion->TwoLine());
    EnabledTextClick();
    cmbFontColor->SetSelectedColor(ARegion->Font().Color);
    FontControls->ShowFont(ARegion->Font());
}

void TFrameOptionTiming::EnabledTextClick()
{
    const bool On = chkEnabledText->isChecked();
    edtText->setEnabled(On);
    cmbFontColor->setEnabled(On);
    chkTwoLine->setEnabled(On);
    if (!CanWrite())
        return;
    FRegion->SetEnabledText(On);
    if (!On) {
        chkTwoLine->setChecked(false);
        FRegion->SetTwoLine(false);
    }
}

void TFrameOptionTiming::DestChanged()
{
    if (CanWrite())
        FRegion->SetDestDateTime(QDateTime(DestDate->date(), DestTime->time()));
}
