/*
 * Tests the region settings objects: the base info's position and size against an owner's limit
 * rectangle, the display mode mapping, display info and running border setters, their database
 * rows, and rich-text alignment. A fake region owner, display item and border view record what
 * reaches them, and a TChangeCounter counts the change events that fire. Many tests are tables of
 * cases run in a loop under SCOPED_TRACE, so a failure names its row. The border pattern loader is
 * process-wide: fixtures install TestPattern in SetUp and clear it in TearDown, so no test sees
 * another's loader.
 */
#include "model/regions/displaymodes.h"
#include "common/graphics/flashborderpatterns.h"
#include "model/regions/regionbaseinfo.h"
#include "model/regions/regiondisplayinfo.h"
#include "model/regions/regionflashborder.h"
#include "model/regionkinds/rtfinfo.h"

#include "projectdbfixture.h"
#include "regionsettingsfakes.h"

#include <climits>
#include <gtest/gtest.h>

namespace {

// Geometry ---------------------------------------------------------------------

enum class TSetter { X, Y, Width, Height };

// One row of the geometry table: start values, a single setter call, and what must follow from it
// (the value read back, the events in order, the control's pixels).
struct TGeometryCase
{
    const char* Name;
    // True binds the info to a TFakeRegionOwner whose limit clamps; false leaves it free, where
    // any value is kept as given (see "free x takes anything": -5 stays -5).
    bool WithOwner;
    // Values before the call (set without an owner's limits).
    int X, Y, Width, Height;
    // Chooses which of the four setters receives Value; Expected is what the matching getter
    // returns afterwards.
    TSetter Setter;
    int Value;
    int Expected;
    // Events in order: "base" (the base info's own Geometry announcement),
    // "region" (the owner's FireBaseInfoChange).
    const char* Events;
    // The control's pixels afterwards at zoom 2; -1 when untouched.
    int ControlPixels;
};

// The owner's limit ends at 127 and 31 inclusive, so a region 40 wide may start at most at 127 -
// 40 + 1 = 88, and at zoom 2 that is 176 control pixels. A width is cut the same way: x 100 leaves
// 127 - 100 + 1 = 28. A clamped value is announced through the owner ("region"); for width and
// height the base's own event comes first.
const TGeometryCase GeometryCases[] = {
    // Limit rectangle 0, 0, 127, 31.
    {"x beyond right edge", true, 0, 0, 40, 10, TSetter::X, 100, 88, "region", 176},
    {"x left of limit", true, 10, 0, 40, 10, TSetter::X, -5, 0, "region", 0},
    {"x accepted", true, 0, 0, 40, 10, TSetter::X, 30, 30, "base", 60},
    {"x right edge exactly", true, 0, 0, 40, 10, TSetter::X, 88, 88, "base", 176},
    {"x unchanged", true, 30, 0, 40, 10, TSetter::X, 30, 30, "", -1},
    {"x of a region wider than the limit", true, 5, 0, 200, 10, TSetter::X, 50, 0, "region", 0},
    {"y beyond bottom", true, 0, 0, 40, 16, TSetter::Y, 20, 16, "region", 32},
    {"y above limit", true, 0, 4, 40, 16, TSetter::Y, -1, 0, "region", 0},
    {"y accepted", true, 0, 0, 40, 16, TSetter::Y, 15, 15, "base", 30},
    {"width cut at right edge", true, 100, 0, 10, 10, TSetter::Width, 200, 28, "base,region", 56},
    {"width accepted", true, 100, 0, 10, 10, TSetter::Width, 20, 20, "base", 40},
    {"width unchanged", true, 100, 0, 20, 10, TSetter::Width, 20, 20, "", -1},
    {"width zero is one dot", true, 0, 0, 10, 10, TSetter::Width, 0, 1, "base,region", 2},
    {"height cut at bottom", true, 0, 20, 10, 5, TSetter::Height, 50, 12, "base,region", 24},
    {"negative height is one dot", true, 0, 0, 10, 5, TSetter::Height, -3, 1, "base,region", 2},
    {"free x takes anything", false, 0, 0, 40, 10, TSetter::X, -5, -5, "", -1},
    {"free x unchanged is silent", false, 7, 0, 40, 10, TSetter::X, 7, 7, "", -1},
    {"free width fires change only", false, 0, 0, 40, 10, TSetter::Width, 500, 500, "base", -1},
    {"free height zero is kept", false, 0, 0, 40, 10, TSetter::Height, 0, 0, "base", -1},
};

// Each case gets a fresh owner and log, so events and pixel values from one row cannot leak into
// the next.
TEST(RegionSettingsGeometry, ClampsIntoTheLimitRectangle)
{
    for (const TGeometryCase& Case : GeometryCases) {
        SCOPED_TRACE(Case.Name);
        QStringList Log;
        TFakeRegionOwner Owner;
        Owner.Zoom = 2;
        Owner.Log = &Log;

        // Start values through a free-standing template, copied in field by
        // field without the owner's limits.
        TRegionBaseInfo Template;
        Template.SetX(Case.X);
        Template.SetY(Case.Y);
        Template.SetWidth(Case.Width);
        Template.SetHeight(Case.Height);

        std::unique_ptr<TRegionBaseInfo> Info;
        if (Case.WithOwner) {
            // Place the start values with a limit large enough to take them.
            const QRect Limit = Owner.Limit;
            // The limit is widened so the start values are stored as given; width and height go in
            // before x and y because clamping a position uses the current size.
            Owner.Limit = QRect(-1000, -1000, 5000, 5000);
            Info = std::make_unique<TRegionBaseInfo>(&Owner);
            Info->SetWidth(Case.Width);
            Info->SetHeight(Case.Height);
            Info->SetX(Case.X);
            Info->SetY(Case.Y);
            // With the real limit back, the control fields are reset to -1 so that only the call
            // under test can leave pixels there; a case expecting -1 proves the control was not
            // touched.
            Owner.Limit = Limit;
            Owner.ControlLeft = Owner.ControlTop = Owner.ControlWidth = Owner.ControlHeight = -1;
        } else {
            Info = std::make_unique<TRegionBaseInfo>();
            Info->SetX(Case.X);
            Info->SetY(Case.Y);
            Info->SetWidth(Case.Width);
            Info->SetHeight(Case.Height);
        }
        TProjectNotifier Notifier;
        // The base's own events and the owner's FireBaseInfoChange write into the same Log, so the
        // joined string shows their order.
        Info->SetChangeTarget(TChangeTarget(&Notifier, static_cast<const TRegionInfo*>(nullptr)));
        Notifier.Subscribe([&](const TChangeEvent& AEvent) {
            // Every announcement from a geometry setter must carry exactly the Geometry property.
            EXPECT_EQ(AEvent.Properties, TChangedProperties(TChangedProperty::Geometry));
            Log.append(QStringLiteral("base"));
        });

        int Result = 0;
        int Pixels = 0;
        // Each branch reads back the getter and the owner's control field that belongs to the same
        // setter.
        switch (Case.Setter) {
        case TSetter::X:
            Info->SetX(Case.Value);
            Result = Info->X();
            Pixels = Owner.ControlLeft;
            break;
        case TSetter::Y:
            Info->SetY(Case.Value);
            Result = Info->Y();
            Pixels = Owner.ControlTop;
            break;
        case TSetter::Width:
            Info->SetWidth(Case.Value);
            Result = Info->Width();
            Pixels = Owner.ControlWidth;
            break;
        case TSetter::Height:
            Info->SetHeight(Case.Value);
            Result = Info->Height();
            Pixels = Owner.ControlHeight;
            break;
        }
        EXPECT_EQ(Result, Case.Expected);
        // An empty Events string means no event at all, as for a value equal to the current one.
        EXPECT_EQ(Log.join(QLatin1Char(',')).toStdString(), Case.Events);
        EXPECT_EQ(Pixels, Case.ControlPixels);
    }
}

// A new base info has x and width of -1 and a background in LED-colour mode with file name "0" and
// a plain colour.
TEST(RegionSettingsBaseInfo, NewBackgroundIsAPlainLedColour)
{
    TRegionBaseInfo Info;
    EXPECT_EQ(Info.X(), -1);
    EXPECT_EQ(Info.Width(), -1);
    EXPECT_EQ(Info.Background()->BackgroundMode(), TBackgroundData::ModeLedColor);
    EXPECT_EQ(Info.Background()->BackgroundImageFileName(), QStringLiteral("0"));
    EXPECT_TRUE(Info.Background()->GetLedColor().IsPlain());
}

// The log records Owner.Updates at the moment of the event: "background:0" shows the background is
// announced before the owner relays out, after which Updates is 1.
TEST(RegionSettingsBaseInfo, SetBackgroundAnnouncesTheBackgroundThenRelayout)
{
    QStringList Log;
    TFakeRegionOwner Owner;
    TRegionBaseInfo Info(&Owner);
    TProjectNotifier Notifier;
    Info.SetChangeTarget(TChangeTarget(&Notifier, static_cast<const TRegionInfo*>(nullptr)));
    Notifier.Subscribe([&](const TChangeEvent& AEvent) {
        EXPECT_EQ(AEvent.Properties, TChangedProperties(TChangedProperty::Background));
        Log.append(QStringLiteral("background:") + QString::number(Owner.Updates));
    });

    TBackgroundData Source;
    Source.SetLedColor(TSignLedColor::Plain(0x0000FF00));
    // The value behind Source is taken over, not the pointer, as the check below shows.
    Info.SetBackground(&Source);
    EXPECT_EQ(Log.join(QLatin1Char(',')), QStringLiteral("background:0"));
    EXPECT_EQ(Owner.Updates, 1);
    EXPECT_EQ(Info.Background()->BackgroundColor(), 0x0000FF00u);
    // The region keeps its own copy.
    EXPECT_NE(Info.Background(), &Source);
}

// The background is painted only when the owner reports a screen; without one, or without any
// owner, the bitmap is left white. The colour is stored with red in the low byte, so
// Plain(0x000000FF) paints qRgb(255, 0, 0).
TEST(RegionSettingsBaseInfo, DrawBackgroundUsesTheScreenOrNothing)
{
    TFakeRegionOwner Owner;
    TRegionBaseInfo Info(&Owner);
    Info.Background()->SetLedColor(TSignLedColor::Plain(0x000000FF)); // red

    QImage Bitmap(4, 3, QImage::Format_ARGB32);
    Bitmap.fill(Qt::white);
    Owner.HasScreen = false;
    Info.DrawBackground(Bitmap);
    EXPECT_EQ(Bitmap.pixel(2, 1), qRgb(255, 255, 255));

    Owner.HasScreen = true;
    Info.DrawBackground(Bitmap);
    EXPECT_EQ(Bitmap.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(Bitmap.pixel(3, 2), qRgb(255, 0, 0));

    TRegionBaseInfo Free;
    Bitmap.fill(Qt::white);
    Free.DrawBackground(Bitmap);
    EXPECT_EQ(Bitmap.pixel(0, 0), qRgb(255, 255, 255));
}

// Display modes and display info ------------------------------------------------

struct TAnimateCase
{
    const char* Name;
    int ModeIndex;
    bool Text;
    bool ContinuousLeft;
    // The owner's current item has Top set, which is what makes mode 5 scroll upwards.
    bool PictureItemTop; // a picture region whose current item has ContinuousTop
    int Expected;
};

// Indexes clamp into 0..50 (51, 52, 1000 give 50; -1 and INT_MIN give 0). Only a text region with
// continuous left turns mode 3 into 51 and mode 2 into 53, and only a picture item with Top turns
// mode 5 into 52; mode 4, or mode 5 of a text region, stays as it is.
const TAnimateCase AnimateCases[] = {
    {"auto", 0, false, false, false, 0},
    {"immediate", 1, false, false, false, 1},
    {"last entry", 50, false, false, false, 50},
    {"editor entry 51 clamped", 51, false, false, false, 50},
    {"editor entry 52 clamped", 52, false, false, false, 50},
    {"far beyond", 1000, false, false, false, 50},
    {"negative clamped", -1, false, false, false, 0},
    {"most negative", INT_MIN, false, false, false, 0},
    {"mode 3 scrolling left", 3, true, true, false, 51},
    {"mode 3 without the flag", 3, true, false, false, 3},
    {"mode 2 scrolling right", 2, true, true, false, 53},
    {"mode 2 without the flag", 2, true, false, false, 2},
    {"mode 5 scrolling up", 5, false, false, true, 52},
    {"mode 4 with continuous left", 4, true, true, false, 4},
    {"mode 5 of a text region", 5, true, true, false, 5},
};

// The table must have DisplayModeCount entries, with entry K holding K, so a mode index can be
// used directly as a position in it.
TEST(RegionSettingsDisplayModes, TableMapsEachIndexToItself)
{
    ASSERT_EQ(GetDisplayModeTable().size(), DisplayModeCount);
    for (int K = 0; K < DisplayModeCount; ++K)
        EXPECT_EQ(int(GetDisplayModeTable()[K]), K);
}

// The animate type is worked out when asked for, from the stored index and the owner's flags at
// that moment.
TEST(RegionSettingsDisplayModes, AnimateTypeOfModeIndex)
{
    for (const TAnimateCase& Case : AnimateCases) {
        SCOPED_TRACE(Case.Name);
        TFakeRegionOwner Owner;
        TFakeDisplayItem Item;
        Owner.IsText = Case.Text;
        TRegionDisplayInfo Info(&Owner);
        Info.SetModeIndex(Case.ModeIndex);
        // Set after SetModeIndex because a mode change on a text region clears the owner's
        // continuous-left flag (see TextRegionModeChangeEndsContinuousScroll).
        Owner.ContinuousLeft = Case.ContinuousLeft;
        if (Case.PictureItemTop) {
            // Mode 3 on the item is ignored: the result follows the info's own index, 5.
            Item.Mode = 3; // the item's own mode does not count
            Item.Top = true;
            Owner.Item = &Item;
        }
        EXPECT_EQ(int(Info.GetAnimateType()), Case.Expected);
        // The stored index is kept as it is.
        EXPECT_EQ(Info.ModeIndex(), Case.ModeIndex);
    }
}

// Each setter is called with its default (no event), then with default + 7 (exactly one Settings
// event), so after setter K the count is K + 1. The final reads are 3 + 7 = 10, 1 + 7 = 8, 0 + 7 =
// 7.
TEST(RegionSettingsDisplayInfo, SettersFireOnlyOnChange)
{
    TFakeRegionOwner Owner;
    TRegionDisplayInfo Info(&Owner);
    TChangeCounter Counter;
    Info.SetChangeTarget(Counter.Target());
    EXPECT_EQ(Info.ModeIndex(), 3);
    EXPECT_EQ(Info.Speed(), 1);

    // Every setter with its default (silent), then with a new value (one event).
    const std::function<void(TRegionDisplayInfo&, int)> Setters[] = {
        [](TRegionDisplayInfo& I, int V) { I.SetModeIndex(V); },
        [](TRegionDisplayInfo& I, int V) { I.SetStyle(V); },
        [](TRegionDisplayInfo& I, int V) { I.SetClearMode(V); },
        [](TRegionDisplayInfo& I, int V) { I.SetSpeed(V); },
        [](TRegionDisplayInfo& I, int V) { I.SetDelay(V); },
        [](TRegionDisplayInfo& I, int V) { I.SetTiaoDian(V); },
    };
    // These must equal the constructor's defaults, in setter order; otherwise the first call of a
    // pair fires and every later count is off by one.
    const int Defaults[] = {3, 0, 0, 1, 0, 0};
    for (int K = 0; K < 6; ++K) {
        Setters[K](Info, Defaults[K]);
        EXPECT_EQ(Counter.Count, K) << K;
        Setters[K](Info, Defaults[K] + 7);
        EXPECT_EQ(Counter.Count, K + 1) << K;
        EXPECT_EQ(Counter.Last.Properties, TChangedProperties(TChangedProperty::Settings));
    }
    EXPECT_EQ(Info.GetModeIndex(), 10);
    EXPECT_EQ(Info.GetSpeed(), 8);
    EXPECT_EQ(Info.GetDelay(), 7);
    EXPECT_EQ(Info.GetTiaoDian(), 7);
}

// On a text region continuous left makes the delay in force 0 while the stored 9 is kept; a mode
// change clears the flag and the 9 is in force again.
TEST(RegionSettingsDisplayInfo, TextRegionModeChangeEndsContinuousScroll)
{
    TFakeRegionOwner Owner;
    Owner.IsText = true;
    TRegionDisplayInfo Info(&Owner);
    Info.SetDelay(9);
    Info.SetContinuousLeft(true);
    EXPECT_TRUE(Info.GetContinuousLeft());
    EXPECT_EQ(Info.GetDelay(), 0);

    Info.SetModeIndex(2);
    EXPECT_FALSE(Owner.ContinuousLeft);
    EXPECT_EQ(Info.GetDelay(), 9);

    // Other kinds have no such flag.
    TFakeRegionOwner Clock;
    TRegionDisplayInfo ClockInfo(&Clock);
    ClockInfo.SetContinuousLeft(true);
    EXPECT_FALSE(ClockInfo.GetContinuousLeft());
}

// With a current item, speed, tiao dian and delay are written to the item and read back through
// the Get variants, while the info's own fields keep their defaults (Speed() 1, GetSpeed() 7).
// Each setter still fires one change event.
TEST(RegionSettingsDisplayInfo, PictureRegionWorksOnItsCurrentItem)
{
    TFakeRegionOwner Owner;
    TFakeDisplayItem Item;
    Owner.Item = &Item;
    TRegionDisplayInfo Info(&Owner);
    TChangeCounter Counter;
    Info.SetChangeTarget(Counter.Target());

    Info.SetSpeed(7);
    EXPECT_EQ(Item.Speed, 7);
    EXPECT_EQ(Info.Speed(), 1);
    EXPECT_EQ(Info.GetSpeed(), 7);
    Info.SetTiaoDian(4);
    Info.SetDelay(12);
    EXPECT_EQ(Item.Tiao, 4);
    EXPECT_EQ(Item.Delay, 12);
    EXPECT_EQ(Info.TiaoDian(), 0);
    EXPECT_EQ(Info.Delay(), 0);
    EXPECT_EQ(Counter.Count, 3);

    // Mode 5 with the upward scroll: no stay time, whatever the item holds.
    Info.SetModeIndex(5);
    // The mode went to the item too: one more event, while the own index stays 3.
    EXPECT_EQ(Counter.Count, 4);
    EXPECT_EQ(Info.ModeIndex(), 3);
    Info.SetContinuousTop(true);
    EXPECT_TRUE(Info.GetContinuousTop());
    EXPECT_EQ(Info.GetDelay(), 0);
    // Compared with the delay in force (0), so 0 changes nothing.
    Info.SetDelay(0);
    EXPECT_EQ(Counter.Count, 4);

    // A new mode clears the upward scroll; an unchanged one does nothing.
    Info.SetModeIndex(5);
    EXPECT_TRUE(Item.Top);
    Info.SetModeIndex(6);
    EXPECT_FALSE(Item.Top);
    EXPECT_EQ(Item.Mode, 6);
    EXPECT_EQ(Counter.Count, 5);

    // Without a current item the own fields are used again.
    Owner.Item = nullptr;
    EXPECT_EQ(Info.GetSpeed(), 1);
    EXPECT_FALSE(Info.GetContinuousTop());
}

// Running border ---------------------------------------------------------------------

// Patterns of families 1..4 with up to 3 entries: a picture 8 dots wide and
// (family + index) dots high, filled with a colour of its own.
QImage TestPattern(int Family, int Index)
{
    // Outside families 1..4 and indexes 0..2 the loader gives a null image, which the border
    // treats as "no such pattern".
    if (Family < 1 || Family > 4 || Index < 0 || Index > 2)
        return QImage();
    // Height is Family + Index, so the border width tells which pattern was loaded: family 1 index
    // 2 is 3 dots high and filled with qRgb(40, 120, 7).
    QImage Pattern(8, Family + Index, QImage::Format_RGB32);
    Pattern.fill(qRgb(Family * 40, Index * 60, 7));
    return Pattern;
}

class RegionSettingsFlashBorder : public ::testing::Test
{
protected:
    // The loader is global state; clearing it in TearDown keeps TestPattern out of tests outside
    // this fixture.
    void SetUp() override { SetBorderPatternLoader(TestPattern); }
    void TearDown() override { SetBorderPatternLoader({}); }
};

// With no loader at all the style change still fires its Settings event once, but no bitmap
// exists, the width is 0 and the view is never handed a pattern.
TEST_F(RegionSettingsFlashBorder, WithoutPatternsThereIsNoBorderPicture)
{
    SetBorderPatternLoader({});
    TFakeBorderView View;
    TRegionFlashBorder Border(&View);
    TChangeCounter Changes;
    Border.SetChangeTarget(Changes.Target());
    Border.SetStyle(3);
    EXPECT_TRUE(Border.GetBorderBitmap().isNull());
    EXPECT_EQ(Border.GetBorderWidth(), 0);
    EXPECT_EQ(View.PatternCalls, 0);
    EXPECT_EQ(Changes.Count, 1);
}

// BorderChanges counts the Border events among those Changes receives. A style is reloaded and
// announced even when unchanged: SetStyle(1) gives one Settings and one Border event and width 1
// (family 1, index 0). Index 2 loads the 3-dot pattern.
TEST_F(RegionSettingsFlashBorder, StyleAlwaysReloadsAndAppliesThePattern)
{
    TFakeBorderView View;
    TRegionFlashBorder Border(&View);
    TChangeCounter Changes(TChangedProperty::Settings), BorderChanges(TChangedProperty::Border);
    Border.SetChangeTarget(Changes.Target());
    BorderChanges.Listen(Changes.Events, TChangedProperty::Border);

    Border.SetStyle(1); // unchanged, still reloads
    EXPECT_EQ(Changes.Count, 1);
    EXPECT_EQ(BorderChanges.Count, 1);
    EXPECT_EQ(Border.GetBorderWidth(), 1);
    Border.SetStyleIndex(2);
    EXPECT_EQ(Border.GetBorderWidth(), 3);
    EXPECT_EQ(View.Pattern.height(), 3);
    EXPECT_EQ(View.Pattern.pixel(0, 0), qRgb(40, 120, 7));
    EXPECT_EQ(Changes.Count, 2);

    // A negative index is ignored: the index stays 2 and no event fires.
    Border.SetStyleIndex(-1);
    EXPECT_EQ(Border.StyleIndex(), 2);
    EXPECT_EQ(Changes.Count, 2);

    // No such pattern: the old one is dropped, the control keeps its strips.
    Border.SetStyleIndex(9);
    EXPECT_EQ(Border.GetBorderWidth(), 0);
    EXPECT_EQ(View.PatternCalls, 2);
    EXPECT_EQ(Changes.Count, 3);
}

// A border switched on without its pattern ever being loaded is as thick as
// after loading it: the face of its region and the card's strips agree, and
// they agree with the same border read back from the project.
TEST_F(RegionSettingsFlashBorder, ThicknessDoesNotWaitForTheFirstLoad)
{
    // Without a view and with no SetStyle call, enabling already gives width 1, the height of the
    // default style's pattern (family 1, index 0).
    TRegionFlashBorder Border;
    Border.SetEnabled(true);
    EXPECT_EQ(Border.GetBorderWidth(), 1);
    Border.SetStyle(1);
    EXPECT_EQ(Border.GetBorderWidth(), 1);
}

TEST_F(RegionSettingsFlashBorder, EnabledSpeedAndDirectionReachTheControl)
{
    TFakeBorderView View;
    TRegionFlashBorder Border(&View);
    TChangeCounter Changes(TChangedProperty::Settings), BorderChanges(TChangedProperty::Border);
    Border.SetChangeTarget(Changes.Target());
    BorderChanges.Listen(Changes.Events, TChangedProperty::Border);

    // None of these three calls fires an event: the count is still 0.
    Border.SetEnabled(false);
    Border.SetSpeed(5);
    Border.SetDirection(1);
    EXPECT_EQ(Changes.Count, 0);

    // Enabling shows the view and fires one Border event; the speed and the anticlockwise
    // direction then reach the view as Speed 12 and Mode 5, and the three calls give three
    // Settings events.
    Border.SetEnabled(true);
    EXPECT_TRUE(View.Visible);
    EXPECT_EQ(BorderChanges.Count, 1);
    Border.SetSpeed(12);
    Border.SetDirection(TRegionFlashBorder::DirectionFlashingAnticlockwise);
    EXPECT_EQ(View.Speed, 12);
    EXPECT_EQ(View.Mode, 5);
    EXPECT_EQ(Changes.Count, 3);
    EXPECT_EQ(Changes.Last.Properties, TChangedProperties(TChangedProperty::Settings));

    // Without a control only the change event fires.
    TRegionFlashBorder Free;
    TChangeCounter FreeBorderChanges(TChangedProperty::Border);
    Free.SetChangeTarget(FreeBorderChanges.Target());
    Free.SetEnabled(true);
    Free.SetStyle(2);
    EXPECT_EQ(FreeBorderChanges.Count, 0);
    EXPECT_EQ(Free.GetBorderWidth(), 2);
}

TEST_F(RegionSettingsFlashBorder, ApplyKeepsItsOwnCopy)
{
    TFakeBorderView View;
    TRegionFlashBorder Border(&View);
    QImage Pattern(6, 2, QImage::Format_RGB32);
    Pattern.fill(qRgb(1, 2, 3));
    // Filling the caller's image afterwards must not change the kept pattern; the width is the
    // pattern's height, 2.
    Border.ApplyBorderBitmap(Pattern);
    Pattern.fill(qRgb(9, 9, 9));
    EXPECT_EQ(Border.PatternBitmap().pixel(5, 1), qRgb(1, 2, 3));
    EXPECT_EQ(Border.GetBorderWidth(), 2);
}

TEST_F(RegionSettingsFlashBorder, LoadedPatternsShareTheStoresPixels)
{
    // A store that hands out one picture per pattern, as the built-in one does.
    static const QImage Stored = TestPattern(2, 1);
    // Every call returns the same static picture, so matching constBits shows that loading and
    // applying hand on the store's pixel data instead of a deep copy per border.
    SetBorderPatternLoader([](int, int) { return Stored; });
    TFakeBorderView ViewA, ViewB;
    TRegionFlashBorder A(&ViewA), B(&ViewB);
    A.SetStyle(2);
    B.SetStyle(2);
    EXPECT_EQ(A.PatternBitmap().constBits(), Stored.constBits());
    EXPECT_EQ(B.PatternBitmap().constBits(), Stored.constBits());
    EXPECT_EQ(ViewB.Pattern.pixel(0, 0), Stored.pixel(0, 0));
    EXPECT_EQ(B.GetBorderWidth(), Stored.height());
}

// Rows ----------------------------------------------------------------------------

class RegionSettingsRows : public TProjectDbFixture
{
protected:
    // The database fixture is set up before the loader is installed, and TearDown undoes both in
    // reverse order.
    void SetUp() override
    {
        TProjectDbFixture::SetUp();
        SetBorderPatternLoader(TestPattern);
    }
    void TearDown() override
    {
        SetBorderPatternLoader({});
        TProjectDbFixture::TearDown();
    }
};

TEST_F(RegionSettingsRows, BaseInfoRoundTripsEverySetting)
{
    QImage Pattern(3, 2, QImage::Format_RGB32);
    Pattern.fill(qRgb(0, 200, 10));
    // Names with quotes, a percent sign, non-Latin text, an empty string and a SQL comment marker
    // must come back unchanged, and the three saves must leave exactly three rows.
    const QString Names[] = {QStringLiteral("区域 'A'; 50% \"x\""), QString(), QStringLiteral("--; drop table RegionBaseInfo")};
    int Id = 1;
    for (const QString& Name : Names) {
        SCOPED_TRACE(Name.toStdString());
        TFakeRegionOwner Owner;
        TRegionBaseInfo Saved(&Owner);
        Saved.SetName(Name);
        Saved.SetWidth(30);
        Saved.SetHeight(12);
        Saved.SetX(17);
        Saved.SetY(9);
        TSignLedColor Color = TSignLedColor::Plain(0x00123456);
        Color.Bitmap = Pattern;
        Saved.Background()->SetLedColor(Color);
        Saved.Background()->SetBackgroundImageStyle(TBackgroundData::StyleFit);
        // Each name gets its own Id, so a later save cannot overwrite an earlier row.
        Saved.SaveToDatabase(Db(), Id);

        TFakeRegionOwner LoadOwner;
        TRegionBaseInfo Loaded(&LoadOwner);
        TChangeCounter Changes;
        Loaded.SetChangeTarget(Changes.Target());
        Loaded.LoadFromDatabase(Db(), Id);
        EXPECT_EQ(Loaded.Name(), Name);
        EXPECT_EQ(Loaded.X(), 17);
        EXPECT_EQ(Loaded.Y(), 9);
        EXPECT_EQ(Loaded.Width(), 30);
        EXPECT_EQ(Loaded.Height(), 12);
        // Through the setters: four geometry events, none for the background.
        EXPECT_EQ(Changes.Count, 4);
        TBackgroundData* B = Loaded.Background();
        EXPECT_EQ(B->BackgroundMode(), TBackgroundData::ModeLedColor);
        EXPECT_EQ(B->BackgroundImageFileName(), QStringLiteral("0"));
        EXPECT_EQ(B->BackgroundImageStyle(), TBackgroundData::StyleFit);
        EXPECT_EQ(B->BackgroundColor(), 0x00123456u);
        EXPECT_EQ(B->BackgroundImage(), Saved.Background()->BackgroundImage());
        const TSignLedColor Back = B->GetLedColor();
        ASSERT_TRUE(Back.HasBitmap());
        EXPECT_EQ(Back.Bitmap.pixel(2, 1), qRgb(0, 200, 10));
        ++Id;
    }
    EXPECT_EQ(RowCount(QStringLiteral("RegionBaseInfo")), 3);
}

// The saved info is free, so x 100 with width 60 is stored unclamped. On load the owner's limit
// applies: x is set first against width -1 and stays 100, then the width is cut to 127 - 100 + 1 =
// 28.
TEST_F(RegionSettingsRows, BaseInfoLoadClampsIntoTheLoadedLimit)
{
    TRegionBaseInfo Saved;
    Saved.SetX(100);
    Saved.SetY(0);
    Saved.SetWidth(60);
    Saved.SetHeight(10);
    Saved.SaveToDatabase(Db(), 5);

    TFakeRegionOwner Owner; // 0, 0, 127, 31
    TRegionBaseInfo Loaded(&Owner);
    Loaded.LoadFromDatabase(Db(), 5);
    // X is clamped with the width it had before (-1); the width then cut.
    EXPECT_EQ(Loaded.X(), 100);
    EXPECT_EQ(Loaded.Width(), 28);
}

struct TBaseRowCase
{
    const char* Name;
    // These values are pasted into the insert as SQL text; '@' is replaced by the quoted path of a
    // file that exists.
    const char* Values; // BackgroundMode, BackgroundImageFileName, BackgroundImageStyle, BackgroundColor
    int Mode;
    const char* FileName;
    int Style;
    TColor Color;
};

TEST_F(RegionSettingsRows, BaseInfoLoadGivesDefaultsForMissingValues)
{
    const QString Existing = FFolder.File(QStringLiteral("picture.png"));
    QImage(2, 2, QImage::Format_RGB32).save(Existing);
    // Single quotes in the temporary path are doubled so the path is a valid SQL string literal.
    const QString ExistingSql = QString(Existing).replace(QLatin1Char('\''), QStringLiteral("''"));
    // NULL gives mode 2, file "0", style 3, colour 0. Text in the number columns gives the same
    // defaults, while the file name column keeps '1'. Mode 300 and style 1000 fall back to 2 and
    // 3, while the colour 1 is kept. An empty file name in mode 2 becomes "0"; mode 0 keeps its
    // name.
    const TBaseRowCase Cases[] = {
        {"all null", "NULL, NULL, NULL, NULL", 2, "0", 3, 0},
        {"mode text", "'x', '1', 'y', 'z'", 2, "1", 3, 0},
        // Kept, so that a save keeps it and the picture shows once it is back.
        {"picture file gone", "1, '/no/such/file.png', 0, 255", 1, "/no/such/file.png", 0, 255},
        {"picture file there", "1, '@', 2, 0", 1, "@", 2, 0},
        {"empty led colour flag", "2, '', 1, 16711680", 2, "0", 1, 16711680},
        {"none", "0, 'kept', 3, 5", 0, "kept", 3, 5},
        {"mode beyond a byte", "300, 'x', 1000, 1", 2, "x", 3, 1},
    };
    int Id = 100;
    for (const TBaseRowCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        const QString Values = QString::fromUtf8(Case.Values).replace(QStringLiteral("@"), ExistingSql);
        Data().Execute(QStringLiteral("insert into RegionBaseInfo (ID,Name,X,Y,Width,Height,BackgroundMode,"
                                    "BackgroundImageFileName,BackgroundImageStyle,BackgroundColor)"
                                    " values(%1,'n',1,2,3,4,%2)")
                         .arg(Id)
                         .arg(Values));
        TRegionBaseInfo Loaded;
        Loaded.LoadFromDatabase(Db(), Id);
        const TBackgroundData* B = Loaded.Background();
        EXPECT_EQ(B->BackgroundMode(), Case.Mode);
        EXPECT_EQ(B->BackgroundImageFileName(),
                  QString::fromUtf8(Case.FileName).replace(QStringLiteral("@"), Existing));
        EXPECT_EQ(B->BackgroundImageStyle(), Case.Style);
        EXPECT_EQ(B->BackgroundColor(), Case.Color);
        // Whether or not the picture file exists, loading the row leaves BackgroundImage empty.
        EXPECT_TRUE(B->BackgroundImage().isEmpty());
        ++Id;
    }
}

// For an Id with no row, loading leaves the name and speed as they were and fires no event.
TEST_F(RegionSettingsRows, MissingRowChangesNothing)
{
    TRegionBaseInfo Base;
    Base.SetName(QStringLiteral("keep"));
    Base.LoadFromDatabase(Db(), 42);
    EXPECT_EQ(Base.Name(), QStringLiteral("keep"));

    TRegionDisplayInfo Display;
    Display.SetSpeed(9);
    Display.LoadFromDatabase(Db(), 42);
    EXPECT_EQ(Display.Speed(), 9);

    TRegionFlashBorder Border;
    TChangeCounter Changes;
    Border.SetChangeTarget(Changes.Target());
    Border.LoadFromDatabase(Db(), 42);
    EXPECT_EQ(Changes.Count, 0);
}

TEST_F(RegionSettingsRows, DisplayInfoRoundTripsTheOwnFields)
{
    TFakeRegionOwner Owner;
    TFakeDisplayItem Item;
    TRegionDisplayInfo Saved(&Owner);
    Saved.SetModeIndex(52);
    Saved.SetStyle(11);
    Saved.SetClearMode(2);
    Saved.SetSpeed(20);
    Saved.SetDelay(65535);
    Saved.SetTiaoDian(16);
    // A picture item's values are not the row's.
    Owner.Item = &Item;
    Saved.SetSpeed(3);
    Saved.SaveToDatabase(Db(), 7);

    TFakeRegionOwner LoadOwner;
    TFakeDisplayItem LoadItem;
    LoadOwner.Item = &LoadItem;
    TRegionDisplayInfo Loaded(&LoadOwner);
    TChangeCounter Changes;
    Loaded.SetChangeTarget(Changes.Target());
    // Loading fills the own fields with no event and leaves the current item's speed at 1.
    Loaded.LoadFromDatabase(Db(), 7);
    EXPECT_EQ(Loaded.ModeIndex(), 52);
    EXPECT_EQ(Loaded.Style(), 11);
    EXPECT_EQ(Loaded.ClearMode(), 2);
    EXPECT_EQ(Loaded.Speed(), 20);
    EXPECT_EQ(Loaded.Delay(), 65535);
    EXPECT_EQ(Loaded.TiaoDian(), 16);
    EXPECT_EQ(Changes.Count, 0);
    EXPECT_EQ(LoadItem.Speed, 1);

    // NULL columns give the defaults.
    Data().Execute(QStringLiteral("insert into RegionDisplayInfo (ID) values(8)"));
    TRegionDisplayInfo Defaults;
    Defaults.SetSpeed(9);
    Defaults.LoadFromDatabase(Db(), 8);
    EXPECT_EQ(Defaults.ModeIndex(), 3);
    EXPECT_EQ(Defaults.Speed(), 1);
}

// The load runs through the setters, so each of the five settings fires one event. Style 4, index
// 2 is 4 + 2 = 6 dots high, and DirectionFlashing reaches the view as mode 3.
TEST_F(RegionSettingsRows, FlashBorderRoundTripsThroughItsSetters)
{
    TRegionFlashBorder Saved;
    Saved.SetEnabled(true);
    Saved.SetStyle(4);
    Saved.SetStyleIndex(2);
    Saved.SetSpeed(20);
    Saved.SetDirection(TRegionFlashBorder::DirectionFlashing);
    Saved.SaveToDatabase(Db(), 3);

    TFakeBorderView View;
    TRegionFlashBorder Loaded(&View);
    TChangeCounter Changes(TChangedProperty::Settings);
    Loaded.SetChangeTarget(Changes.Target());
    Loaded.LoadFromDatabase(Db(), 3);
    EXPECT_TRUE(Loaded.Enabled());
    EXPECT_EQ(Loaded.Style(), 4);
    EXPECT_EQ(Loaded.StyleIndex(), 2);
    EXPECT_EQ(Loaded.Speed(), 20);
    EXPECT_EQ(Loaded.Direction(), 3);
    EXPECT_EQ(Loaded.GetBorderWidth(), 6);
    EXPECT_TRUE(View.Visible);
    EXPECT_EQ(View.Speed, 20);
    EXPECT_EQ(View.Mode, 3);
    EXPECT_EQ(Changes.Count, 5);
}

// Settings held in 16 bits: a value within -32768..32767 comes back as set and
// survives a save and load; one beyond is the nearest end, never wrapped.
struct TNarrowCase
{
    const char* Name;
    int Value;
    int Expected;
};

// Beyond the range a value becomes the nearest end: 32768 and INT_MAX give 32767, INT_MIN gives
// -32768.
const TNarrowCase NarrowCases[] = {
    {"largest kept", 32767, 32767},
    {"smallest kept", -32768, -32768},
    {"just beyond the top", 32768, 32767},
    {"far beyond the top", INT_MAX, 32767},
    {"far below the bottom", INT_MIN, -32768},
};

TEST_F(RegionSettingsRows, NarrowFieldsKeepTheNearestValueThroughSaveAndLoad)
{
    int Id = 1;
    for (const TNarrowCase& Case : NarrowCases) {
        SCOPED_TRACE(Case.Name);
        TRegionBaseInfo Base; // free-standing: takes any value
        Base.SetX(Case.Value);
        Base.SetY(Case.Value);
        Base.SetWidth(Case.Value);
        Base.SetHeight(Case.Value);
        TRegionDisplayInfo Display;
        Display.SetStyle(Case.Value);
        Display.SetClearMode(Case.Value);
        Display.SetSpeed(Case.Value);
        Display.SetTiaoDian(Case.Value);
        TRegionFlashBorder Border;
        Border.SetSpeed(Case.Value);
        Border.SetDirection(Case.Value);
        Border.SetStyleIndex(Case.Value);
        const int Index = Case.Value < 0 ? 0 : Case.Expected; // a negative index is ignored
        // Every setter clamps at once, before any save, so the getters already show the clamped
        // value.
        for (int Got : {Base.X(), Base.Y(), Base.Width(), Base.Height(), Display.Style(), Display.ClearMode(),
                        Display.Speed(), Display.TiaoDian(), Border.Speed(), Border.Direction()})
            EXPECT_EQ(Got, Case.Expected);
        EXPECT_EQ(Border.StyleIndex(), Index);

        Display.SaveToDatabase(Db(), Id);
        Border.SaveToDatabase(Db(), Id);
        TRegionDisplayInfo LoadedDisplay;
        LoadedDisplay.LoadFromDatabase(Db(), Id);
        TRegionFlashBorder LoadedBorder;
        LoadedBorder.LoadFromDatabase(Db(), Id);
        // Values that are already clamped come back unchanged through the rows.
        for (int Got : {LoadedDisplay.Style(), LoadedDisplay.ClearMode(), LoadedDisplay.Speed(),
                        LoadedDisplay.TiaoDian(), LoadedBorder.Speed(), LoadedBorder.Direction()})
            EXPECT_EQ(Got, Case.Expected);
        EXPECT_EQ(LoadedBorder.StyleIndex(), Index);
        ++Id;
    }
}

// A disabled border keeps its view hidden but still loads and applies its pattern: two pattern
// calls, and family 3, index 0 is 3 dots high.
TEST_F(RegionSettingsRows, HiddenBorderStillLoadsItsPattern)
{
    Data().Execute(QStringLiteral("insert into FlashBorderInfo (ID,Enabled,Style,StyleIndex,Speed,Direction)"
                                " values(1,0,3,0,5,1)"));
    TFakeBorderView View;
    TRegionFlashBorder Loaded(&View);
    Loaded.LoadFromDatabase(Db(), 1);
    EXPECT_FALSE(Loaded.Enabled());
    EXPECT_FALSE(View.Visible);
    EXPECT_EQ(View.PatternCalls, 2); // SetStyle and SetStyleIndex
    EXPECT_EQ(View.Pattern.height(), 3);
}

// Rich-text alignment -----------------------------------------------------------------

TEST(RegionSettingsRtfInfo, FiresOnlyWhenChanged)
{
    // Alignment 0 equals the default and fires nothing, the repeated vertical 1 fires once, and
    // AlignCenter (2) fires once: two Settings events in total.
    TRtfInfo Info;
    TChangeCounter Changes;
    Info.SetChangeTarget(Changes.Target());
    Info.SetHorzAlignment(0);
    Info.SetVertAlignment(1);
    Info.SetVertAlignment(1);
    Info.SetHorzAlignment(TRtfInfo::AlignCenter);
    EXPECT_EQ(Changes.Count, 2);
    EXPECT_EQ(Changes.Last.Properties, TChangedProperties(TChangedProperty::Settings));
    EXPECT_EQ(Info.HorzAlignment(), 2);
    EXPECT_EQ(Info.VertAlignment(), 1);
}

} // namespace
