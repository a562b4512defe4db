/*
 * Checks TLedColorPicker's per-screen colour rules: how many colours a mode and Grayed setting
 * allows, that random picks come from that mode's table, and which pattern bitmaps exist per mode.
 * It also checks how ApplyLedColor recolours an image inside a rectangle: a plain colour replaces
 * white and keeps black and alpha, while a pattern is tiled from the rectangle's corner or
 * stretched over it. Random draws go through a shared generator, and holding a TLedRandom::TPin
 * with the same value makes two runs of draws equal.
 */
#include "common/colour/ledcolorpicker.h"

#include "common/colour/ledcolorpatterns.h"
#include "common/core/ledrandom.h"
#include "common/colour/signcolorconstants.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

TEST(LedColorPicker, ColorHighPerScreen)
{
    struct TCase
    {
        quint8 Mode, Grayed;
        // Expected result of GetColorHigh: mode 255 acts like mode 0, and Grayed changes the
        // result only from mode 2 up, where it gives 39 (mode 4 with Grayed 1 still gives 7).
        int High;
    } const Cases[] = {
        {0, 0, 1}, {0, 2, 1}, {255, 0, 1}, {1, 0, 3}, {1, 2, 3}, {2, 0, 7},
        {2, 1, 39}, {2, 2, 39}, {3, 2, 39}, {3, 0, 7}, {4, 1, 7},
    };
    for (const TCase& Case : Cases)
        EXPECT_EQ(TLedColorPicker::GetColorHigh(Case.Mode, Case.Grayed), Case.High)
            << int(Case.Mode) << "/" << int(Case.Grayed);
}

TEST(LedColorPicker, RandomColoursComeFromTheScreensPalette)
{
    struct TCase
    {
        quint8 Mode, Grayed;
        const TColorDynArray* Table; // null: any 24-bit colour
        // Lower bound on distinct colours over the 400 draws; for the gray cases, 100 shows the
        // picks are not limited to a small table.
        int MinDistinct;
    } const Cases[] = {
        {0, 0, &GetSingleColorTable(), 1},
        {255, 1, &GetSingleColorTable(), 1},
        {1, 0, &GetDoubleColorTable(), 3},
        {2, 0, &GetSevenColorTable(), 7},
        {3, 0, &GetSevenColorTable(), 7},
        {2, 1, nullptr, 100},
        {3, 2, nullptr, 100},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(int(Case.Mode) * 10 + Case.Grayed);
        QSet<TColor> Seen;
        // 400 draws make it very unlikely that any table entry is missed.
        for (int K = 0; K < 400; ++K) {
            const TSignLedColor Color = TLedColorPicker::GetRandomColor(Case.Mode, Case.Grayed);
            // Every pick is a plain colour: no random flag, no bitmap, nonzero and within 24 bits.
            EXPECT_EQ(Color.IsRandom, 0);
            EXPECT_FALSE(Color.HasBitmap());
            EXPECT_NE(Color.Color, 0u);
            EXPECT_LE(Color.Color, 0x00FFFFFFu);
            if (Case.Table) {
                EXPECT_TRUE(Case.Table->contains(Color.Color));
            }
            Seen.insert(Color.Color);
        }
        // Every non-black entry turns up (a black pick becomes the first).
        EXPECT_GE(Seen.size(), Case.MinDistinct);
        if (Case.Mode == 0) {
            // Mode 0 yields only the one single-colour entry, so the set's first element is that
            // value.
            EXPECT_EQ(*Seen.begin(), 0x000000FFu);
        }
    }
}

QImage WhiteOnBlack()
{
    // Left half white, right half black, half-transparent alpha on one dot.
    QImage Bitmap(4, 2, QImage::Format_ARGB32);
    Bitmap.fill(qRgb(0, 0, 0));
    for (int Y = 0; Y < 2; ++Y)
        for (int X = 0; X < 2; ++X)
            Bitmap.setPixel(X, Y, qRgb(255, 255, 255));
    // The half-transparent dot lets the apply test check that alpha survives recolouring.
    Bitmap.setPixel(0, 1, qRgba(255, 255, 255, 128));
    return Bitmap;
}

TEST(LedColorPicker, ApplyGivesWhiteTheColourAndKeepsBlack)
{
    QImage Bitmap = WhiteOnBlack();
    // The rectangle runs past every edge of the 4x2 image, so it must be clipped; 0x0000FFFF turns
    // white into qRgb(255, 255, 0), showing the low byte holds red.
    TLedColorPicker::ApplyLedColor(Bitmap, QRect(-1, 0, 10, 10), TSignLedColor::Plain(0x0000FFFF), false);
    EXPECT_EQ(Bitmap.pixel(1, 0), qRgb(255, 255, 0));
    EXPECT_EQ(Bitmap.pixel(0, 1), qRgba(255, 255, 0, 128));
    EXPECT_EQ(Bitmap.pixel(3, 1), qRgb(0, 0, 0));

    // Only the rectangle changes.
    Bitmap = WhiteOnBlack();
    // A 1x1 rectangle at (1,0) recolours that pixel alone, leaving its white neighbours.
    TLedColorPicker::ApplyLedColor(Bitmap, QRect(1, 0, 1, 1), TSignLedColor::Plain(0x000000FF), false);
    EXPECT_EQ(Bitmap.pixel(1, 0), qRgb(255, 0, 0));
    EXPECT_EQ(Bitmap.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(Bitmap.pixel(1, 1), qRgb(255, 255, 255));
}

TEST(LedColorPicker, ApplyTilesOrStretchesAPattern)
{
    TSignLedColor Pattern;
    Pattern.Bitmap = QImage(2, 1, QImage::Format_RGB32);
    Pattern.Bitmap.setPixel(0, 0, qRgb(255, 0, 0));
    Pattern.Bitmap.setPixel(1, 0, qRgb(0, 255, 0));

    QImage Tiled(4, 1, QImage::Format_RGB32);
    Tiled.fill(Qt::white);
    // Tiling repeats the 2-pixel pattern, so x = 2 is red again.
    TLedColorPicker::ApplyLedColor(Tiled, Tiled.rect(), Pattern, true);
    EXPECT_EQ(Tiled.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(Tiled.pixel(1, 0), qRgb(0, 255, 0));
    EXPECT_EQ(Tiled.pixel(2, 0), qRgb(255, 0, 0));

    // A 24-bit bitmap keeps its format.
    QImage Stretched(4, 1, QImage::Format_RGB888);
    Stretched.fill(Qt::white);
    // Stretching spreads the 2 pattern pixels over 4, so x = 0–1 are red and x = 2–3 green.
    TLedColorPicker::ApplyLedColor(Stretched, Stretched.rect(), Pattern, false);
    EXPECT_EQ(Stretched.format(), QImage::Format_RGB888);
    EXPECT_EQ(Stretched.pixel(1, 0), qRgb(255, 0, 0));
    EXPECT_EQ(Stretched.pixel(2, 0), qRgb(0, 255, 0));
}

} // namespace

namespace {

TEST(LedColorPicker, PatternTablesPerScreen)
{
    struct TCase
    {
        quint8 Mode, Grayed;
        // Number of patterns for the mode: none for modes 0 and 255, 21 from a limited table, 17
        // from the full-colour table when grayed.
        int Count;
        const TColorDynArray* Table;
    } const Cases[] = {
        {0, 0, 0, nullptr}, {255, 2, 0, nullptr}, {1, 0, 21, &GetDoubleColorTable()},
        {2, 0, 21, &GetSevenColorTable()}, {2, 2, 17, &GetFullColorTable()}, {3, 1, 17, &GetFullColorTable()},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(int(Case.Mode) * 10 + Case.Grayed);
        EXPECT_EQ(TLedColorPatterns::Count(Case.Mode, Case.Grayed), Case.Count);
        // Indices -1 and Count lie just outside the valid range and give a null image.
        EXPECT_TRUE(TLedColorPicker::LoadPatternBitmap(-1, Case.Mode, Case.Grayed).isNull());
        EXPECT_TRUE(TLedColorPicker::LoadPatternBitmap(Case.Count, Case.Mode, Case.Grayed).isNull());
        QSet<QByteArray> Distinct;
        for (int Index = 0; Index < Case.Count; ++Index) {
            const QImage Pattern = TLedColorPicker::LoadPatternBitmap(Index, Case.Mode, Case.Grayed);
            ASSERT_FALSE(Pattern.isNull()) << Index;
            // The same picture every time, drawn from the mode's own colours.
            EXPECT_EQ(Pattern, TLedColorPicker::LoadPatternBitmap(Index, Case.Mode, Case.Grayed));
            // Width is appended so two patterns with equal bytes but different shapes still count
            // as different.
            Distinct.insert(QByteArray(reinterpret_cast<const char*>(Pattern.constBits()), Pattern.sizeInBytes())
                            + QByteArray::number(Pattern.width()));
            for (int Y = 0; Y < Pattern.height(); ++Y)
                for (int X = 0; X < Pattern.width(); ++X)
                    EXPECT_TRUE(Case.Table->contains(TLedColor::FromArgb(Pattern.pixel(X, Y)).Color)) << Index;
        }
        EXPECT_EQ(Distinct.size(), Case.Count);
    }
}

TEST(LedColorPicker, PatternTilesWithoutSeamsFromTheRectangleCorner)
{
    const QImage Pattern = TLedColorPicker::LoadPatternBitmap(5, 1, 0); // red-green checks
    TSignLedColor Color;
    Color.Bitmap = Pattern;
    QImage Glyph(40, 10, QImage::Format_ARGB32);
    Glyph.fill(qRgb(255, 255, 255));
    // Rectangle (3,1) of 30x8 inside a 40x10 white glyph; the pattern is anchored at the
    // rectangle's corner, not at the image origin.
    TLedColorPicker::ApplyLedColor(Glyph, QRect(3, 1, 30, 8), Color, true);
    for (int Y = 0; Y < 8; ++Y)
        for (int X = 0; X < 30; ++X)
            ASSERT_EQ(Glyph.pixel(X + 3, Y + 1), Pattern.pixel(X % Pattern.width(), Y % Pattern.height()));
    // Pixels outside the rectangle stay white.
    EXPECT_EQ(Glyph.pixel(0, 0), qRgb(255, 255, 255));
}

TEST(LedColorPicker, PinnedGeneratorRepeatsItsColours)
{
    const auto Draw = [] {
        QList<TColor> Colors;
        for (int K = 0; K < 20; ++K)
            Colors.append(TLedColorPicker::GetRandomColor(2, 0).Color);
        return Colors;
    };
    QList<TColor> First;
    {
        TLedRandom::TPin Pin(7);
        // The pin's scope ends here, so the second pin below starts the generator over from the
        // same value.
        First = Draw();
    }
    TLedRandom::TPin Pin(7);
    EXPECT_EQ(Draw(), First);
}

} // namespace
