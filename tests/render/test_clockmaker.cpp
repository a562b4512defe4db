// The clock text maker (measuring, text bitmaps, the layout of clock pieces)
// and the region text drawer, checked on real pixel fonts.
#include "render/clocks/clockmaker.h"

#include "common/colour/colorfilter.h"
#include "render/richtext/regiontextdrawer.h"

#include <QPainter>
#include <QSet>
#include <gtest/gtest.h>

namespace {

constexpr TColor Red = 0x0000FF;   // TColor: $00BBGGRR
constexpr TColor Green = 0x00FF00;
constexpr TColor Blue = 0xFF0000;

TFont TestFont(int ASize = 12)
{
    TFont Font;
    Font.Name = QStringLiteral("Arial");
    Font.Size = ASize; // 16 px at 96 dpi
    Font.Color = Red;
    return Font;
}

quint32 Argb(TColor AColor)
{
    return TLedColor::Create(AColor).GetArgb();
}

quint32 Background()
{
    return GetColorFilter().DefaultColor().GetArgb();
}

// The distinct colours of a bitmap's dots.
QSet<quint32> ColorsOf(const TLedBitmap& ABitmap, QRect AArea = {})
{
    if (AArea.isNull())
        AArea = QRect(0, 0, ABitmap.GetWidth(), ABitmap.GetHeight());
    QSet<quint32> Colors;
    for (int Y = AArea.top(); Y <= AArea.bottom(); ++Y)
        for (int X = AArea.left(); X <= AArea.right(); ++X)
            Colors.insert(ABitmap.GetPixelColor(X, Y).GetArgb() | 0xFF000000u);
    return Colors;
}

// The smallest rectangle around the dots that are not the background.
QRect InkBox(const TLedBitmap& ABitmap)
{
    QRect Box;
    for (int Y = 0; Y < ABitmap.GetHeight(); ++Y)
        for (int X = 0; X < ABitmap.GetWidth(); ++X)
            if ((ABitmap.GetPixelColor(X, Y).GetArgb() | 0xFF000000u) != (Background() | 0xFF000000u))
                Box |= QRect(X, Y, 1, 1);
    return Box;
}

} // namespace

TEST(ClockMaker, MeasuresTextAndNeverLoopsOnAFontWithoutHeight)
{
    const TFont Font = TestFont();
    EXPECT_EQ(ClockMaker::MeasureText(QStringLiteral("   "), Font), QSize(0, 0));
    EXPECT_EQ(ClockMaker::MeasureText(QStringLiteral(" \t\r\n"), Font), QSize(0, 0));
    const QSize Extent = ClockMaker::MeasureText(QStringLiteral("12"), Font);
    EXPECT_EQ(Extent, ClockMaker::MeasureTextFont(QStringLiteral("12"), Font));
    EXPECT_GT(Extent.width(), 0);
    EXPECT_GE(Extent.height(), 16);
    // Leading and trailing blanks are measured, not trimmed.
    EXPECT_GT(ClockMaker::MeasureText(QStringLiteral(" 12 "), Font).width(), Extent.width());

    // A font that reports no height: measured a bounded number of times, then
    // the caller's height (the region's) or 1, with the width measured.
    int Calls = 0;
    const auto NoHeight = [&](const QString&, const TFont&) {
        ++Calls;
        return QSize(7, 0);
    };
    EXPECT_EQ(ClockMaker::MeasureText(QStringLiteral("12"), Font, 24, NoHeight), QSize(7, 24));
    EXPECT_EQ(Calls, ClockMaker::MaxMeasureAttempts);
    EXPECT_EQ(ClockMaker::MeasureText(QStringLiteral("12"), Font, 0, NoHeight), QSize(7, 1));
    // A height that arrives on a later attempt is taken.
    Calls = 0;
    const auto LateHeight = [&](const QString&, const TFont&) { return QSize(5, ++Calls == 2 ? 9 : 0); };
    EXPECT_EQ(ClockMaker::MeasureText(QStringLiteral("1"), Font, 24, LateHeight), QSize(5, 9));
}

TEST(ClockMaker, TextBitmapIsExactlyTheMeasuredSizeInTwoColours)
{
    const TFont Font = TestFont();
    EXPECT_EQ(ClockMaker::MakeTextBitmap(Font, Green, QString()), nullptr);
    // Blanks only: present, but 0 x 0 dots.
    const auto Blank = ClockMaker::MakeTextBitmap(Font, Green, QStringLiteral(" "));
    ASSERT_NE(Blank, nullptr);
    EXPECT_EQ(Blank->GetSize(), QSize(0, 0));

    // A text that measures no width (a zero-width space): half the height
    // wide, passed through the colour filter (24-bit).
    const QSize ZeroWidth = ClockMaker::MeasureText(QStringLiteral("\u200B"), Font);
    ASSERT_EQ(ZeroWidth.width(), 0);
    const auto Thin = ClockMaker::MakeTextBitmap(Font, Green, QStringLiteral("\u200B"));
    ASSERT_NE(Thin, nullptr);
    EXPECT_EQ(Thin->GetSize(), QSize((ZeroWidth.height() + 1) / 2, ZeroWidth.height()));
    EXPECT_EQ(Thin->GetPixelFormat(), TLedBitmap::pf24bppRGB);

    const auto Piece = ClockMaker::MakeTextBitmap(Font, Green, QStringLiteral("12:30"), 0);
    ASSERT_NE(Piece, nullptr);
    EXPECT_EQ(Piece->GetSize(), ClockMaker::MeasureText(QStringLiteral("12:30"), Font));
    EXPECT_EQ(Piece->GetPixelFormat(), TLedBitmap::pf32bppARGB);
    // No anti-aliasing: every dot is text or background, and there is text.
    EXPECT_EQ(ColorsOf(*Piece), (QSet<quint32>{Argb(Green), Background() | 0xFF000000u}));
    // The text fills the bitmap from side to side, one dot of bearing at most.
    const QRect Ink = InkBox(*Piece);
    EXPECT_LE(Ink.left(), 2);
    EXPECT_GE(Ink.right(), Piece->GetWidth() - 3);
}

// The clock's text follows the text smoothing setting as rich text does.
TEST(ClockMaker, SmoothingGivesGlyphEdgesBetweenTextAndBackground)
{
    const TFont Font = TestFont();
    const auto Render = [&Font] { return ClockMaker::MakeTextBitmap(Font, Green, QStringLiteral("12:30"), 0); };
    ASSERT_FALSE(TFont::Smoothing());
    EXPECT_EQ(ColorsOf(*Render()).size(), 2);
    TFont::SetSmoothing(true);
    const auto Smooth = Render();
    TFont::SetSmoothing(false);
    EXPECT_GT(ColorsOf(*Smooth).size(), 2);
    EXPECT_EQ(ColorsOf(*Render()).size(), 2);
}

TEST(ClockMaker, LineBitmapCentresTheTextInTheCell)
{
    const TFont Font = TestFont();
    EXPECT_EQ(ClockMaker::MakeLineBitmap(QSize(10, 16), Font, Red, QString()), nullptr);
    EXPECT_EQ(ClockMaker::MakeLineBitmap(QSize(10, 16), Font, Red, QStringLiteral("  ")), nullptr);

    const auto Cell = ClockMaker::MakeLineBitmap(QSize(30, 40), Font, Red, QStringLiteral("7"));
    ASSERT_NE(Cell, nullptr);
    EXPECT_EQ(Cell->GetSize(), QSize(30, 40));
    const QRect Ink = InkBox(*Cell);
    ASSERT_FALSE(Ink.isNull());
    // Centred both ways (the glyph within its line box, the box within the cell).
    EXPECT_LE(std::abs(Ink.left() - (29 - Ink.right())), 3);
    EXPECT_GT(Ink.top(), 8);
    EXPECT_LT(Ink.bottom(), 31);
    EXPECT_EQ(ColorsOf(*Cell), (QSet<quint32>{Argb(Red), Background() | 0xFF000000u}));
}

TEST(ClockMaker, LaysPiecesOutInOneRowOrStacked)
{
    const TLedBitmap W20(20, 8), W30(30, 8), W10(10, 6);
    TClockPieceLayout Layout{false, 2, 40};

    int Width = 0, Height = 0;
    ClockMaker::AddPieceSize(&W20, Width, Height, Layout, false);
    ClockMaker::AddPieceSize(nullptr, Width, Height, Layout, false);
    ClockMaker::AddPieceSize(&W30, Width, Height, Layout, false);
    ClockMaker::AddPieceSize(&W10, Width, Height, Layout, true);
    EXPECT_EQ(Width, 64);
    EXPECT_EQ(Height, 6); // the last piece's height

    TLedBitmap Target(100, 20);
    QPainter Painter(&Target.Image());
    int Pos = 0;
    EXPECT_EQ(ClockMaker::PlacePiece(&W20, Pos, Layout, Painter, 5, 3), QPoint(5, 3));
    EXPECT_EQ(ClockMaker::PlacePiece(nullptr, Pos, Layout, Painter, 5, 3), QPoint(0, 0));
    EXPECT_EQ(ClockMaker::PlacePiece(&W30, Pos, Layout, Painter, 5, 3), QPoint(27, 3));
    EXPECT_EQ(ClockMaker::PlacePiece(&W10, Pos, Layout, Painter, 5, 3), QPoint(59, 3));
    EXPECT_EQ(Pos, 66); // the space follows the last piece too

    Layout = {true, 1, 40};
    const TLedBitmap H8a(20, 8), H8b(12, 8);
    Width = 0;
    Height = 0;
    ClockMaker::AddPieceSize(&H8a, Width, Height, Layout, false);
    ClockMaker::AddPieceSize(&H8b, Width, Height, Layout, true);
    EXPECT_EQ(Height, 17);
    EXPECT_EQ(Width, 0);
    Pos = 0;
    EXPECT_EQ(ClockMaker::PlacePiece(&H8a, Pos, Layout, Painter, 33, 2), QPoint(10, 2));
    EXPECT_EQ(ClockMaker::PlacePiece(&H8b, Pos, Layout, Painter, 33, 2), QPoint(14, 11));

    int X = 4;
    ClockMaker::AppendPiece(&W10, X, Painter);
    ClockMaker::AppendPiece(nullptr, X, Painter);
    EXPECT_EQ(X, 14);
}

TEST(RegionTextDrawer, ColoursLinesAndPiecesFromTheColourLists)
{
    const TFont Font = TestFont(9); // 12 px
    TColorLists Lists;
    Lists.Add(new TLedColorList{TLedColor::Create(Green)});
    Lists.Add(new TLedColorList{TLedColor::Create(Blue), TLedColor::Create(Green)});

    // Stacked: line 0 green, line 1 in two pieces (blue, then green); line 2
    // has no list and keeps the last colour (green). The background stays.
    TLedBitmap Bitmap(60, 60);
    Bitmap.Clear(0xFF000000u);
    RegionTextDrawer::DrawText(Bitmap, QStringLiteral("88\r\n11\t44\n8"), Lists, true, 2, Font);
    const QRect Ink = InkBox(Bitmap);
    ASSERT_FALSE(Ink.isNull());
    // Block of 3 lines of the font's height with 2 dots between, centred.
    EXPECT_LE(std::abs(Ink.top() - (59 - Ink.bottom())), 6);
    const int Third = Ink.height() / 3;
    EXPECT_EQ(ColorsOf(Bitmap, QRect(0, 0, 60, Ink.top() + Third - 1)),
              (QSet<quint32>{Argb(Green), 0xFF000000u}));
    const QRect Middle(0, Ink.top() + Third + 1, 60, Third - 2);
    EXPECT_EQ(ColorsOf(Bitmap, QRect(Middle.left(), Middle.top(), 30, Middle.height())),
              (QSet<quint32>{Argb(Blue), 0xFF000000u}));
    EXPECT_EQ(ColorsOf(Bitmap, QRect(30, Middle.top(), 30, Middle.height())),
              (QSet<quint32>{Argb(Green), 0xFF000000u}));
    EXPECT_EQ(ColorsOf(Bitmap, QRect(0, Ink.bottom() - Third + 2, 60, Third - 2)),
              (QSet<quint32>{Argb(Green), 0xFF000000u}));

    // One row without colour lists: the font's colour, centred both ways.
    TColorLists None;
    TLedBitmap Row(80, 20);
    Row.Clear(0xFF000000u);
    RegionTextDrawer::DrawText(Row, QStringLiteral("8\n8"), None, false, 10, Font);
    const QRect RowInk = InkBox(Row);
    EXPECT_EQ(ColorsOf(Row), (QSet<quint32>{Argb(Red), 0xFF000000u}));
    EXPECT_LE(std::abs(RowInk.left() - (79 - RowInk.right())), 3);
    EXPECT_GE(RowInk.width(), 2 * 5 + 10); // two digits ten dots apart
}

TEST(RegionTextDrawer, EmptyLinesTakeNoRoomAndCarriageReturnsEndLines)
{
    const TFont Font = TestFont(9);
    const TColorLists None;
    const auto Draw = [&](const QString& Text) {
        TLedBitmap Bitmap(60, 60);
        Bitmap.Clear(0xFF000000u);
        RegionTextDrawer::DrawText(Bitmap, Text, None, true, 2, Font);
        return Bitmap.Image();
    };
    const QImage Two = Draw(QStringLiteral("8\n8"));
    const char* const Same[] = {"8\n\n8", "\n8\n\t\n8\n", "8\r8", "8\r\n8", "8\r\r\n8"};
    for (const char* Text : Same)
        EXPECT_TRUE(Draw(QString::fromLatin1(Text)) == Two) << QByteArray(Text).toHex().constData();
    EXPECT_FALSE(Draw(QStringLiteral("88")) == Two);
}
