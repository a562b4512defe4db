/*
 * Builds the temperature frame: colour, unit, correction and humidity controls in one group, with
 * the base class's fixed-text and font groups stacked to its right. Each control is bound to a
 * getter and setter pair of the region. The lambdas and member bindings reach the region through
 * FRegion when they run, so SetRegionInfo only swaps that pointer and refreshes. Ticking humidity
 * greys out the unit choice.
 */
#include "ui/options/frameoptiontemperature.h"

#include "model/regionkinds/temperatureregioninfo.h"
#include "ui/controls/signcolorcombobox.h"
#include "ui/controls/signspinfloatedit.h"
#include "ui/options/fontcontrols.h"
#include "ui/options/optionwidgets.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>

using namespace OptionWidgets;

TFrameOptionTemperature::TFrameOptionTemperature(QWidget* AParent) : TFrameOptionFixedText(AParent)
{
    setObjectName(QStringLiteral("frmOptionTemperature"));
    QGroupBox* Box = Group(this, QStringLiteral("GroupBoxTemperature"), QStringLiteral("温湿度属性"));
    auto* Grid = new QGridLayout(Box);
    cmbNumberColor = ColorCombo(Box, QStringLiteral("cmbNumberColor"));
    cmbUnitColor = ColorCombo(Box, QStringLiteral("cmbUnitColor"));
    LabelMode = Label(Box, QStringLiteral("LabelMode"), QStringLiteral("温度单位"));
    optCelsius = Radio(Box, QStringLiteral("optCelsius"), QStringLiteral("℃"));
    optFahrenheit = Radio(Box, QStringLiteral("optFahrenheit"), QStringLiteral("℉"));
    // Celsius starts checked, so the pair shows a choice before any region is bound.
    optCelsius->setChecked(true);
    edtDelt = new TSignSpinFloatEdit(Box);
    edtDelt->setObjectName(QStringLiteral("edtDelt"));
    // The correction runs from -100 to 100 in steps of 0.1.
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

    // The groups must exist before the layout below, which places GroupBoxText and GroupBoxFont,
    // and before BindFixedText binds them.
    CreateFixedTextGroups(true);

    auto* Layout = new QHBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    auto* Right = new QVBoxLayout;
    Right->addWidget(GroupBoxText);
    Right->addWidget(GroupBoxFont);
    Layout->addWidget(Box);
    Layout->addLayout(Right);
    FixSpinEdits(this);

    using T = TTemperatureRegionInfo;
    Bind(cmbNumberColor, FRegion, &T::NumberColor, &T::SetNumberColor);
    Bind(cmbUnitColor, FRegion, &T::UnitColor, &T::SetUnitColor);
    // The radios are listed Celsius first, then Fahrenheit. The mode travels as an int and is
    // narrowed to quint8 on its way into the region.
    Bind({optCelsius, optFahrenheit}, [this] { return int(FRegion->Mode()); },
         [this](int AMode) { FRegion->SetMode(quint8(AMode)); });
    Bind(edtDelt, FRegion, &T::Delt, &T::SetDelt);
    Bind(chkUseRH, FRegion, &T::IsUseRH, &T::SetIsUseRH);
    BindFixedText([this] { return FRegion; });
    // Qt emits toggled on every change of the checked state, programmatic ones included. A refresh
    // that flips the box therefore also updates the enabling. The initial state, unchecked with
    // the units enabled, already agrees with it.
    connect(chkUseRH, &QCheckBox::toggled, this, &TFrameOptionTemperature::ApplyHumidityEnabling);
}

void TFrameOptionTemperature::SetRegionInfo(TTemperatureRegionInfo* ARegion)
{
    // The pointer is stored before refreshing because every binding reads the region through
    // FRegion.
    FRegion = ARegion;
    RefreshBindings();
}

void TFrameOptionTemperature::ApplyHumidityEnabling()
{
    // Humidity replaces the temperature reading, so the unit choice and its label apply only while
    // chkUseRH is off.
    const bool Temperature = !chkUseRH->isChecked();
    LabelMode->setEnabled(Temperature);
    optCelsius->setEnabled(Temperature);
    optFahrenheit->setEnabled(Temperature);
}
