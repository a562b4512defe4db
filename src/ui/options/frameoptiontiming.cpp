#include "ui/options/frameoptiontiming.h"

#include "model/regionkinds/timingregioninfo.h"
#include "ui/controls/signcolorcombobox.h"
#include "ui/options/fontcontrols.h"
#include "ui/options/optionwidgets.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QTimeEdit>

using namespace OptionWidgets;

// Builds the timing frame: a group with the count direction, the target date and time, the four
// unit checks, the unit switch and two colours, plus the base class's fixed-text and font groups
// to its right. Every control is bound to a getter and setter of the region through FRegion.
// SetRegionInfo therefore only swaps the pointer and refreshes, and the lambdas follow whichever
// region is bound when they run.
TFrameOptionTiming::TFrameOptionTiming(QWidget* AParent) : TFrameOptionFixedText(AParent)
{
    setObjectName(QStringLiteral("frmOptionTiming"));
    QGroupBox* Box = Group(this, QStringLiteral("GroupBoxTiming"), QStringLiteral("时钟属性"));
    auto* Grid = new QGridLayout(Box);
    optCountDown = Radio(Box, QStringLiteral("optCountDown"), QStringLiteral("倒计时"));
    optCountUp = Radio(Box, QStringLiteral("optCountUp"), QStringLiteral("正计时"));
    // Counting down starts checked, so the pair shows a choice before any region is bound.
    optCountDown->setChecked(true);
    DestDate = new QDateEdit(Box);
    DestDate->setObjectName(QStringLiteral("DestDate"));
    // Dates show as year-month-day and times as 24-hour hours, minutes and seconds.
    DestDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    DestTime = new QTimeEdit(Box);
    DestTime->setObjectName(QStringLiteral("DestTime"));
    DestTime->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    chkShowDay = Check(Box, QStringLiteral("chkShowDay"), QStringLiteral("天"));
    chkShowHour = Check(Box, QStringLiteral("chkShowHour"), QStringLiteral("时"));
    chkShowMinute = Check(Box, QStringLiteral("chkShowMinute"), QStringLiteral("分"));
    chkShowSecond = Check(Box, QStringLiteral("chkShowSecond"), QStringLiteral("秒"));
    chkShowUnit = Check(Box, QStringLiteral("chkShowUnit"), QStringLiteral("显示单位"));
    cmbNumberColor = ColorCombo(Box, QStringLiteral("cmbNumberColor"));
    cmbUnitColor = ColorCombo(Box, QStringLiteral("cmbUnitColor"));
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

    // The groups must exist before the layout below places GroupBoxText and GroupBoxFont and
    // before BindFixedText binds them.
    CreateFixedTextGroups(true);

    auto* Layout = new QHBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    auto* Right = new QVBoxLayout;
    Right->addWidget(GroupBoxText);
    Right->addWidget(GroupBoxFont);
    Layout->addWidget(Box);
    Layout->addLayout(Right);
    FixSpinEdits(this);

    using T = TTimingRegionInfo;
    // The radios are listed count-down first, then count-up. The mode travels as an int and is
    // narrowed to quint8 for the region.
    Bind({optCountDown, optCountUp}, [this] { return int(FRegion->Mode()); },
         [this](int AMode) { FRegion->SetMode(quint8(AMode)); });
    // The date and time edits share one binding, which reads and writes the region's target as a
    // single QDateTime.
    Bind(DestDate, DestTime, [this] { return FRegion->DestDateTime(); },
         [this](const QDateTime& AValue) { FRegion->SetDestDateTime(AValue); });
    Bind(chkShowDay, FRegion, &T::ShowDay, &T::SetShowDay);
    Bind(chkShowHour, FRegion, &T::ShowHour, &T::SetShowHour);
    Bind(chkShowMinute, FRegion, &T::ShowMinute, &T::SetShowMinute);
    Bind(chkShowSecond, FRegion, &T::ShowSecond, &T::SetShowSecond);
    Bind(chkShowUnit, FRegion, &T::ShowUnit, &T::SetShowUnit);
    Bind(cmbNumberColor, FRegion, &T::NumberColor, &T::SetNumberColor);
    Bind(cmbUnitColor, FRegion, &T::UnitColor, &T::SetUnitColor);
    BindFixedText([this] { return FRegion; });
}

void TFrameOptionTiming::SetRegionInfo(TTimingRegionInfo* ARegion)
{
    // The pointer is stored before refreshing because every binding reads the region through
    // FRegion.
    FRegion = ARegion;
    RefreshBindings();
}
