// The program frame through its real widgets: binding writes nothing back,
// the play-mode enabling, the weekday byte and the change events.
#include "ui/options/frameoptionprogram.h"

#include "model/program/programinfo.h"
#include "model/project/projectnotifier.h"
#include "ui/controls/signspinedit.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QRadioButton>
#include <QTimeEdit>
#include <gtest/gtest.h>

namespace {

// The program reports each change to Notifier, and every event it publishes bumps Changes. This
// lets the tests check that binding or showing writes nothing back.
class FrameOptionProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Program.SetNotifier(&Notifier);
        Notifier.Subscribe([this](const TChangeEvent&) { ++Changes; });
    }

    TProjectNotifier Notifier;
    TProgramInfo Program{nullptr, 128, 32, false};
    TFrameOptionProgram Frame;
    int Changes = 0;
};

TEST_F(FrameOptionProgramTest, BindingShowsTheProgramAndWritesNothing)
{
    Program.SetPlayMode(2);
    Program.SetHeartInterval(77);
    Program.SetPlayWeekDays(0x41);
    Program.SetUseDate(false);
    Program.SetStartDateTime(QDateTime(QDate(2024, 3, 4), QTime(5, 6, 7)));
    // The setters above raised events of their own, so the count starts again before binding.
    Changes = 0;

    Frame.SetProgramInfo(&Program);
    EXPECT_EQ(Changes, 0);
    EXPECT_TRUE(Frame.Active());
    EXPECT_TRUE(Frame.optPlayModeSetTime->isChecked());
    EXPECT_EQ(Frame.edtHeartInterval->Value(), 77);
    // 0x41 has bits 0 and 6 set, so boxes 0 and 6 are checked and box 1 is not.
    EXPECT_TRUE(Frame.chkWeekDays[0]->isChecked());
    EXPECT_FALSE(Frame.chkWeekDays[1]->isChecked());
    EXPECT_TRUE(Frame.chkWeekDays[6]->isChecked());
    EXPECT_EQ(Frame.dtStart->date(), QDate(2024, 3, 4));
    EXPECT_EQ(Frame.timeStart->time(), QTime(5, 6, 7));
    // "every day": the dates are off, the times stay on with the panel.
    EXPECT_TRUE(Frame.chkEveryDay->isChecked());
    EXPECT_FALSE(Frame.dtStart->isEnabled());
    EXPECT_FALSE(Frame.dtEnd->isEnabled());
    EXPECT_TRUE(Frame.timeStart->isEnabled());
    EXPECT_TRUE(Frame.timeEnd->isEnabled());
}

TEST_F(FrameOptionProgramTest, PlayModeEnabling)
{
    struct TCase
    {
        // A pointer to member, so one loop can click each radio button of the frame.
        QRadioButton* TFrameOptionProgram::*Button;
        int Mode;
        bool Heart, Extro, Panel;
    };
    const TCase Cases[] = {
        {&TFrameOptionProgram::optPlayModeNormal, 0, false, false, false},
        {&TFrameOptionProgram::optPlayModeHeart, 1, true, false, false},
        {&TFrameOptionProgram::optPlayModeSetTime, 2, false, false, true},
        {&TFrameOptionProgram::optPlayModeExtrocontrol, 3, false, true, false},
    };
    Frame.SetProgramInfo(&Program);
    for (const TCase& Case : Cases) {
        (Frame.*Case.Button)->click();
        EXPECT_EQ(Program.PlayMode(), Case.Mode);
        EXPECT_EQ(Frame.edtHeartInterval->isEnabled(), Case.Heart) << Case.Mode;
        EXPECT_EQ(Frame.edtExtrocontrol->isEnabled(), Case.Extro) << Case.Mode;
        EXPECT_EQ(Frame.PanelSetTimeParams->isEnabled(), Case.Panel) << Case.Mode;
    }
}

TEST_F(FrameOptionProgramTest, WeekdayClicksChangeOnlyTheirBit)
{
    Program.SetPlayWeekDays(0x41);
    Program.SetPlayMode(2); // the weekdays are enabled in the timed mode only
    Frame.SetProgramInfo(&Program);
    Changes = 0;
    Frame.chkWeekDays[1]->click();
    // Box 1 sets bit 1: 0x41 | 0x02 = 0x43.
    EXPECT_EQ(Program.PlayWeekDays(), 0x43);
    Frame.chkWeekDays[6]->click();
    // Box 6 clears bit 6: 0x43 & ~0x40 = 0x03.
    EXPECT_EQ(Program.PlayWeekDays(), 0x03);
    EXPECT_EQ(Changes, 2);
}

TEST_F(FrameOptionProgramTest, EditsReachTheProgramOnlyWhenTheValueChanges)
{
    Program.SetPlayMode(2);
    Frame.SetProgramInfo(&Program);
    Changes = 0;
    // Writing the same value raises no change event.
    Frame.edtHeartInterval->SetValue(int(Program.HeartInterval())); // same value
    EXPECT_EQ(Changes, 0);
    Frame.edtHeartInterval->SetValue(30);
    EXPECT_EQ(Program.HeartInterval(), 30u);
    Frame.timeEnd->setTime(QTime(23, 0, 0));
    EXPECT_EQ(Program.EndDateTime().time(), QTime(23, 0, 0));
    Frame.chkEveryDay->click();
    // UseDate is the inverse of the "every day" box.
    EXPECT_EQ(Program.UseDate(), !Frame.chkEveryDay->isChecked());
    // Three events: one each for the interval, the end time and the every-day box.
    EXPECT_EQ(Changes, 3);
}

} // namespace

namespace {

TEST_F(FrameOptionProgramTest, ChangesMadeElsewhereAreShown)
{
    // The frame listens to the notifier, so changes made straight on the program reach its
    // widgets.
    Frame.SetNotifier(&Notifier);
    Frame.SetProgramInfo(&Program);
    Program.SetPlayMode(3);
    Program.SetExtrocontrolInterval(12);
    // Lets the frame's reaction to the notifier run before its widgets are checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(Frame.optPlayModeExtrocontrol->isChecked());
    EXPECT_EQ(Frame.edtExtrocontrol->Value(), 12);
    EXPECT_TRUE(Frame.edtExtrocontrol->isEnabled());
    // Showing them writes nothing back.
    Changes = 0;
    // Flushes anything the refresh might have queued, so a write-back would be counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(Changes, 0);
    // Detached again, so the frame no longer listens when the fixture is torn down.
    Frame.SetNotifier(nullptr);
}

} // namespace
