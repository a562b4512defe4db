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
    cmbDateColor = ColorCombo(QStringLiteral("cmbDateColor"));
    chkShowWeek = Check(Box, QStringLiteral("chkShowWeek"), QStringLiteral("显示星期"));
    // Each weekday-name row is offered by the name of Monday it shows.
    QStringList WeekCaptions;
    for (int Row = 0; Row < 4; ++Row)
        WeekCaptions << TClockRegionInfo::WeekNameRow(Row)[1].trimmed();
    cmbWeekFormat = List(Box, QStringLiteral("cmbWeekFormat"), WeekCaptions);
    cmbWeekColor = ColorCombo(QStringLiteral("cmbWeekColor"));
    chkShowTime = Check(Box, QStringLiteral("chkShowTime"), QStringLiteral("显示时间"));
    cmbTimeFormat = List(Box, QStringLiteral("cmbTimeFormat"), TClockRegionInfo::TimeFormats());
    cmbTimeColor = ColorCombo(QStringLiteral("cmbTimeColor"));

    auto* Lines = new QHBoxLayout;
    Lines->addWidget(optOneLine);
    Lines->addWidget(optMultiLine);
    Lines->addWidget(Label(Box, QStringLiteral("LabelFieldSpace"), QStringLiteral("间距")));
    Lines->addWidget(edtFieldSpace);
    Lines->addWidget(chkDateWeekExchange);
    Grid->addLayout(Lines, 0, 0, 1, 3);
    int Row = 1;
    for (auto [Check, Format, Color] : {std::tuple{chkShowDate, cmbDateFormat, cmbDateColor},
                                         std::tuple{chkShowWeek, cmbWeekFormat, cmbWeekColor},
                                         std::tuple{chkShowTime, cmbTimeFormat, cmbTimeColor}}) {
        Color->setParent(Box);
        Grid->addWidget(Check, Row, 0);
        Grid->addWidget(Format, Row, 1);
        Grid->addWidget(Color, Row, 2);
        ++Row;
    }

    auto* Layout = new QHBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    auto* Left = new QVBoxLayout;
    Left->addWidget(GroupBoxDelt);
    Left->addWidget(GroupBoxText);
    Left->addWidget(GroupBoxFont);
    Layout->addWidget(Box);
    Layout->addLayout(Left);
    FixSpinEdits(this);

    connect(optMultiLine, &QRadioButton::toggled, this, [this](bool AOn) {
        if (CanWrite())
            FRegion->SetMultiLine(AOn);
    });
    connect(edtFieldSpace, &TSignSpinEdit::Changed, this, [this] {
        if (CanWrite())
            FRegion->SetFieldSpace(edtFieldSpace->Value());
    });
    connect(chkDateWeekExchange, &QCheckBox::toggled, this, [this](bool AOn) {
        if (CanWrite())
            FRegion->SetDateWeekExchange(AOn);
    });
    connect(chkShowDate, &QCheckBox::toggled, this, [this](bool AOn) {
        ApplyShowEnabling();
        if (CanWrite())
            FRegion->SetShowDate(AOn);
    });
    connect(chkShowWeek, &QCheckBox::toggled, this, [this](bool AOn) {
        ApplyShowEnabling();
        if (CanWrite())
            FRegion->SetShowWeek(AOn);
    });
    connect(chkShowTime, &QCheckBox::toggled, this, [this](bool AOn) {
        ApplyShowEnabling();
        if (CanWrite())
            FRegion->SetShowTime(AOn);
    });
    connect(cmbDateFormat, &QComboBox::currentIndexChanged, this, [this](int AIndex) {
        if (!CanWrite() || AIndex < 0)
            return;
        FRegion->SetDateFormatIndex(AIndex);
        FRegion->SetDateFormat(cmbDateFormat->currentText());
    });
    connect(cmbWeekFormat, &QComboBox::currentIndexChanged, this, [this](int AIndex) {
        if (CanWrite() && AIndex >= 0)
            FRegion->SetWeekFormat(quint8(AIndex));
    });
    connect(cmbTimeFormat, &QComboBox::currentIndexChanged, this, [this](int AIndex) {
        if (!CanWrite() || AIndex < 0)
            return;
        FRegion->SetTimeFormatIndex(AIndex);
        FRegion->SetTimeFormat(cmbTimeFormat->currentText());
    });
    connect(cmbDateColor, &TSignColorComboBox::Changed, this, [this] {
        if (CanWrite())
            FRegion->SetDateColor(cmbDateColor->SelectedColor());
    });
    connect(cmbWeekColor, &TSignColorComboBox::Changed, this, [this] {
        if (CanWrite())
            FRegion->SetWeekColor(cmbWeekColor->SelectedColor());
    });
    connect(cmbTimeColor, &TSignColorComboBox::Changed, this, [this] {
        if (CanWrite())
            FRegion->SetTimeColor(cmbTimeColor->SelectedColor());
    });
    ApplyShowEnabling();
}

TTimerRegionInfo* TFrameOptionClock::TimerRegion() const
{
    return FRegion;
}

void TFrameOptionClock::SetRegionInfo(TClockRegionInfo* ARegion)
{
    TBindGuard Guard(*this);
    FRegion = ARegion;
    if (!ARegion)
        return;
    (ARegion->MultiLine() ? optMultiLine : optOneLine)->setChecked(true);
    edtFieldSpace->SetValue(ARegion->FieldSpace());
    chkDateWeekExchange->setChecked(ARegion->DateWeekExchange());
    chkShowDate->setChecked(ARegion->ShowDate());
    SelectText(cmbDateFormat, ARegion->DateFormat());
    cmbDateColor->SetSelectedColor(ARegion->DateColor());
    chkShowWeek->setChecked(ARegion->ShowWeek());
    cmbWeekFormat->setCurrentIndex(ARegion->WeekFormat() < cmbWeekFormat->count() ? ARegion->WeekFormat() : -1);
    cmbWeekColor->SetSelectedColor(ARegion->WeekColor());
    chkShowTime->setChecked(ARegion->ShowTime());
    SelectText(cmbTimeFormat, ARegion->TimeFormat());
    cmbTimeColor->SetSelectedColor(ARegion->TimeColor());
    ApplyShowEnabling();
    ShowTimerParts();
}

void TFrameOptionClock::ApplyShowEnabling()
{
    cmbDateFormat->setEnabled(chkShowDate->isChecked());
    cmbDateColor->setEnabled(chkShowDate->isChecked());
    cmbWeekFormat->setEnabled(chkShowWeek->isChecked());
    cmbWeekColor->setEnabled(chkShowWeek->isChecked());
    cmbTimeFormat->setEnabled(chkShowTime->isChecked());
    cmbTimeColor->setEnabled(chkShowTime->isChecked());
}
