/*
 * Builds the clock region's own group of controls and places it left of the GroupBoxDelt,
 * GroupBoxText and GroupBoxFont groups inherited from TFrameOptionTimer, then binds each control
 * to a getter and setter of the bound TClockRegionInfo. SetRegionInfo swaps the region and
 * RefreshBindings shows its values, while user edits flow back through the setter lambdas.
 * TimerRegion hands the same region to the base class, so the inherited groups act on it too. Each
 * show check box enables or disables its format and colour lists, at construction and on every
 * toggle.
 */
#include "ui/options/frameoptionclock.h"

#include "model/regionkinds/clockregioninfo.h"
#include "ui/controls/signcolorcombobox.h"
#include "ui/options/optionwidgets.h"
#include "ui/controls/signspinedit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>

using namespace OptionWidgets;

TFrameOptionClock::TFrameOptionClock(QWidget* AParent) : TFrameOptionTimer(AParent)
{
    setObjectName(QStringLiteral("frmOptionClock"));
    QGroupBox* Box = Group(this, QStringLiteral("GroupBoxClock"), QStringLiteral("时钟属性"));
    auto* Grid = new QGridLayout(Box);
    optOneLine = Radio(Box, QStringLiteral("optOneLine"), QStringLiteral("单行显示"));
    optMultiLine = Radio(Box, QStringLiteral("optMultiLine"), QStringLiteral("多行显示"));
    optOneLine->setChecked(true);
    edtFieldSpace = new TSignSpinEdit(Box);
    edtFieldSpace->setObjectName(QStringLiteral("edtFieldSpace"));
    edtFieldSpace->SetMin(0);
    edtFieldSpace->SetMax(100);
    edtFieldSpace->SetReadOnly(true);
    chkDateWeekExchange = Check(Box, QStringLiteral("chkDateWeekExchange"), QStringLiteral("日期与星期位置互换"));
    chkShowDate = Check(Box, QStringLiteral("chkShowDate"), QStringLiteral("显示日期"));
    cmbDateFormat = List(Box, QStringLiteral("cmbDateFormat"), TClockRegionInfo::DateFormats());
    cmbDateColor = ColorCombo(Box, QStringLiteral("cmbDateColor"));
    chkShowWeek = Check(Box, QStringLiteral("chkShowWeek"), QStringLiteral("显示星期"));
    // Each weekday-name row is offered by the name of Monday it shows.
    QStringList WeekCaptions;
    for (int Row = 0; Row < 4; ++Row)
        WeekCaptions << TClockRegionInfo::WeekNameRow(Row)[1].trimmed();
    cmbWeekFormat = List(Box, QStringLiteral("cmbWeekFormat"), WeekCaptions);
    cmbWeekColor = ColorCombo(Box, QStringLiteral("cmbWeekColor"));
    chkShowTime = Check(Box, QStringLiteral("chkShowTime"), QStringLiteral("显示时间"));
    cmbTimeFormat = List(Box, QStringLiteral("cmbTimeFormat"), TClockRegionInfo::TimeFormats());
    cmbTimeColor = ColorCombo(Box, QStringLiteral("cmbTimeColor"));

    auto* Lines = new QHBoxLayout;
    Lines->addWidget(optOneLine);
    Lines->addWidget(optMultiLine);
    Lines->addWidget(Label(Box, QStringLiteral("LabelFieldSpace"), QStringLiteral("间距")));
    Lines->addWidget(edtFieldSpace);
    Lines->addWidget(chkDateWeekExchange);
    // The line settings take the whole top row across all three columns.
    Grid->addLayout(Lines, 0, 0, 1, 3);
    int Row = 1;
    // Date, weekday and time each get one grid row, 1 to 3, with the check box in column 0, the
    // format in column 1 and the colour in column 2.
    for (auto [Check, Format, Color] : {std::tuple{chkShowDate, cmbDateFormat, cmbDateColor},
                                         std::tuple{chkShowWeek, cmbWeekFormat, cmbWeekColor},
                                         std::tuple{chkShowTime, cmbTimeFormat, cmbTimeColor}}) {
        Grid->addWidget(Check, Row, 0);
        Grid->addWidget(Format, Row, 1);
        Grid->addWidget(Color, Row, 2);
        ++Row;
    }

    // The clock group goes on the left and the three inherited groups are stacked in a column to
    // its right.
    auto* Layout = new QHBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    auto* Left = new QVBoxLayout;
    Left->addWidget(GroupBoxDelt);
    Left->addWidget(GroupBoxText);
    Left->addWidget(GroupBoxFont);
    Layout->addWidget(Box);
    Layout->addLayout(Left);
    FixSpinEdits(this);

    using T = TClockRegionInfo;
    // Item 0 is the single-line button and item 1 the multi-line one. The lambdas read FRegion
    // only when called, so they follow whatever region SetRegionInfo binds later.
    Bind({optOneLine, optMultiLine}, [this] { return FRegion->MultiLine() ? 1 : 0; },
         [this](int AItem) { FRegion->SetMultiLine(AItem == 1); });
    Bind(edtFieldSpace, FRegion, &T::FieldSpace, &T::SetFieldSpace);
    Bind(chkDateWeekExchange, FRegion, &T::DateWeekExchange, &T::SetDateWeekExchange);
    Bind(chkShowDate, FRegion, &T::ShowDate, &T::SetShowDate);
    Bind(chkShowWeek, FRegion, &T::ShowWeek, &T::SetShowWeek);
    Bind(chkShowTime, FRegion, &T::ShowTime, &T::SetShowTime);
    // A format choice stores its text and its position in the list.
    BindText(cmbDateFormat, [this] { return FRegion->DateFormat(); }, [this](const QString& AFormat) {
        // The index is taken from the combo at the moment of the edit, so it belongs to the same
        // choice as the text passed in.
        FRegion->SetDateFormatIndex(cmbDateFormat->currentIndex());
        FRegion->SetDateFormat(AFormat);
    });
    Bind(cmbWeekFormat, FRegion, &T::WeekFormat, &T::SetWeekFormat);
    BindText(cmbTimeFormat, [this] { return FRegion->TimeFormat(); }, [this](const QString& AFormat) {
        FRegion->SetTimeFormatIndex(cmbTimeFormat->currentIndex());
        FRegion->SetTimeFormat(AFormat);
    });
    Bind(cmbDateColor, FRegion, &T::DateColor, &T::SetDateColor);
    Bind(cmbWeekColor, FRegion, &T::WeekColor, &T::SetWeekColor);
    Bind(cmbTimeColor, FRegion, &T::TimeColor, &T::SetTimeColor);
    // QCheckBox::toggled also fires when a refresh changes a box in code, so the enabling follows
    // each newly bound region as well as user clicks.
    for (QCheckBox* Box : {chkShowDate, chkShowWeek, chkShowTime})
        connect(Box, &QCheckBox::toggled, this, &TFrameOptionClock::ApplyShowEnabling);
    // Run once so the lists match the boxes' initial unchecked state before any region is bound.
    ApplyShowEnabling();
}

// The base frame uses this pointer for its inherited groups. It is null while nothing is bound.
TTimerRegionInfo* TFrameOptionClock::TimerRegion() const
{
    return FRegion;
}

void TFrameOptionClock::SetRegionInfo(TClockRegionInfo* ARegion)
{
    // The pointer is stored before the refresh because the getter lambdas read FRegion.
    FRegion = ARegion;
    RefreshBindings();
}

// The enabling depends only on the check states and never on whether a region is bound.
void TFrameOptionClock::ApplyShowEnabling()
{
    cmbDateFormat->setEnabled(chkShowDate->isChecked());
    cmbDateColor->setEnabled(chkShowDate->isChecked());
    cmbWeekFormat->setEnabled(chkShowWeek->isChecked());
    cmbWeekColor->setEnabled(chkShowWeek->isChecked());
    cmbTimeFormat->setEnabled(chkShowTime->isChecked());
    cmbTimeColor->setEnabled(chkShowTime->isChecked());
}
