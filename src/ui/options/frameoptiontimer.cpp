/*
 * Builds the time-offset group: a sign list, hours 0 to 12 and minutes 0 to 59, followed by the
 * fixed-text groups. Each binding reaches the region through TimerRegion(), which each derived
 * kind supplies, so one constructor serves the clock and the dial.
 */
#include "ui/options/frameoptiontimer.h"

#include "model/regionkinds/timerregioninfo.h"
#include "ui/options/optionwidgets.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>

using namespace OptionWidgets;

TFrameOptionTimer::TFrameOptionTimer(QWidget* AParent) : TFrameOptionFixedText(AParent)
{
    GroupBoxDelt = Group(this, QStringLiteral("GroupBoxDelt"), QStringLiteral("时差"));
    auto* DeltLayout = new QGridLayout(GroupBoxDelt);
    // The sign list is ordered minus at index 0, then plus at index 1.
    cmbDeltType = List(GroupBoxDelt, QStringLiteral("cmbDeltType"), {QStringLiteral("(-)"), QStringLiteral("(+)")});
    cmbDeltHour = List(GroupBoxDelt, QStringLiteral("cmbDeltHour"), Numbers(0, 12));
    cmbDeltMinute = List(GroupBoxDelt, QStringLiteral("cmbDeltMinute"), Numbers(0, 59));
    DeltLayout->addWidget(cmbDeltType, 0, 0);
    DeltLayout->addWidget(cmbDeltHour, 0, 1);
    DeltLayout->addWidget(Label(GroupBoxDelt, QStringLiteral("LabelDeltHour"), QStringLiteral("时")), 0, 2);
    DeltLayout->addWidget(cmbDeltMinute, 0, 3);
    DeltLayout->addWidget(Label(GroupBoxDelt, QStringLiteral("LabelDeltMinute"), QStringLiteral("分")), 0, 4);

    // False is passed here, where the temperature and timing frames pass true.
    CreateFixedTextGroups(false);

    // Sign true shows index 1, "(+)". Choosing that item writes true, and any other item writes
    // false.
    Bind(cmbDeltType, [this] { return TimerRegion()->TimeDeltSign() ? 1 : 0; },
         [this](int AItem) { TimerRegion()->SetTimeDeltSign(AItem == 1); });
    Bind(cmbDeltHour, [this] { return int(TimerRegion()->TimeDeltHours()); },
         [this](int AHours) { TimerRegion()->SetTimeDeltHours(AHours); });
    Bind(cmbDeltMinute, [this] { return int(TimerRegion()->TimeDeltMinutes()); },
         [this](int AMinutes) { TimerRegion()->SetTimeDeltMinutes(AMinutes); });
    BindFixedText([this] { return TimerRegion(); });
}
