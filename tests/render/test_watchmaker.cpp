// The dial renderer: its geometry, the five faces, the hands of the editor's
// drawing and the 60 hand pictures of the card, and the rectangle record the
// pictures are placed by.
#include "render/clocks/watchmaker.h"

#include "common/colour/colorfilter.h"
#include "common/core/ledexception.h"

#include <QPainter>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// TColor values ($00BBGGRR).
constexpr TColor Red = 0x0000FF;
constexpr TColor Green = 0x00FF00;
constexpr TColor Blue = 0xFF0000;
constexpr TColor Yellow = 0x00FFFF;

// A dial of the given size with a dial region's defaults: hour and 3-6-9-12
// ticks 2 dots wide, hands 1 dot wide, all red.
TWatchSettings MakeDial(int AWidth, int AHeight)
{
    TWatchSettings Dial;
    Dial.Width = AWidth;
    Dial.Height = AHeight;
    Dial.HourTick = Dial.Tick369 = TWatchLineStyle::Create(2, Red);
    Dial.MinuteTick = TWatchLineStyle::Create(0, Red);
    Dial.HourHand = Dial.MinuteHand = Dial.SecondHand = TWatchLineStyle::Create(1, Red);
    Dial.DigitalFont.Name = Dial.Font.Name = QStringLiteral("Arial");
    Dial.DigitalFont.Size = Dial.Font.Size = 9;
    return Dial;
}

// True when the dot is mostly AColor (the smoothed edges of a hand blend it
// with the background, so the main channels are compared by halves).
bool IsColor(const TLedBitmap& ABitmap, double AX, double AY, TColor AColor)
{
    const TLedColor Dot = ABitmap.GetPixelColor(int(std::floor(AX)), int(std::floor(AY)));
    const TLedColor Want = TLedColor::Create(AColor);
    const auto Near = [](int AGot, int AWant) { return AWant ? AGot >= 128 : AGot < 64; };
    return Near(Dot.GetRed(), Want.GetRed()) && Near(Dot.GetGreen(), Want.GetGreen())
           && Near(Dot.GetBlue(), Want.GetBlue());
}

// The distance from the centre of the farthest dot in AColor along the ray at
// AAngle degrees (clockwise from 12 o'clock); -1 when there is none.
double FarthestAlongRay(const TLedBitmap& ABitmap, double ACx, double ACy, double AAngle, TColor AColor)
{
    const double A = AAngle * M_PI / 180;
    double Farthest = -1;
    for (double R = 0; R < 100; R += 0.25) {
        const double X = ACx + R * std::sin(A);
        const double Y = ACy - R * std::cos(A);
        if (IsColor(ABitmap, X, Y, AColor))
            Farthest = R;
    }
    return Farthest;
}

int CountColor(const TLedBitmap& ABitmap, TColor AColor)
{
    int Count = 0;
    for (int Y = 0; Y < ABitmap.GetHeight(); ++Y)
        for (int X = 0; X < ABitmap.GetWidth(); ++X)
            Count += IsColor(ABitmap, X + 0.5, Y + 0.5, AColor);
    return Count;
}

// How far the dots of a smoothed kite hand of width AWidth and length
// ALength reach: it narrows from 2w on each side of its axis at the centre to
// nothing at the tip, and a dot counts once it is at least half covered.
double HandReach(double AWidth, double ALength)
{
    return ALength * (1 - 1 / (4 * AWidth));
}

TLedBitmap DrawAt(const TWatchSettings& ADial, int AHour, int AMinute, int ASecond)
{
    TWatchMaker Maker(ADial);
    TLedBitmap Bitmap(Maker.Width(), Maker.Height());
    Bitmap.Clear(GetColorFilter().DefaultColor().GetArgb());
    Maker.DrawWatch(Bitmap, AHour, AMinute, ASecond);
    return Bitmap;
}

} // namespace

TEST(WatchMaker, SizeGivesCentreRadiusAndHandLengths)
{
    auto Dial = MakeDial(64, 64);
    TWatchMaker Maker(Dial);
    Maker.SetSize(120, 90);
    EXPECT_EQ(Maker.CentreX(), 60);
    EXPECT_EQ(Maker.CentreY(), 45);
    EXPECT_EQ(Maker.Radius(), 45);
    EXPECT_FLOAT_EQ(Maker.HourHandLength(), 24.0f);
    EXPECT_NEAR(Maker.MinuteHandLength(), 31.578947, 1e-5);
    EXPECT_FLOAT_EQ(Maker.SecondHandLength(), 40.0f);
}

TEST(WatchMaker, HandPolygonAndItsRectangle)
{
    const TWatchMaker::THandPoints Points = TWatchMaker::GetHandPointsAt(50, 50, 2, 30, 0);
    const QPointF Expected[4] = {{54, 50}, {50, 58}, {46, 50}, {50, 20}};
    for (int I = 0; I < 4; ++I) {
        EXPECT_NEAR(Points[I].x(), Expected[I].x(), 1e-6) << I;
        EXPECT_NEAR(Points[I].y(), Expected[I].y(), 1e-6) << I;
    }
    EXPECT_EQ(TWatchMaker::GetHandRect(Points), RECTANGULARPARADCB::Create(46, 20, 8, 38));

    // Corners on halves round to even: 2.5 -> 2, 3.5 -> 4.
    const TWatchMaker::THandPoints Halves = {QPointF(2.5, 3.5), QPointF(3.5, 2.5), QPointF(5.5, 6.5), QPointF(4, 4)};
    EXPECT_EQ(TWatchMaker::GetHandRect(Halves), RECTANGULARPARADCB::Create(2, 2, 4, 4));
}

// Every face at 3:00:45 on an 80 x 48 dial (centre (40, 24), Radius 24):
// the ticks (red) stand on the face's outline and the hands point where the
// time says.
TEST(WatchMaker, FacesAndHandsAtAFixedTime)
{
    struct TCase
    {
        quint8 Style;
        int Width369;
        int WidthHour;
        double EdgeAt3; // outer edge of the 3 o'clock dot
        double EdgeAt1; // outer edge of the 1 o'clock dot
    };
    // Ticks 2 dots wide (half = 1). Traditional: Radius - 1. Square: Radius
    // / cos 30 - 1 between the corners. Ellipse and diamond: on the inscribed
    // curve of half axes 40 and 24, less 1. Windmill: the teeth reach Radius
    // + 1. With wider 3-6-9-12 dots (half = 2) those touch the circle and the
    // hour dots stand 2 further in.
    const TCase Cases[] = {
        {TWatchSettings::StyleTraditional, 2, 2, 23, 23},
        {TWatchSettings::StyleTraditional, 4, 2, 24, 22},
        {TWatchSettings::StyleSquare, 2, 2, 23, 24 / std::cos(M_PI / 6) - 1},
        {TWatchSettings::StyleEllipse, 2, 2, 39, 960 / std::sqrt(1600 * 0.75 + 576 * 0.25) - 1},
        {TWatchSettings::StyleDiamond, 2, 2, 39,
         960 / (40 * std::sin(M_PI * 2 / 3) - 24 * std::cos(M_PI * 2 / 3)) - 1},
        {TWatchSettings::StyleWindmill, 2, 2, 25, 25},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(int(Case.Style));
        auto Dial = MakeDial(80, 48);
        Dial.Style = Case.Style;
        Dial.HourTick = TWatchLineStyle::Create(Case.WidthHour, Red);
        Dial.Tick369 = TWatchLineStyle::Create(Case.Width369, Red);
        Dial.HourHand = TWatchLineStyle::Create(2, Green);
        Dial.MinuteHand = TWatchLineStyle::Create(2, Blue);
        Dial.SecondHand = TWatchLineStyle::Create(1, Yellow);
        const TLedBitmap Bitmap = DrawAt(Dial, 3, 0, 45);
        ASSERT_EQ(Bitmap.GetWidth(), 80);
        ASSERT_EQ(Bitmap.GetHeight(), 48);

        EXPECT_NEAR(FarthestAlongRay(Bitmap, 40, 24, 90, Red), Case.EdgeAt3, 1.5);
        EXPECT_NEAR(FarthestAlongRay(Bitmap, 40, 24, 30, Red), Case.EdgeAt1, 1.5);

        // Hour hand (length 12.8) to the right, minute hand (16.8) straight
        // up, second hand (21.3) to the left; each only there.
        EXPECT_TRUE(IsColor(Bitmap, 40 + 6, 24, Green));
        EXPECT_TRUE(IsColor(Bitmap, 40 + 6, 23, Green));
        EXPECT_NEAR(FarthestAlongRay(Bitmap, 40, 24, 90, Green), HandReach(2, 12.8), 1);
        EXPECT_TRUE(IsColor(Bitmap, 40, 24 - 8, Blue));
        EXPECT_TRUE(IsColor(Bitmap, 39, 24 - 8, Blue));
        EXPECT_NEAR(FarthestAlongRay(Bitmap, 40, 24, 0, Blue), HandReach(2, 16.8), 1);
        EXPECT_TRUE(IsColor(Bitmap, 40 - 10, 24, Yellow));
        // Beyond the tails (8 dots behind the centre) and sides (4 dots).
        EXPECT_FALSE(IsColor(Bitmap, 40 - 10, 24, Green));
        EXPECT_FALSE(IsColor(Bitmap, 40, 24 - 10, Green));
        EXPECT_FALSE(IsColor(Bitmap, 40 + 10, 24, Blue));
        EXPECT_FALSE(IsColor(Bitmap, 40, 24 + 10, Blue));
    }
}

TEST(WatchMaker, HourHandFollowsTheMinutes)
{
    // 3:30: the hour hand at 105 degrees, the minute hand straight down.
    auto Dial = MakeDial(80, 80);
    Dial.HourHand = TWatchLineStyle::Create(2, Green);
    Dial.MinuteHand = TWatchLineStyle::Create(2, Blue);
    Dial.SecondHand = TWatchLineStyle::Create(0, Yellow);
    const TLedBitmap Bitmap = DrawAt(Dial, 15, 30, 15);
    const double HourLength = 80.0 / 3 / 1.25;
    EXPECT_NEAR(FarthestAlongRay(Bitmap, 40, 40, 105, Green), HandReach(2, HourLength), 1);
    EXPECT_LT(FarthestAlongRay(Bitmap, 40, 40, 90, Green), HourLength / 2);
    EXPECT_NEAR(FarthestAlongRay(Bitmap, 40, 40, 180, Blue), HandReach(2, 80.0 / 3 / 0.95), 1);
    // Width 0 hides the second hand.
    EXPECT_EQ(CountColor(Bitmap, Yellow), 0);
}

TEST(WatchMaker, LineHandsAndUnknownHandStyle)
{
    auto Dial = MakeDial(64, 64);
    Dial.HourHand = TWatchLineStyle::Create(3, Green);
    Dial.HandStyle = TWatchSettings::HandLine;
    TLedBitmap Bitmap = DrawAt(Dial, 3, 0, 0);
    // The line runs from the tail (12 dots left of the centre) to the tip.
    EXPECT_TRUE(IsColor(Bitmap, 32 - 10, 32, Green));
    EXPECT_TRUE(IsColor(Bitmap, 32 + 15, 32, Green));
    EXPECT_FALSE(IsColor(Bitmap, 32 + 4, 32 - 4, Green)); // no kite side

    Dial.HandStyle = 2;
    Bitmap = DrawAt(Dial, 3, 0, 0);
    EXPECT_EQ(CountColor(Bitmap, Green), 0);
}

TEST(WatchMaker, NumeralsByStyle)
{
    // No tick dots: only the numerals can light the top of the dial, "12"
    // or "Ⅻ" in the 3-6-9-12 colour.
    for (const quint8 Numerals : {quint8(0), quint8(1), quint8(2)}) {
        SCOPED_TRACE(int(Numerals));
        auto Dial = MakeDial(96, 96);
        Dial.HourTick = TWatchLineStyle::Create(0, Green);
        Dial.Tick369 = TWatchLineStyle::Create(0, Red);
        Dial.HourHand = TWatchLineStyle::Create(0, Blue);
        Dial.MinuteHand = TWatchLineStyle::Create(0, Blue);
        Dial.SecondHand = TWatchLineStyle::Create(0, Blue);
        Dial.IsShowDigital = true;
        Dial.InnerDigitalStyle = Numerals;
        const TLedBitmap Bitmap = DrawAt(Dial, 0, 0, 0);
        int TopRed = 0;
        for (int Y = 0; Y < 30; ++Y)
            for (int X = 36; X < 60; ++X)
                TopRed += IsColor(Bitmap, X + 0.5, Y + 0.5, Red);
        if (Numerals == 2)
            EXPECT_EQ(CountColor(Bitmap, Red) + CountColor(Bitmap, Green), 0);
        else
            EXPECT_GT(TopRed, 0);
        // 1, 2, 4, 5, ... in the hour colour.
        EXPECT_EQ(CountColor(Bitmap, Green) > 0, Numerals != 2);
    }
}

TEST(WatchMaker, FixedTextBelowTheCentre)
{
    auto Dial = MakeDial(64, 64);
    TFont Font = Dial.Font;
    Font.Color = Yellow;
    Dial.Font = Font;
    Dial.Text = QStringLiteral("AB");
    Dial.EnabledText = true;
    Dial.HourHand = TWatchLineStyle::Create(0, Blue);
    Dial.MinuteHand = TWatchLineStyle::Create(0, Blue);
    Dial.SecondHand = TWatchLineStyle::Create(0, Blue);
    const TLedBitmap Centred = DrawAt(Dial, 0, 0, 0);
    ASSERT_GT(CountColor(Centred, Yellow), 0);
    int MinY = 64;
    for (int Y = 0; Y < 64; ++Y)
        for (int X = 0; X < 64; ++X)
            if (IsColor(Centred, X + 0.5, Y + 0.5, Yellow))
                MinY = std::min(MinY, Y);
    EXPECT_GE(MinY, 32);

    // Shifted 5 right and 3 up: the same picture moved.
    Dial.TextTop = 3;
    Dial.TextRight = 5;
    const TLedBitmap Shifted = DrawAt(Dial, 0, 0, 0);
    for (int Y = 3; Y < 64; ++Y)
        for (int X = 0; X < 59; ++X)
            ASSERT_EQ(IsColor(Centred, X + 0.5, Y + 0.5, Yellow), IsColor(Shifted, X + 5.5, Y - 2.5, Yellow))
                << X << "," << Y;
}

TEST(WatchMaker, NothingIsDrawnWithoutSize)
{
    auto Dial = MakeDial(64, 64);
    TWatchMaker Maker(Dial);
    Maker.SetSize(0, 40);
    TLedBitmap Bitmap(10, 10);
    Bitmap.Clear(0xFF123456u);
    Maker.DrawWatch(Bitmap, 3, 0, 0);
    EXPECT_EQ(Bitmap.GetWidth(), 10);
    EXPECT_EQ(Bitmap.GetPixelColor(5, 5).GetArgb(), 0xFF123456u);
    EXPECT_TRUE(Maker.MakeFaceBitmap()->IsNull());
}

TEST(WatchMaker, FaceHasNoHands)
{
    auto Dial = MakeDial(64, 48);
    Dial.HourTick = TWatchLineStyle::Create(2, Red);
    Dial.HourHand = TWatchLineStyle::Create(2, Green);
    const std::unique_ptr<TLedBitmap> Face = TWatchMaker(Dial).MakeFaceBitmap();
    ASSERT_EQ(Face->GetSize(), QSize(64, 48));
    EXPECT_GT(CountColor(*Face, Red), 0);
    EXPECT_EQ(CountColor(*Face, Green), 0);
    EXPECT_EQ(Face->GetPixelColor(0, 0), GetColorFilter().DefaultColor());
}

// The card's hand pictures of a 64 x 64 dial.
TEST(WatchMaker, HandPicturesForTheCard)
{
    auto Dial = MakeDial(64, 64);
    Dial.HourHand = TWatchLineStyle::Create(2, Green);
    Dial.MinuteHand = TWatchLineStyle::Create(1, Blue);
    Dial.SecondHand = TWatchLineStyle::Create(3, Yellow);
    const TWatchMaker Maker(Dial);

    struct TCase
    {
        const char* Name;
        std::unique_ptr<TWatchMaker::THandPictures> (TWatchMaker::*Make)(TRectangularParaList&) const;
        int DrawnWidth;
        float Length;
        TColor Color;
        double (*AngleOf)(int);
    };
    const TCase Cases[] = {
        {"hour", &TWatchMaker::MakeHourHandBitmaps, 2, Maker.HourHandLength(), Green,
         [](int I) { return (I / 5 + (I % 5) * 12 / 60.0) * 30; }},
        {"minute", &TWatchMaker::MakeMinuteHandBitmaps, 1, Maker.MinuteHandLength(), Blue,
         [](int I) { return I * 6.0; }},
        // One dot wide although its width is 3.
        {"second", &TWatchMaker::MakeSecondHandBitmaps, 1, Maker.SecondHandLength(), Yellow,
         [](int I) { return I * 6.0; }},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TRectangularParaList Rects;
        const auto Pictures = (Maker.*Case.Make)(Rects);
        ASSERT_EQ(Pictures->Count(), 60);
        ASSERT_EQ(Rects.size(), 60);
        for (int I = 0; I < 60; ++I) {
            const RECTANGULARPARADCB Want =
                TWatchMaker::GetHandRect(Maker.GetHandPoints(Case.DrawnWidth, Case.Length, Case.AngleOf(I)));
            ASSERT_EQ(Rects[I], Want) << I;
            ASSERT_EQ(Pictures->Items(I)->GetSize(), QSize(Want.Width, Want.Height)) << I;
            ASSERT_GT(CountColor(*Pictures->Items(I), Case.Color), 0) << I;
        }
        // A dot 60 % along the hand is lit in its picture (hour hand: index 7,
        // 1:24 at 42 degrees; the others: index 15, 3 o'clock).
        const int Index = Case.Color == Green ? 7 : 15;
        const RECTANGULARPARADCB& Rect = Rects[Index];
        const double A = Case.AngleOf(Index) * M_PI / 180;
        const double TipX = 32 + Case.Length * 0.6 * std::sin(A) - Rect.X;
        const double TipY = 32 - Case.Length * 0.6 * std::cos(A) - Rect.Y;
        EXPECT_TRUE(IsColor(*Pictures->Items(Index), TipX, TipY, Case.Color));
    }
    EXPECT_DOUBLE_EQ(Cases[0].AngleOf(7), 42.0);
}

TEST(WatchMaker, InvisibleHandsStillHaveTheirPictures)
{
    auto Dial = MakeDial(64, 64);
    Dial.HourHand = TWatchLineStyle::Create(0, Green);
    Dial.SecondHand = TWatchLineStyle::Create(0, Yellow);
    const TWatchMaker Maker(Dial);
    const quint32 Background = GetColorFilter().DefaultColor().GetArgb();
    for (auto Make : {&TWatchMaker::MakeHourHandBitmaps, &TWatchMaker::MakeSecondHandBitmaps}) {
        TRectangularParaList Rects;
        const auto Pictures = (Maker.*Make)(Rects);
        ASSERT_EQ(Pictures->Count(), 60);
        for (int I = 0; I < 60; ++I) {
            const TLedBitmap& Picture = *Pictures->Items(I);
            ASSERT_GT(Picture.GetWidth(), 0);
            for (int Y = 0; Y < Picture.GetHeight(); ++Y)
                for (int X = 0; X < Picture.GetWidth(); ++X)
                    ASSERT_EQ(Picture.GetPixelColor(X, Y).GetArgb(), Background) << I;
        }
    }
}

