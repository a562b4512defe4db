// The clock and dial frames through their real widgets: binding writes
// nothing, the enabling of the date, weekday and time controls, the dial's
// width limits and the fixed text's shifts.
#include "ui/options/frameoptionclock.h"
#include "ui/options/frameoptionwatch.h"

#include "framefixture.h"
#include "model/regionkinds/clockregioninfo.h"
#include "model/regionkinds/watchregioninfo.h"
#include "model/regions/regionbaseinfo.h"
#include "ui/controls/signcolorcombobox.h"
#include "ui/controls/signspinedit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Builds a clock or dial region from a 64 by 32 base at the origin, passing 128 and 64 as the
// constructor's last arguments, and hooks it to AChanges' notifier so each test can count the
// region's change notifications in AChanges.Count.
template <typename TKind>
std::unique_ptr<TKind> MakeRegion(TChangeCount& AChanges)
{
    TRegionBaseInfo Base;
    Base.SetX(0);
    Base.SetY(0);
    Base.SetWidth(64);
    Base.SetHeight(32);
    auto Region = std::make_unique<TKind>(nullptr, &Base, 128, 64);
    Region->SetNotifier(&AChanges.Notifier);
    return Region;
}

TEST(FrameOptionClock, BindingWritesNothingAndUnknownFormatsSelectNothing)
{
    TChangeCount Changes;
    auto Clock = MakeRegion<TClockRegionInfo>(Changes);
    Clock->SetDateFormat(QStringLiteral("DD.MM.YYYY")); // not offered by the list
    Clock->SetShowWeek(false);
    Clock->SetTimeDeltHours(5);
    Clock->SetEnabledText(true);
    Clock->SetText(QStringLiteral("Now"));
    // Setting up the region notifies too, so the count restarts here and only what binding does is
    // measured.
    Changes.Count = 0;

    TFrameOptionClock Frame;
    Frame.SetRegionInfo(Clock.get());
    EXPECT_EQ(Changes.Count, 0);
    // The date format DD.MM.YYYY is not one of the list's items, so binding leaves the list with
    // no current item instead of picking another format and writing it back.
    EXPECT_EQ(Frame.cmbDateFormat->currentIndex(), -1);
    EXPECT_EQ(Frame.cmbTimeFormat->currentText(), Clock->TimeFormat());
    // The weekday format and colour lists follow ShowWeek, which was turned off above.
    EXPECT_FALSE(Frame.cmbWeekFormat->isEnabled());
    EXPECT_FALSE(Frame.cmbWeekColor->isEnabled());
    // An hour offset of 5 shows as index 5 of a 13-entry hour list, beside a 60-entry minute list.
    EXPECT_EQ(Frame.cmbDeltHour->currentIndex(), 5);
    EXPECT_EQ(Frame.cmbDeltHour->count(), 13);
    EXPECT_EQ(Frame.cmbDeltMinute->count(), 60);
    EXPECT_EQ(Frame.edtText->text(), QStringLiteral("Now"));
    EXPECT_TRUE(Frame.edtText->isEnabled());
}

TEST(FrameOptionClock, ShowBoxesSwitchTheirControlsAndTheRegion)
{
    // Each case ties a show box to its format list and to the region getter it switches, through
    // pointers to members, so one loop checks date, weekday and time alike.
    struct TCase
    {
        QCheckBox* TFrameOptionClock::*Box;
        QComboBox* TFrameOptionClock::*Format;
        bool (TClockRegionInfo::*Shown)() const;
    };
    const TCase Cases[] = {
        {&TFrameOptionClock::chkShowDate, &TFrameOptionClock::cmbDateFormat, &TClockRegionInfo::ShowDate},
        {&TFrameOptionClock::chkShowWeek, &TFrameOptionClock::cmbWeekFormat, &TClockRegionInfo::ShowWeek},
        {&TFrameOptionClock::chkShowTime, &TFrameOptionClock::cmbTimeFormat, &TClockRegionInfo::ShowTime},
    };
    TChangeCount Changes;
    auto Clock = MakeRegion<TClockRegionInfo>(Changes);
    TFrameOptionClock Frame;
    Frame.SetRegionInfo(Clock.get());
    for (const TCase& Case : Cases) {
        // A fresh region shows date, weekday and time, so every click here turns one of them off.
        ASSERT_TRUE((Frame.*Case.Box)->isChecked());
        Changes.Count = 0;
        (Frame.*Case.Box)->click();
        EXPECT_FALSE((Frame.*Case.Format)->isEnabled());
        EXPECT_FALSE(((*Clock).*Case.Shown)());
        // One click on a show box gives exactly one change notification.
        EXPECT_EQ(Changes.Count, 1);
    }
    // A format choice stores its text and its index.
    Frame.chkShowDate->click();
    // Index 2 of the date list is DD/MM/YYYY; the region keeps both that text and the index.
    Frame.cmbDateFormat->setCurrentIndex(2);
    EXPECT_EQ(Clock->DateFormat(), QStringLiteral("DD/MM/YYYY"));
    EXPECT_EQ(Clock->DateFormatIndex(), 2);
}

TEST(FrameOptionWatch, TickAndHandWidthsStayInTheirRanges)
{
    // Typed is the text put in a width box and Kept the value left after leaving it, so the cases
    // show each clamp: the hour tick and hour hand stop at 9, the minute tick at 1, and 0 stays 0.
    struct TCase
    {
        TFrameOptionWatch::TLine Line;
        int Typed;
        int Kept;
    };
    const TCase Cases[] = {
        {TFrameOptionWatch::HourTick, 12, 9},  {TFrameOptionWatch::Tick369, 4, 4},
        {TFrameOptionWatch::MinuteTick, 3, 1}, {TFrameOptionWatch::MinuteTick, 0, 0},
        {TFrameOptionWatch::HourHand, 10, 9},  {TFrameOptionWatch::SecondHand, 0, 0},
    };
    TChangeCount Changes;
    auto Dial = MakeRegion<TWatchRegionInfo>(Changes);
    TFrameOptionWatch Frame;
    Frame.SetRegionInfo(Dial.get());
    for (const TCase& Case : Cases) {
        // edtWidths is indexed by the line enumerator, so each case reaches the box for its own
        // line.
        TSignSpinEdit* Edit = Frame.edtWidths[size_t(Case.Line)];
        Edit->Edit()->setText(QString::number(Case.Typed));
        // EditExit takes the typed text as if the box lost focus, and the clamped value is what
        // remains.
        Edit->EditExit();
        EXPECT_EQ(Edit->Value(), Case.Kept) << int(Case.Line) << " " << Case.Typed;
    }
    // The region keeps the last value per line: the minute tick took 1, then 0.
    EXPECT_EQ(Dial->HourTick().Width, 9);
    EXPECT_EQ(Dial->Tick369().Width, 4);
    EXPECT_EQ(Dial->MinuteTick().Width, 0);
    EXPECT_EQ(Dial->HourHand().Width, 9);
    // A width edit keeps the line's colour.
    EXPECT_EQ(Dial->HourTick().Color, TColor(255));
}

TEST(FrameOptionWatch, ArrowsShiftTheFixedTextAndPlusCentresIt)
{
    TChangeCount Changes;
    auto Dial = MakeRegion<TWatchRegionInfo>(Changes);
    Dial->SetEnabledText(true);
    TFrameOptionWatch Frame;
    Frame.SetRegionInfo(Dial.get());
    // Three clicks right and one left give TextLeft 1 and TextRight 3, one up and two down give
    // TextTop 1 and TextBottom 2, so each arrow counts on its own side.
    for (int I = 0; I < 3; ++I)
        Frame.btnTextRight->click();
    Frame.btnTextLeft->click();
    Frame.btnTextUp->click();
    Frame.btnTextDown->click();
    Frame.btnTextDown->click();
    EXPECT_EQ(Dial->TextLeft(), 1);
    EXPECT_EQ(Dial->TextTop(), 1);
    EXPECT_EQ(Dial->TextRight(), 3);
    EXPECT_EQ(Dial->TextBottom(), 2);
    Frame.btnTextCenter->click();
    // The centre button puts the four shifts back so they sum to zero.
    EXPECT_EQ(Dial->TextLeft() + Dial->TextTop() + Dial->TextRight() + Dial->TextBottom(), 0);
    // Without the fixed text the buttons are off.
    Frame.chkEnabledText->click();
    // Clearing the fixed text disables the arrows and clears EnabledText on the region.
    EXPECT_FALSE(Frame.btnTextRight->isEnabled());
    EXPECT_FALSE(Dial->EnabledText());
}

} // namespace

namespace {

TEST(FrameOptionClock, ANewPaletteShowsTheRegionsColoursAgain)
{
    TChangeCount Changes;
    auto Clock = MakeRegion<TClockRegionInfo>(Changes);
    Clock->SetDateColor(0x00FF00); // lime
    TFrameOptionClock Frame;
    Frame.SetColorMode(2);
    Frame.SetRegionInfo(Clock.get());
    EXPECT_EQ(Frame.cmbDateColor->SelectedColor(), TColor(0x00FF00));
    // The palette changes after binding, so the count restarts to show that the new palette writes
    // nothing.
    Changes.Count = 0;
    Frame.SetColorMode(1); // the dual-colour list: red, yellow, lime
    EXPECT_EQ(Frame.cmbDateColor->ColorMode(), 1);
    // Lime is in the dual-colour list too, so the combo still shows it selected.
    EXPECT_EQ(Frame.cmbDateColor->SelectedColor(), TColor(0x00FF00));
    EXPECT_EQ(Changes.Count, 0);
}

} // namespace
