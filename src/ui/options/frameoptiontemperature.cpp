#include "ui/options/frameoptiontemperature.h"

#include "model/regionkinds/temperatureregioninfo.h"
#include "ui/controls/signcolorcombobox.h"
#include "ui/options/fontcontrols.h"
#include "ui/options/optionwidgets.h"
#include "ui/controls/signspinfloatedit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

using namespace OptionWidgets;

TFrameOptionTemperature::TFrameOptionTemperature(QWidget* AParent) : TOptionFrame(AParent)
{
    setObjectName(QStringLiteral("frmOptionTemperature"));
    auto Combo = [this](QWidget* AParentWidget, const QString& AName) {
        auto* Result = new TSignColorComboBox(AParentWidget);
        Result->setObjectName(AName);
        FColorCombos << Result;
        return Result;
    };
    QGroupBox* Box = Group(this, QStringLiteral("GroupBoxTemperature"), QStringLiteral("温湿度属性"));
    auto* Grid = new QGridLayout(Box);
    cmbNumberColor = Combo(Box, QStringLiteral("cmbNumberColor"));
    cmbUnitColor = Combo(Box, QStringLiteral("cmbUnitColor"));
    LabelMode = Label(Box, QStringLiteral("LabelMode"), QStringLiteral("温度单位"));
    optCelsius = Radio(Box, QStringLiteral("optCelsius"), QStringLiteral("℃"));
    optFahrenheit = Radio(Box, QStringLiteral("optFahrenheit"), QStringLiteral("℉"));
    optCelsius->setChecked(true);
    edtDelt = new TSignSpinFloatEdit(Box);
    edtDelt->setObjectName(QStringLiteral("edtDelt"));
    edtDelt->SetMin(-100);
    edtDelt->SetMax(100);
    edtDelt->SetIncrement(0.1);
    chkUseRH = Check(Box, QStringLiteral("chkUseRH"), QStringLiteral("启用湿度"));
    Grid->addWidget(Label(Box, QStringLiteral("LabelNumberColor"), QStringLiteral("数字颜色")), 0, 0);
    Grid->addWidget(cmbNumberColor, 0, 1);
    Grid->addWidget(Label(Box, QStringLiteral("LabelUnitColor"), QStringLiteral("单位颜色")), 0, 2);
    Grid->addWidget(cmbUnitColor, 0, 3);
    Grid->addWidget(LabelMode, 1, 0);
    Grid->addWidget(optCelsius, 1, 1);
    Grid->addWidget(optFahrenheit, 1, 2);
    Grid->addWidget(Label(Box, QStringLiteral("LabelDelt"), QStringLiteral("校正")), 2, 0);
    Grid->addWidget(edtDelt, 2, 1);
    Grid->addWidget(chkUseRH, 2, 2, 1, 2);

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

    connect(cmbNumberColor, &TSignColorComboBox::Changed, this, [this] {
        if (CanWrite())
            FRegion->SetNumberColor(cmbNumberColor->SelectedColor());
    });
    connect(cmbUnitColor, &TSignColorComboBox::Changed, this, [this] {
        if (CanWrite())
            FRegion->SetUnitColor(cmbUnitColor->SelectedColor());
    });
    connect(optFahrenheit, &QRadioButton::toggled, this, [this](bool AOn) {
        if (CanWrite())
            FRegion->SetMode(AOn ? 1 : 0);
    });
    connect(edtDelt, &TSignSpinFloatEdit::Changed, this, [this] {
        if (CanWrite())
            FRegion->SetDelt(edtDelt->Value());
    });
    connect(chkUseRH, &QCheckBox::toggled, this, [this](bool AOn) {
        if (CanWrite())
            FRegion->SetIsUseRH(AOn);
        ApplyHumidityEnabling();
    });
    connect(chkEnabledText, &QCheckBox::toggled, this, &TFrameOptionTemperature::EnabledTextClick);
    connect(edtText, &QLineEdit::textChanged, this, [this](const QString& AText) {
        if (CanWrite())
            FRegion->SetText(AText);
    });
    connect(chkTwoLine, &QCheckBox::toggled, this, [this](bool AOn) {
        if (CanWrite())
            FRegion->SetTwoLine(AOn);
    });
    FontControls->ConnectTo(cmbFontColor, [this] { return CanWrite() ? FRegion : nullptr; });
    EnabledTextClick();
}

void TFrameOptionTemperature::ColorModeChanged()
{
    TBindGuard Guard(*this);
    for (TSignColorComboBox* Combo : FColorCombos) {
        Combo->SetColorMode(ColorMode());
        Combo->SetFullColor(ColorGrayed());
    }
}

void TFrameOptionTemperature::SetRegionInfo(TTemperatureRegionInfo* ARegion)
{
    TBindGuard Guard(*this);
    FRegion = ARegion;
    if (!ARegion)
        return;
    chkEnabledText->setChecked(ARegion->EnabledText());
    SetEditText(edtText, ARegion->Text());
    (ARegion->Mode() == 1 ? optFahrenheit : optCelsius)->setChecked(true);
    cmbNumberColor->SetSelectedColor(ARegion->NumberColor());
    cmbUnitColor->SetSelectedColor(ARegion->UnitColor());
    // The two-line box shows the bound region's own setting.
    chkTwoLine->setChecked(ARegion->TwoLine());
    EnabledTextClick();
    edtDelt->SetValue(ARegion->Delt());
    cmbFontColor->SetSelectedColor(ARegion->Font().Color);
    FontControls->ShowFont(ARegion->Font());
    chkUseRH->setChecked(ARegion->IsUseRH());
    ApplyHumidityEnabling();
}

void TFrameOptionTemperature::ApplyHumidityEnabling()
{
    const bool Temperature = !chkUseRH->isChecked();
    LabelMode->setEnabled(Temperature);
    optCelsius->setEnabled(Temperature);
    optFahrenheit->setEnabled(Temperature);
}

void TFrameOptionTemperature::EnabledTextClick()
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
