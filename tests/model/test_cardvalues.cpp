// Conversions of model values into the card's codes: dates, grey depth,
// colour codes and a program's schedule.
#include "model/screen/cardvalues.h"

#include "model/screen/monitorinfo.h"
#include "model/program/programinfo.h"
#include "model/regions/regionbaseinfo.h"
#include "model/regionkinds/timingregioninfo.h"

#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

// A screen that counts the events its setters fire.
class CardValuesScreen : public ::testing::Test
{
protected:
    // SetUp connects the screen to a notifier before each test, so every setter's change event and
    // every colour-mode callback is counted. Without it, Changes and ModeChanges would stay at 0
    // and the "nothing fired" checks would pass without testing anything.
    void SetUp() override
    {
        // The target names a null object of the TLedFactory kind. Only the number of events
        // matters here, not which object they name.
        Screen.SetChangeTarget(TChangeTarget(&Events, static_cast<const TLedFactory*>(nullptr)));
        Events.Subscribe([this](const TChangeEvent&) { ++Changes; });
        Screen.SetOnColorModeChange([this](quint8) { ++ModeChanges; });
    }

    TProjectNotifier Events;
    TMonitorInfo Screen;
    // Change events heard from the screen's setters. Tests zero it just before the call they
    // measure, so earlier setter calls are not counted.
    int Changes = 0;
    // Calls of the colour-mode callback, kept apart from Changes so a test can show that one mode
    // change fires both.
    int ModeChanges = 0;
};

} // namespace

TEST(CardValues, DateTimeToCardDateTime)
{
    // The weekday field runs from 0 for Sunday to 6 for Saturday and is read from the date as
    // kept. An invalid QDateTime gives all zeros.
    const struct
    {
        QDateTime Input;
        TCardDateTime Expected;
    } Cases[] = {
        // A Sunday; milliseconds are dropped, not rounded.
        {QDateTime(QDate(2015, 1, 4), QTime(13, 5, 9, 999)), {2015, 1, 4, 0, 13, 5, 9}},
        {QDateTime(QDate(2015, 1, 5), QTime(0, 0, 0)), {2015, 1, 5, 1, 0, 0, 0}},         // Monday
        {QDateTime(QDate(2015, 1, 10), QTime(23, 59, 59)), {2015, 1, 10, 6, 23, 59, 59}}, // Saturday
        {QDateTime(QDate(2016, 2, 29), QTime(12, 0, 0)), {2016, 2, 29, 1, 12, 0, 0}},     // leap day
        // The date and time as kept, without a time-zone conversion.
        {QDateTime(QDate(2020, 12, 31), QTime(22, 30, 0), QTimeZone::utc()), {2020, 12, 31, 4, 22, 30, 0}},
        {QDateTime(), {0, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto& Case : Cases) {
        // Each failure is tagged with the input in ISO form with milliseconds, so the 13:05:09.999
        // case can be told apart.
        SCOPED_TRACE(Case.Input.toString(Qt::ISODateWithMs).toStdString());
        EXPECT_EQ(DateTimeToCardDateTime(Case.Input), Case.Expected);
    }
}

TEST(CardValues, TimingTargetAsCardDateTime)
{
    TRegionBaseInfo Base;
    Base.SetWidth(64);
    Base.SetHeight(16);
    TTimingRegionInfo Timing(nullptr, &Base, 64, 16);
    Timing.SetDestDateTime(QDateTime(QDate(2030, 6, 1), QTime(8, 9, 10)));
    // 1 June 2030 is a Saturday, hence the weekday 6 in the expected value.
    EXPECT_EQ(GetTimingCardDestDateTime(Timing), (TCardDateTime{2030, 6, 1, 6, 8, 9, 10}));
}

TEST(CardValues, GreyLevelsAndCardGreyCodes)
{
    // Both directions are checked on the same input. GreyLevelsToCardGreyCode accepts only 32 and
    // 256 (codes 5 and 8), and CardGreyCodeToGreyLevels accepts only 5 and 8 (32 and 256 levels).
    // Every other value gives 0, including 0, negatives and near misses such as 31, 257 and 261.
    const struct
    {
        qint32 Value;
        quint8 CardCodeOfLevels;
        qint32 LevelsOfCardCode;
    } Cases[] = {
        {0, 0, 0},   {1, 0, 0},   {2, 0, 0},    {5, 0, 32},   {8, 0, 256},   {31, 0, 0},
        {32, 5, 0},  {64, 0, 0},  {256, 8, 0},  {257, 0, 0},  {-1, 0, 0},    {261, 0, 0},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Value);
        EXPECT_EQ(GreyLevelsToCardGreyCode(Case.Value), Case.CardCodeOfLevels);
        EXPECT_EQ(CardGreyCodeToGreyLevels(Case.Value), Case.LevelsOfCardCode);
    }
    // Through levels and back, only the two card codes survive.
    for (qint32 Code = -2; Code <= 300; ++Code) {
        // Example: code 5 gives 32 levels, which gives code 5 again. Code 6 gives 0 levels, which
        // gives code 0. So every code except 5 and 8 comes back as 0.
        const qint32 Expected = Code == 5 || Code == 8 ? Code : 0;
        EXPECT_EQ(GreyLevelsToCardGreyCode(CardGreyCodeToGreyLevels(Code)), Expected) << Code;
    }
}

TEST_F(CardValuesScreen, ScreenGreyLevels)
{
    // Indexed by the screen's grey code: code 0 is 0 levels, 1 is 32 and 2 is 256.
    const qint32 Levels[] = {0, 32, 256};
    for (int Code = 0; Code <= 2; ++Code) {
        Screen.SetColorGrayed(Code);
        EXPECT_EQ(GetScreenGreyLevels(Screen), Levels[Code]) << Code;
    }

    const struct
    {
        qint32 Levels;
        int ExpectedGreyCode; // -1: unchanged and nothing fired
    } Cases[] = {{32, 1}, {256, 2}, {0, 0}, {64, -1}, {1, -1}, {2, -1}, {-32, -1}, {255, -1}};
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Levels);
        // Each round starts at code 1, so "unchanged" has a known value. Changes is zeroed after
        // this, so the reset's own event is not counted. The {32, 1} case leaves the code at 1 yet
        // still expects one event, so an accepted level fires even when the code stays the same.
        Screen.SetColorGrayed(1);
        Changes = 0;
        SetScreenGreyLevels(Screen, Case.Levels);
        if (Case.ExpectedGreyCode < 0) {
            EXPECT_EQ(Screen.ColorGrayed(), 1);
            EXPECT_EQ(Changes, 0);
        } else {
            EXPECT_EQ(Screen.ColorGrayed(), Case.ExpectedGreyCode);
            EXPECT_EQ(Changes, 1);
        }
    }
}

TEST_F(CardValuesScreen, ScreenCardColorCodes)
{
    for (int Mode = 0; Mode <= 2; ++Mode) {
        Screen.SetColorMode(Mode);
        // The card colour code is the mode plus one: modes 0, 1 and 2 give codes 1, 2 and 3.
        EXPECT_EQ(GetScreenCardColorCode(Screen), Mode + 1) << Mode;
    }
    Screen.SetColorGrayed(2); // full colour keeps the three-primaries code
    EXPECT_EQ(GetScreenCardColorCode(Screen), 3);

    const struct
    {
        qint32 Code;
        int ExpectedMode; // -1: unchanged and nothing fired
    } Cases[] = {{1, 0}, {2, 1}, {3, 2}, {4, 2}, {0, -1}, {5, -1}, {-1, -1}, {256, -1}};
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Code);
        // The starting mode always differs from the expected one (mode 1 for codes 3 and 4, mode 2
        // otherwise), so every accepted code is a real change. A rejected code must leave mode 2,
        // which is checked below.
        Screen.SetColorMode(Case.Code == 3 || Case.Code == 4 ? 1 : 2);
        Changes = 0;
        ModeChanges = 0;
        SetScreenCardColorCode(Screen, Case.Code);
        if (Case.ExpectedMode < 0) {
            EXPECT_EQ(Screen.ColorMode(), 2);
            EXPECT_EQ(Changes + ModeChanges, 0);
        } else {
            EXPECT_EQ(Screen.ColorMode(), Case.ExpectedMode);
            // An accepted code fires exactly one change event and exactly one colour-mode
            // callback.
            EXPECT_EQ(ModeChanges, 1);
            EXPECT_EQ(Changes, 1);
        }
    }
}

TEST(CardValues, ProgramSchedule)
{
    const struct
    {
        quint8 PlayMode;
        quint8 CardPlayMode;
        quint32 CardPlayTime; // with heart interval 600 and external-control interval 45
    } Cases[] = {{0, 0, 0}, {1, 0, 600}, {2, 1, 0}, {3, 2, 45}, {4, 1, 0}, {255, 1, 0}};
    for (const auto& Case : Cases) {
        SCOPED_TRACE(int(Case.PlayMode));
        EXPECT_EQ(GetProgramCardPlayMode(Case.PlayMode), Case.CardPlayMode);
        EXPECT_EQ(GetProgramCardPlayTime(Case.PlayMode, 600, 45), Case.CardPlayTime);
    }

    const struct
    {
        quint8 PlayWeekDays;
        quint8 CardWeekDays;
    } Days[] = {{0xFF, 0x7F}, {0x7F, 0x7F}, {0x80, 0x00}, {0x41, 0x41}, {0x00, 0x00}};
    for (const auto& Case : Days)
        EXPECT_EQ(GetProgramCardWeekDays(Case.PlayWeekDays), Case.CardWeekDays) << int(Case.PlayWeekDays);
}

TEST(CardValues, ScheduleOfAProgram)
{
    TProgramInfo Program(nullptr, 64, 16);
    EXPECT_EQ(GetProgramCardWeekDays(Program), 0x7F);
    EXPECT_EQ(GetProgramFlashBorder(Program), Program.FlashBorder());

    // The two intervals are set to different values, 30 and 45, so each check shows which one the
    // current play mode reports.
    Program.SetHeartInterval(30);
    Program.SetExtrocontrolInterval(45);
    Program.SetPlayMode(TProgramInfo::PlayFixedLength);
    EXPECT_EQ(GetProgramCardPlayMode(Program), 0);
    EXPECT_EQ(GetProgramCardPlayTime(Program), 30u);
    Program.SetPlayMode(TProgramInfo::PlayExternalControl);
    EXPECT_EQ(GetProgramCardPlayMode(Program), 2);
    EXPECT_EQ(GetProgramCardPlayTime(Program), 45u);
    // Timed play reports card mode 1 with no play time, and the week-day mask set here comes back
    // unchanged.
    Program.SetPlayMode(TProgramInfo::PlayTimed);
    Program.SetPlayWeekDays(0x41);
    EXPECT_EQ(GetProgramCardPlayMode(Program), 1);
    EXPECT_EQ(GetProgramCardPlayTime(Program), 0u);
    EXPECT_EQ(GetProgramCardWeekDays(Program), 0x41);
}
