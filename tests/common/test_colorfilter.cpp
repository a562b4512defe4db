#include "common/colour/colorfilter.h"

#include <QImage>
#include <gtest/gtest.h>

#include <atomic>
#include <iterator>
#include <utility>
#include <random>
#include <thread>
#include <vector>

namespace {

constexpr TColor Red = 0x000000FF;
constexpr TColor Yellow = 0x0000FFFF;
constexpr TColor Green = 0x0000FF00;
constexpr TColor Blue = 0x00FF0000;
constexpr TColor White = 0x00FFFFFF;
constexpr TColor Black = 0x00000000;
constexpr TColor DarkerRed = 0x000000F0;
constexpr TColor OrangeRed = 0x000028FF; // red 255, green 40: about 52.9 from red

TLedColor C(TColor Color)
{
    return TLedColor::Create(Color);
}

// 0x00RRGGBB of a result pixel.
quint32 RgbAt(const TLedBitmap& Bitmap, int X, int Y)
{
    return Bitmap.GetPixelColor(X, Y).Argb & 0x00FFFFFFu;
}

quint32 RgbOf(TColor Color)
{
    return C(Color).Argb & 0x00FFFFFFu;
}

// A filter set up for a two-colour screen without grey levels.
class ColorFilterDual : public ::testing::Test
{
protected:
    void SetUp() override { Filter.SetColorMode(2, 0); }

    TColorFilter Filter;
};

} // namespace

TEST(ColorFilter, StartsDisabledWithRedAndDefaultThreshold)
{
    TColorFilter Filter;
    EXPECT_FALSE(Filter.Enabled());
    EXPECT_EQ(Filter.Threshold(), 28);
    EXPECT_EQ(Filter.Settings().Palette, GetOneColorPalette());
    EXPECT_EQ(Filter.BlackColor().Argb, 0xFF000000u);
    EXPECT_EQ(Filter.DefaultColor().Argb, 0xFF000000u);
    EXPECT_EQ(Filter.DefaultColor().Color, 0u);
}

TEST(ColorFilter, GetColorFilterIsOneObject)
{
    EXPECT_EQ(&GetColorFilter(), &GetColorFilter());
}

TEST(ColorFilter, ColorModeSelectsPaletteAndEnabled)
{
    const struct
    {
        int Kind, Grey;
        bool Enabled;
        const TLedColorList* Palette;
    } Cases[] = {
        {0, 0, true, &GetThreeColorPalette()},  {1, 0, true, &GetThreeColorPalette()},
        {2, 0, true, &GetThreeColorPalette()},  {1, 1, false, &GetThreeColorPalette()},
        {2, 2, false, &GetThreeColorPalette()}, {3, 0, false, &GetSevenColorPalette()},
        {3, 2, false, &GetSevenColorPalette()},
    };
    for (const auto& Case : Cases)
    {
        TColorFilter Filter;
        Filter.SetColorMode(Case.Kind, Case.Grey);
        const TColorFilterSettings S = Filter.Settings();
        EXPECT_EQ(S.Enabled, Case.Enabled) << Case.Kind << ", " << Case.Grey;
        EXPECT_EQ(S.Palette, *Case.Palette) << Case.Kind << ", " << Case.Grey;
        EXPECT_EQ(S.OutputPalette, *Case.Palette) << Case.Kind << ", " << Case.Grey;
    }
}

TEST(ColorFilter, FullColourKindKeepsPaletteAndDisables)
{
    TColorFilter Filter;
    Filter.SetColorMode(3, 0);
    Filter.SetColorMode(4, 0);
    EXPECT_FALSE(Filter.Enabled());
    EXPECT_EQ(Filter.Settings().Palette, GetSevenColorPalette());
}

TEST(ColorFilter, DisabledPassesColoursUnchanged)
{
    // A new filter, then seven colours, a grey-level screen and full colour.
    const struct { bool SetMode; int Kind, Grey; } Modes[] = {{false, 0, 0}, {true, 3, 0}, {true, 1, 1}, {true, 4, 0}};
    for (const auto& Mode : Modes)
    {
        TColorFilter Filter;
        if (Mode.SetMode)
            Filter.SetColorMode(Mode.Kind, Mode.Grey);
        for (TColor Color : {Red, Blue, White, Black, OrangeRed, TColor(0x00123456)})
            EXPECT_EQ(Filter.MapColor(C(Color)).Argb, C(Color).Argb) << std::hex << Color;
        // Alpha is kept too: the colour is returned as it came.
        EXPECT_EQ(Filter.MapColor(TLedColor::FromArgb(0x40102030)).Argb, 0x40102030u);
    }
}

TEST_F(ColorFilterDual, MapsOntoNearestPaletteColour)
{
    const struct { TColor Input, Expected; } Cases[] = {
        {Red, Red},       {Yellow, Yellow}, {Green, Green},     {DarkerRed, Red},
        {Blue, Black},    {White, Black},   {OrangeRed, Black}, {0x00808080, Black},
        {0x00000080, Red}, // half-bright red: same hue, brightness weight 2
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(Filter.MapColor(C(Case.Input)).Argb, C(Case.Expected).Argb) << std::hex << Case.Input;
    // Black stays itself (not the default colour).
    const TLedColor Kept = Filter.MapColor(TLedColor::FromArgb(0x80000000));
    EXPECT_EQ(Kept.Argb, 0x80000000u);
}

TEST_F(ColorFilterDual, SingleColourKindMapsTheSameWay)
{
    TColorFilter Single;
    Single.SetColorMode(1, 0);
    for (TColor Color : {Red, Yellow, Green, DarkerRed, Blue, White, Black, OrangeRed})
        EXPECT_EQ(Single.MapColor(C(Color)).Argb, Filter.MapColor(C(Color)).Argb) << std::hex << Color;
}

TEST_F(ColorFilterDual, StrictWidensMatchAndOffRestores)
{
    EXPECT_EQ(Filter.MapColor(C(OrangeRed)).Argb, C(Black).Argb);
    Filter.SetStrict(true);
    EXPECT_EQ(Filter.Threshold(), 150);
    EXPECT_EQ(Filter.MapColor(C(OrangeRed)).Argb, C(Red).Argb);
    Filter.SetStrict(false);
    EXPECT_EQ(Filter.Threshold(), 28);
    EXPECT_EQ(Filter.MapColor(C(OrangeRed)).Argb, C(Black).Argb);
}

TEST_F(ColorFilterDual, StrictCountsOverlappingCallers)
{
    // Two callers switch around their own filtering; the second Off restores.
    Filter.SetStrict(true);
    Filter.SetStrict(true);
    Filter.SetStrict(false);
    EXPECT_EQ(Filter.Threshold(), 150);
    Filter.SetStrict(false);
    EXPECT_EQ(Filter.Threshold(), 28);
    // An Off without an On changes nothing.
    Filter.SetStrict(false);
    EXPECT_EQ(Filter.Threshold(), 28);
    Filter.SetStrict(true);
    EXPECT_EQ(Filter.Threshold(), 150);
}

TEST_F(ColorFilterDual, StrictOffUndoesOnEvenAfterModeChange)
{
    Filter.SetStrict(true);
    Filter.SetColorMode(3, 0); // another screen shown meanwhile
    Filter.SetStrict(false);
    Filter.SetColorMode(2, 0);
    EXPECT_EQ(Filter.Threshold(), 28);
}

TEST(ColorFilter, SwitchesDoNothingWhileDisabled)
{
    TColorFilter Filter;
    Filter.SetColorMode(3, 0);
    Filter.SetStrict(true);
    Filter.SetYellowAsBlue(true);
    Filter.SetColorMode(2, 0);
    EXPECT_EQ(Filter.Threshold(), 28);
    EXPECT_EQ(Filter.Settings().Palette, GetThreeColorPalette());
    EXPECT_EQ(Filter.MapColor(C(Blue)).Argb, C(Black).Argb);
}

TEST_F(ColorFilterDual, YellowAsBlueMapsBlueToYellow)
{
    Filter.SetYellowAsBlue(true);
    const TColorFilterSettings S = Filter.Settings();
    EXPECT_EQ(S.Palette[1].Argb, C(Blue).Argb);
    EXPECT_EQ(S.OutputPalette[1].Argb, C(Yellow).Argb);
    EXPECT_EQ(Filter.MapColor(C(Blue)).Argb, C(Yellow).Argb);
    EXPECT_EQ(Filter.MapColor(C(Yellow)).Argb, C(Black).Argb); // no longer matches entry 1
    EXPECT_EQ(Filter.MapColor(C(Red)).Argb, C(Red).Argb);
    Filter.SetYellowAsBlue(false);
    EXPECT_EQ(Filter.MapColor(C(Blue)).Argb, C(Black).Argb);
    EXPECT_EQ(Filter.MapColor(C(Yellow)).Argb, C(Yellow).Argb);
}

TEST(ColorFilter, YellowAsBlueNeedsTwoEntries)
{
    // Kind -1 enables filtering but keeps the start palette [red].
    TColorFilter Filter;
    Filter.SetColorMode(-1, 0);
    ASSERT_TRUE(Filter.Enabled());
    Filter.SetYellowAsBlue(true);
    Filter.SetYellowAsBlue(false);
    EXPECT_EQ(Filter.Settings().Palette, GetOneColorPalette());
    EXPECT_EQ(Filter.MapColor(C(Red)).Argb, C(Red).Argb);
}

TEST_F(ColorFilterDual, FilterImageYellowPixels)
{
    TLedBitmap Image(2, 1);
    Image.SetPixelColor(0, 0, C(Yellow));
    Image.SetPixelColor(1, 0, C(Blue));
    Filter.SetYellowAsBlue(true);
    const TLedBitmap AsBlue = Filter.FilterImage(Image, true);
    EXPECT_EQ(RgbAt(AsBlue, 0, 0), RgbOf(Yellow)); // yellow pixels stay yellow
    EXPECT_EQ(RgbAt(AsBlue, 1, 0), RgbOf(Yellow));
    const TLedBitmap Plain = Filter.FilterImage(Image, false);
    EXPECT_EQ(RgbAt(Plain, 0, 0), RgbOf(Black)); // no longer matches entry 1
    EXPECT_EQ(RgbAt(Plain, 1, 0), RgbOf(Yellow));
    Filter.SetYellowAsBlue(false);
    // The flag alone treats yellow as blue, which then matches nothing.
    EXPECT_EQ(RgbAt(Filter.FilterImage(Image, true), 0, 0), RgbOf(Black));
}

TEST(ColorFilter, FilterImageDisabledCopiesColoursIn24Bit)
{
    TColorFilter Filter;
    TLedBitmap Image(3, 2);
    Image.Image().setPixel(0, 0, 0x80FF8040u); // alpha dropped
    Image.Image().setPixel(1, 0, 0x00000000u); // transparent black
    Image.Image().setPixel(2, 1, 0xFF0000FFu);
    const QImage Before = Image.Image().copy();
    const TLedBitmap Result = Filter.FilterImage(Image, true);
    EXPECT_EQ(Result.GetPixelFormat(), TLedBitmap::pf24bppRGB);
    EXPECT_EQ(Result.GetSize(), Image.GetSize());
    EXPECT_EQ(Result.Image(), Image.Image().convertToFormat(QImage::Format_RGB888));
    EXPECT_EQ(RgbAt(Result, 0, 0), 0x00FF8040u);
    EXPECT_EQ(Image.Image(), Before);
}

TEST_F(ColorFilterDual, FilterImageEmptyGivesEmpty)
{
    EXPECT_TRUE(Filter.FilterImage(TLedBitmap(), false).IsNull());
}

namespace {

// Pixel colours for the row tests, known results on a two-colour screen.
const struct { TColor Input, Expected; } RowColours[] = {
    {Red, Red},      {Black, Black},    {DarkerRed, Red}, {Blue, Black},         {Yellow, Yellow},
    {Green, Green},  {OrangeRed, Black}, {White, Black},  {0x00000080, Red},     {0x0000F000, Green},
    {0x0000FFF0, Yellow}, {0x00FF00FF, Black}, {Red, Red}, {0x00010101, Black}, {Green, Green},
};

} // namespace

TEST_F(ColorFilterDual, FilterImageWidthFiveSkipsRowPadding)
{
    // 24-bit rows of 15 bytes in a stride of 16; the padding byte holds a
    // value that would shift every later pixel if it were read as colour.
    constexpr int Width = 5;
    constexpr int Height = 3;
    constexpr int Stride = 16;
    std::vector<uchar> Data(size_t(Stride * Height), 0xEE);
    for (int I = 0; I < Width * Height; ++I)
    {
        uchar* P = Data.data() + (I / Width) * Stride + (I % Width) * 3;
        const TLedColor Colour = C(RowColours[I].Input);
        P[0] = Colour.GetRed();
        P[1] = Colour.GetGreen();
        P[2] = Colour.GetBlue();
    }
    const QImage Raw(Data.data(), Width, Height, Stride, QImage::Format_RGB888);
    ASSERT_EQ(Raw.bytesPerLine(), Stride);
    const TLedBitmap Image(Raw.copy());
    ASSERT_EQ(Image.GetPixelFormat(), TLedBitmap::pf24bppRGB);

    // The same pixels held as 32-bit ARGB must give the same result.
    TLedBitmap Wide(Width, Height);
    for (int I = 0; I < Width * Height; ++I)
        Wide.SetPixelColor(I % Width, I / Width, C(RowColours[I].Input));

    for (const TLedBitmap* Source : {&Image, static_cast<const TLedBitmap*>(&Wide)})
    {
        const TLedBitmap Result = Filter.FilterImage(*Source, false);
        ASSERT_EQ(Result.GetSize(), QSize(Width, Height));
        for (int I = 0; I < Width * Height; ++I)
            EXPECT_EQ(RgbAt(Result, I % Width, I / Width), RgbOf(RowColours[I].Expected))
                << "pixel " << I << (Source == &Wide ? " (32-bit)" : " (24-bit)");
    }
}

TEST_F(ColorFilterDual, FilterImageAgreesWithMapColorOnManyColours)
{
    // A grid of 32 x 32 x 32 colours (steps of 8, plus an offset so that the
    // pure palette colours appear too): more distinct colours than the
    // per-call cache holds, each of which must get MapColor's own result.
    constexpr int Width = 256;
    constexpr int Height = 128;
    TLedBitmap Image(Width, Height);
    auto Level = [](int Step) { return quint8(Step == 31 ? 255 : Step * 8 + (Step % 3)); };
    for (int I = 0; I < Width * Height; ++I)
        Image.SetPixelColor(I % Width, I / Width,
                            TLedColor::FromRGB(Level(I & 31), Level((I >> 5) & 31), Level(I >> 10)));
    for (bool Strict : {false, true})
        for (bool YellowAsBlue : {false, true})
        {
            Filter.SetStrict(Strict);
            Filter.SetYellowAsBlue(YellowAsBlue);
            const TLedBitmap Result = Filter.FilterImage(Image, false);
            int Mismatches = 0;
            for (int Y = 0; Y < Height; ++Y)
                for (int X = 0; X < Width; ++X)
                {
                    const TLedColor In = Image.GetPixelColor(X, Y);
                    const quint32 Expected = In.Color == 0 ? 0 : Filter.MapColor(In).Argb & 0x00FFFFFFu;
                    Mismatches += RgbAt(Result, X, Y) != Expected;
                }
            EXPECT_EQ(Mismatches, 0) << "strict " << Strict << ", yellow as blue " << YellowAsBlue;
            Filter.SetStrict(false);
            Filter.SetYellowAsBlue(false);
        }
}

TEST_F(ColorFilterDual, FilterImageUsesOneSettingPerCallWhileSwitchesChange)
{
    // Pixels that map differently with and without the strict threshold.
    TLedBitmap Image(64, 32);
    for (int Y = 0; Y < 32; ++Y)
        for (int X = 0; X < 64; ++X)
            Image.SetPixelColor(X, Y, C((X + Y) % 3 == 0 ? OrangeRed : (X % 2 ? Red : TColor(0x000040FF))));
    const QImage Normal = Filter.FilterImage(Image, false).Image();
    Filter.SetStrict(true);
    const QImage Strict = Filter.FilterImage(Image, false).Image();
    Filter.SetStrict(false);
    ASSERT_NE(Normal, Strict);

    std::atomic<bool> Done{false};
    std::atomic<int> Inconsistent{0};
    std::atomic<int> SawNormal{0};
    std::atomic<int> SawStrict{0};
    std::thread Toggler([&] {
        while (!Done)
        {
            Filter.SetStrict(true);
            std::this_thread::yield();
            Filter.SetStrict(false);
        }
    });
    std::vector<std::thread> Workers;
    for (int T = 0; T < 4; ++T)
        Workers.emplace_back([&] {
            for (int I = 0; I < 200; ++I)
            {
                const QImage Result = Filter.FilterImage(Image, false).Image();
                if (Result == Normal)
                    ++SawNormal;
                else if (Result == Strict)
                    ++SawStrict;
                else
                    ++Inconsistent;
                (void)Filter.MapColor(C(OrangeRed));
            }
        });
    for (std::thread& W : Workers)
        W.join();
    Done = true;
    Toggler.join();
    EXPECT_EQ(Inconsistent, 0);
    EXPECT_EQ(SawNormal + SawStrict, 800);
    EXPECT_EQ(Filter.Threshold(), 28);
}

namespace {

// A picture of random colours, with the palette's colours, black, white,
// yellow and near misses of red sprinkled in, in 32-bit or 24-bit form. The
// random colours take their red from 12 levels of the picture's own (the
// filter keeps what it learns per red level: fewer levels keep the test fast).
TLedBitmap RandomPicture(unsigned Seed, bool Wide)
{
    constexpr int Width = 61; // rows of 24-bit pixels carry padding
    constexpr int Height = 40;
    const TColor Specials[] = {Red, Yellow, Green, Blue, White, Black, DarkerRed, OrangeRed, 0x00FF00FF};
    static const quint8 Reds[16] = {0, 1, 19, 40, 64, 77, 100, 127, 128, 150, 181, 200, 222, 240, 254, 255};
    std::mt19937 Random(Seed);
    TLedBitmap Picture(Width, Height, Wide ? TLedBitmap::pf32bppARGB : TLedBitmap::pf24bppRGB);
    for (int Y = 0; Y < Height; ++Y)
        for (int X = 0; X < Width; ++X) {
            const quint32 Pick = Random();
            const TLedColor Colour = Pick % 5 == 0 ? C(Specials[(Pick / 5) % std::size(Specials)])
                                                   : TLedColor::FromRGB(Reds[Random() % 16], quint8(Random()), quint8(Random()));
            Picture.SetPixelColor(X, Y, Colour);
        }
    return Picture;
}

// The exact per-colour mapping of Picture's pixels with Settings (the
// filter's rules for black and pure yellow), as 0x00RRGGBB row by row.
std::vector<quint32> ExactMapping(const TColorFilterSettings& Settings, const TLedBitmap& Picture, bool YellowAsBlue)
{
    std::vector<quint32> Expected;
    for (int Y = 0; Y < Picture.GetHeight(); ++Y)
        for (int X = 0; X < Picture.GetWidth(); ++X) {
            TLedColor In = Picture.GetPixelColor(X, Y);
            In = TLedColor::FromRGB(In.GetRed(), In.GetGreen(), In.GetBlue());
            quint32 Rgb = In.Argb & 0x00FFFFFFu;
            if (Settings.Enabled && Rgb != 0) {
                if (YellowAsBlue && In.Color == Yellow)
                    In = C(Blue);
                Rgb = TColorFilter::MapColor(Settings, In).Argb & 0x00FFFFFFu;
            }
            Expected.push_back(Rgb);
        }
    return Expected;
}

// How many pixels of Result differ from Expected.
int Mismatches(const std::vector<quint32>& Expected, const TLedBitmap& Result)
{
    int Count = 0;
    const int Width = Result.GetWidth();
    for (int I = 0; I < int(Expected.size()); ++I)
        Count += RgbAt(Result, I % Width, I / Width) != Expected[size_t(I)];
    return Count;
}

} // namespace

TEST(ColorFilter, FilterImageGivesTheExactMappingInEveryColourSetting)
{
    // One filter walks through every colour mode and switch, as the program
    // does, so tables kept from earlier settings are met again; each picture
    // is filtered twice (the second time from a filled table).
    TColorFilter Filter;
    unsigned Seed = 1;
    for (int Kind = 0; Kind <= 4; ++Kind)
        for (int Grey : {0, 1})
            for (bool Strict : {false, true})
                for (bool YellowSwitch : {false, true})
                    for (bool YellowAsBlue : {false, true})
                        for (bool Wide : {true, false}) {
                            Filter.SetColorMode(Kind, Grey);
                            Filter.SetStrict(Strict);
                            Filter.SetYellowAsBlue(YellowSwitch);
                            const TColorFilterSettings Settings = Filter.Settings();
                            const TLedBitmap Picture = RandomPicture(Seed++, Wide);
                            const std::vector<quint32> Expected = ExactMapping(Settings, Picture, YellowAsBlue);
                            for (int Pass = 0; Pass < 2; ++Pass) {
                                EXPECT_EQ(Mismatches(Expected, Filter.FilterImage(Picture, YellowAsBlue)), 0)
                                    << "kind " << Kind << ", grey " << Grey << ", strict " << Strict
                                    << ", yellow as blue " << YellowSwitch << "/" << YellowAsBlue << ", pass "
                                    << Pass << (Wide ? ", 32-bit" : ", 24-bit");
                            }
                            Filter.SetStrict(false);
                            Filter.SetYellowAsBlue(false);
                        }
}

TEST_F(ColorFilterDual, ASettingChangedByItsCallerIsMappedAsItNowReads)
{
    // A caller's copy of the setting, made strict by hand after a picture
    // was filtered with the original: it maps as a strict setting does.
    const TLedBitmap Picture = RandomPicture(99, true);
    TColorFilterSettings Settings = Filter.Settings();
    (void)Filter.FilterImage(Picture, false);
    Settings.Threshold = TColorFilter::StrictThreshold;
    const TLedBitmap Result = TColorFilter::FilterImage(Settings, Picture, false);
    EXPECT_EQ(Mismatches(ExactMapping(Settings, Picture, false), Result), 0);
    Filter.SetStrict(true);
    EXPECT_EQ(Filter.FilterImage(Picture, false).Image(), Result.Image());
}

TEST_F(ColorFilterDual, ThreadsFillingOneSettingAtOnceAllGetTheExactMapping)
{
    const TLedBitmap Picture = RandomPicture(7, true);
    const std::vector<quint32> Expected = ExactMapping(Filter.Settings(), Picture, false);
    std::atomic<int> Wrong{0};
    std::vector<std::thread> Workers;
    for (int T = 0; T < 4; ++T)
        Workers.emplace_back([&] {
            for (int I = 0; I < 5; ++I)
                Wrong += Mismatches(Expected, Filter.FilterImage(Picture, false));
        });
    for (std::thread& W : Workers)
        W.join();
    EXPECT_EQ(Wrong, 0);
}

TEST(ColorFilter, TheStrictAndYellowAsBlueValuesAreWhatTheSwitchesWouldPublish)
{
    // Workers derive these from a setting they were given instead of
    // switching a shared filter; the switched filter is the reference. Kind
    // -1 keeps the one-entry palette (yellow-as-blue does nothing there).
    for (const int Kind : {-1, 1, 2, 3, 4}) {
        for (const int Grey : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "kind " << Kind << ", grey " << Grey);
            TColorFilter Filter;
            Filter.SetColorMode(Kind, Grey);
            const TColorFilterSettings Base = Filter.Settings();
            Filter.SetStrict(true);
            EXPECT_TRUE(Base.Strict().MapsLike(Filter.Settings()));
            Filter.SetStrict(false);
            Filter.SetYellowAsBlue(true);
            EXPECT_TRUE(Base.YellowAsBlue().MapsLike(Filter.Settings()));
            Filter.SetYellowAsBlue(false);
            // Deriving leaves the setting it came from as it was.
            EXPECT_TRUE(Base.MapsLike(Filter.Settings()));

            // The derived values map a picture as the switched filter does.
            TLedBitmap Image(4, 1);
            for (const auto& [X, Color] : {std::pair{0, OrangeRed}, {1, Yellow}, {2, Blue}, {3, White}})
                Image.SetPixelColor(X, 0, C(Color));
            Filter.SetStrict(true);
            const TLedBitmap Strict = Filter.FilterImage(Image, false);
            Filter.SetStrict(false);
            Filter.SetYellowAsBlue(true);
            const TLedBitmap AsBlue = Filter.FilterImage(Image, true);
            Filter.SetYellowAsBlue(false);
            const TLedBitmap StrictValue = TColorFilter::FilterImage(Base.Strict(), Image, false);
            const TLedBitmap AsBlueValue = TColorFilter::FilterImage(Base.YellowAsBlue(), Image, true);
            for (int X = 0; X < 4; ++X) {
                EXPECT_EQ(RgbAt(StrictValue, X, 0), RgbAt(Strict, X, 0)) << X;
                EXPECT_EQ(RgbAt(AsBlueValue, X, 0), RgbAt(AsBlue, X, 0)) << X;
            }
        }
    }
}

TEST(ColorFilter, TheSettingsOfAColourModeAreWhatSetColorModeWouldPublishAndSwitchNothing)
{
    // A screen's card files are filtered with these, whatever screen set the
    // filter meanwhile: here a dual-colour one with strict filtering on.
    // Kind -1 and 4 keep the palette in force.
    TLedBitmap Image(5, 1);
    for (const auto& [X, Color] : {std::pair{0, OrangeRed}, {1, Yellow}, {2, Blue}, {3, White}, {4, Green}})
        Image.SetPixelColor(X, 0, C(Color));
    for (const int Kind : {-1, 1, 2, 3, 4}) {
        for (const int Grey : {0, 1, 2}) {
            SCOPED_TRACE(testing::Message() << "kind " << Kind << ", grey " << Grey);
            TColorFilter Filter;
            Filter.SetColorMode(2, 0);
            Filter.SetStrict(true);
            const TColorFilterSettings Before = Filter.Settings();
            const TColorFilterSettings Own = Filter.SettingsFor(Kind, Grey);
            EXPECT_TRUE(Filter.Settings().MapsLike(Before));
            EXPECT_EQ(Filter.Threshold(), TColorFilter::StrictThreshold);

            TColorFilter Switched;
            Switched.SetColorMode(2, 0);
            Switched.SetColorMode(Kind, Grey);
            EXPECT_TRUE(Own.MapsLike(Switched.Settings()));
            EXPECT_EQ(Own.SingleColour, Switched.Settings().SingleColour);
            const TLedBitmap Expected = Switched.FilterImageAsShown(Image, false);
            const TLedBitmap Mapped = TColorFilter::FilterImageAsShown(Own, Image, false);
            for (int X = 0; X < Image.GetWidth(); ++X)
                EXPECT_EQ(RgbAt(Mapped, X, 0), RgbAt(Expected, X, 0)) << X;
        }
    }
}
