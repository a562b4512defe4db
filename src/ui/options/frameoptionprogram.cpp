/*
 * Builds the program's play-mode option frame. Four radios choose the mode, two spin boxes hold
 * the lengths for fixed-length and externally controlled play, and a panel holds the timed mode's
 * start and end date and time, the every-day box and seven weekday boxes. Every control is bound
 * to a getter and a setter on FProgram, so SetProgramInfo only stores the program and refreshes
 * the bindings. ApplyPlayModeEnabling enables just the controls the checked mode uses, and it runs
 * again whenever a radio or the every-day box toggles.
 */
#include "ui/options/frameoptionprogram.h"

#include "model/program/programinfo.h"
#include "ui/options/optionwidgets.h"
#include "ui/controls/signspinedit.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QTimeEdit>
#include <limits>

using namespace OptionWidgets;

namespace {

// A length box in seconds that runs from 1 up to the largest qint32 and starts at 1, so a zero
// length cannot be entered.
TSignSpinEdit* Seconds(QWidget* AParent, const QString& AName)
{
    auto* Result = new TSignSpinEdit(AParent);
    Result->setObjectName(AName);
    Result->SetMin(1);
    Result->SetMax(std::numeric_limits<qint32>::max());
    Result->SetValue(1);
    Result->setMinimumWidth(80);
    return Result;
}

// A length in seconds as the boxes hold it.
int Seconds(quint32 AValue)
{
    // Lengths above the largest qint32 are clamped: 4000000000 is shown as 2147483647. On the way
    // back, the box's value, at least 1, is converted to quint32 unchanged.
    return int(std::min<quint32>(AValue, std::numeric_limits<qint32>::max()));
}

} // namespace

TFrameOptionProgram::TFrameOptionProgram(QWidget* AParent) : TOptionFrame(AParent)
{
    setObjectName(QStringLiteral("frmOptionProgram"));
    auto* Outer = new QHBoxLayout(this);
    Outer->setContentsMargins(0, 0, 0, 0);
    QGroupBox* Box = Group(this, QStringLiteral("GroupBoxPlayMode"), QStringLiteral("播放型式"));
    Outer->addWidget(Box);
    auto* Grid = new QGridLayout(Box);

    optPlayModeNormal = Radio(Box, QStringLiteral("optPlayModeNormal"), QStringLiteral("顺序播放"));
    optPlayModeHeart = Radio(Box, QStringLiteral("optPlayModeHeart"), QStringLiteral("定长播放(秒)"));
    optPlayModeSetTime = Radio(Box, QStringLiteral("optPlayModeSetTime"), QStringLiteral("定时播放"));
    optPlayModeExtrocontrol = Radio(Box, QStringLiteral("optPlayModeExtrocontrol"), QStringLiteral("外控播放(秒)"));
    // Normal is checked before any program is bound, so the enabling run at the end starts with
    // every mode-specific control off.
    optPlayModeNormal->setChecked(true);
    edtHeartInterval = Seconds(Box, QStringLiteral("edtHeartInterval"));
    edtExtrocontrol = Seconds(Box, QStringLiteral("edtExtrocontrol"));
    Grid->addWidget(optPlayModeNormal, 0, 0);
    Grid->addWidget(optPlayModeHeart, 1, 0);
    Grid->addWidget(edtHeartInterval, 1, 1);
    Grid->addWidget(optPlayModeExtrocontrol, 2, 0);
    Grid->addWidget(edtExtrocontrol, 2, 1);
    Grid->addWidget(optPlayModeSetTime, 3, 0);

    PanelSetTimeParams = new QWidget(Box);
    PanelSetTimeParams->setObjectName(QStringLiteral("PanelSetTimeParams"));
    // The timed-mode panel spans all four rows beside the radios; disabling it disables its date,
    // time and day boxes together.
    Grid->addWidget(PanelSetTimeParams, 0, 2, 4, 1);
    auto* TimeGrid = new QGridLayout(PanelSetTimeParams);
    TimeGrid->setContentsMargins(0, 0, 0, 0);
    auto MakeDate = [this](const QString& AName) {
        auto* Edit = new QDateEdit(PanelSetTimeParams);
        Edit->setObjectName(AName);
        Edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        return Edit;
    };
    auto MakeTime = [this](const QString& AName) {
        auto* Edit = new QTimeEdit(PanelSetTimeParams);
        Edit->setObjectName(AName);
        Edit->setDisplayFormat(QStringLiteral("HH:mm:ss"));
        return Edit;
    };
    dtStart = MakeDate(QStringLiteral("dtStart"));
    timeStart = MakeTime(QStringLiteral("timeStart"));
    dtEnd = MakeDate(QStringLiteral("dtEnd"));
    timeEnd = MakeTime(QStringLiteral("timeEnd"));
    TimeGrid->addWidget(Label(PanelSetTimeParams, QStringLiteral("LabelStart"), QStringLiteral("开始时间")), 0, 0);
    TimeGrid->addWidget(dtStart, 0, 1);
    TimeGrid->addWidget(timeStart, 0, 2);
    TimeGrid->addWidget(Label(PanelSetTimeParams, QStringLiteral("LabelEnd"), QStringLiteral("结束时间")), 1, 0);
    TimeGrid->addWidget(dtEnd, 1, 1);
    TimeGrid->addWidget(timeEnd, 1, 2);
    chkEveryDay = Check(PanelSetTimeParams, QStringLiteral("chkEveryDay"), QStringLiteral("每天"));
    TimeGrid->addWidget(chkEveryDay, 0, 3);

    static const char* const Names[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    static const char16_t* const Captions[7] = {u"星期日", u"星期一", u"星期二", u"星期三",
                                                 u"星期四", u"星期五", u"星期六"};
    auto* Days = new QHBoxLayout;
    for (int I = 0; I < 7; ++I) {
        chkWeekDays[I] = Check(PanelSetTimeParams, QStringLiteral("chkWeekDays") + QLatin1String(Names[I]),
                               QString::fromUtf16(Captions[I]));
        Days->addWidget(chkWeekDays[I]);
        // Each box its bit; bit 7 of the byte is not a weekday and stays.
        const quint8 Bit = quint8(1u << I);
        Bind(chkWeekDays[I], [this, Bit] { return (FProgram->PlayWeekDays() & Bit) != 0; }, [this, Bit](bool AOn) {
            // Only the box's own bit changes: with days 0x83 and Monday (bit 1) unchecked, the
            // value becomes 0x81, which keeps Sunday and bit 7.
            FProgram->SetPlayWeekDays(AOn ? FProgram->PlayWeekDays() | Bit : FProgram->PlayWeekDays() & ~Bit);
        });
    }
    TimeGrid->addLayout(Days, 2, 0, 1, 4);

    // CheckedPlayMode numbers the radios in this list's order: Normal 0, Heart 1, SetTime 2,
    // Extrocontrol 3. The grid puts Extrocontrol's row above SetTime's, so a radio's row is not
    // its mode number.
    Bind({optPlayModeNormal, optPlayModeHeart, optPlayModeSetTime, optPlayModeExtrocontrol},
         [this] { return int(FProgram->PlayMode()); }, [this](int AMode) { FProgram->SetPlayMode(quint8(AMode)); });
    // The lengths are shown up to the box's largest number.
    Bind(edtHeartInterval, [this] { return Seconds(FProgram->HeartInterval()); },
         [this](int AValue) { FProgram->SetHeartInterval(quint32(AValue)); });
    Bind(edtExtrocontrol, [this] { return Seconds(FProgram->ExtrocontrolInterval()); },
         [this](int AValue) { FProgram->SetExtrocontrolInterval(quint32(AValue)); });
    Bind(dtStart, timeStart, [this] { return FProgram->StartDateTime(); },
         [this](const QDateTime& AValue) { FProgram->SetStartDateTime(AValue); });
    Bind(dtEnd, timeEnd, [this] { return FProgram->EndDateTime(); },
         [this](const QDateTime& AValue) { FProgram->SetEndDateTime(AValue); });
    // The every-day box is the inverse of UseDate: checked means the dates are not used.
    Bind(chkEveryDay, [this] { return !FProgram->UseDate(); }, [this](bool AOn) { FProgram->SetUseDate(!AOn); });
    // Every toggle reruns the enabling, both for the radio switched off and for the one switched
    // on.
    for (QAbstractButton* Button : std::initializer_list<QAbstractButton*>{
             optPlayModeNormal, optPlayModeHeart, optPlayModeSetTime, optPlayModeExtrocontrol, chkEveryDay})
        connect(Button, &QAbstractButton::toggled, this, &TFrameOptionProgram::ApplyPlayModeEnabling);
    FixSpinEdits(this);
    // Run once so the controls match the Normal mode checked at start.
    ApplyPlayModeEnabling();
}

// Only refreshes the controls from AProgram; the binding lambdas read FProgram each time they run.
void TFrameOptionProgram::SetProgramInfo(TProgramInfo* AProgram)
{
    FProgram = AProgram;
    RefreshBindings();
}

// Returns 0 when none of the other three radios is checked, including when no radio is checked at
// all.
int TFrameOptionProgram::CheckedPlayMode() const
{
    if (optPlayModeHeart->isChecked())
        return 1;
    if (optPlayModeSetTime->isChecked())
        return 2;
    if (optPlayModeExtrocontrol->isChecked())
        return 3;
    return 0;
}

void TFrameOptionProgram::ApplyPlayModeEnabling()
{
    const int Mode = CheckedPlayMode();
    edtHeartInterval->setEnabled(Mode == 1);
    edtExtrocontrol->setEnabled(Mode == 3);
    PanelSetTimeParams->setEnabled(Mode == 2);
    // The dates count only in timed mode without every day. The times stay enabled with the panel,
    // so an every-day schedule still has its start and end times.
    const bool Dates = Mode == 2 && !chkEveryDay->isChecked();
    dtStart->setEnabled(Dates);
    dtEnd->setEnabled(Dates);
}
