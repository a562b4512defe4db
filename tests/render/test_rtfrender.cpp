#include "render/richtext/richtextboxconverter.h"

#include "common/core/ledexception.h"
#include "common/text/font.h"
#include "common/log/loghandler.h"
#include "render/richtextpages.h"
#include "render/richtext/rtfmaker.h"
#include "render/richtext/safertfmaker.h"
#include "support/daylogs.h"
#include "support/tempappfolder.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QTextCharFormat>
#include <gtest/gtest.h>
#include <thread>

using namespace RichTextPages;

namespace {

constexpr QRgb Red = 0xFF0000;
constexpr QRgb Green = 0x00FF00;
constexpr QRgb Blue = 0x0000FF;
constexpr QRgb White = 0xFFFFFF;

const QString Lines20 = QStringLiteral("\\sl-300\\slmult0");

// Pages of one maker as RGB32 images; an empty image for a missing page.
QImage LinePage(RtfMaker& Maker, int Index, const TListRichEditLedColor* Runs = nullptr,
                TVertAlignment Alignment = vaCenter, bool Tile = true)
{
    const auto Page = Maker.GetLinePageBitmap(Index, Alignment, false, Runs, Tile);
    return Page ? Rgb32(Page->Image()) : QImage();
}

QImage Page(RtfMaker& Maker, int Index, TVertAlignment Alignment = vaTop, bool Continuous = false,
            const TListRichEditLedColor* Runs = nullptr, bool Tile = true)
{
    const auto Page = Maker.GetPageBitmap(Index, Alignment, Continuous, Runs, Tile);
    return Page ? Rgb32(Page->Image()) : QImage();
}

// The whole single-line strip: every page side by side.
QImage Strip(RtfMaker& Maker, const TListRichEditLedColor* Runs = nullptr)
{
    const auto Pages = Maker.GetLinePages(vaCenter, false, Runs, true);
    QImage Result(Maker.PageWidth() * Pages->Count(), Maker.PageHeight(), QImage::Format_RGB32);
    Result.fill(0xFF000000u);
    for (int I = 0; I < Pages->Count(); ++I)
        for (int Y = 0; Y < Maker.PageHeight(); ++Y)
            for (int X = 0; X < Maker.PageWidth(); ++X)
                Result.setPixel(I * Maker.PageWidth() + X, Y, Pages->Items(I)->Image().pixel(X, Y));
    return Result;
}

TSignLedColor Pattern(QRgb First, QRgb Second)
{
    // A 2 x 2 checker of two colours.
    QImage Picture(2, 2, QImage::Format_RGB32);
    Picture.setPixel(0, 0, 0xFF000000u | First);
    Picture.setPixel(1, 1, 0xFF000000u | First);
    Picture.setPixel(1, 0, 0xFF000000u | Second);
    Picture.setPixel(0, 1, 0xFF000000u | Second);
    TSignLedColor Color;
    Color.Bitmap = Picture;
    Color.PatternIndex = 3;
    return Color;
}

// Columns of characters First .. Last (inclusive) of left-aligned test text.
QRect Columns(int First, int Last, int Height, int Left = 0)
{
    return QRect(Left + First * CharWidth, 0, (Last - First + 1) * CharWidth, Height);
}

} // namespace

TEST(RichTextRender, EveryDotIsTextOrBackground)
{
    RtfMaker Maker(true);
    ASSERT_EQ(Maker.LoadRtf(Rtf(QStringLiteral("Hello, LED")), 64, 24, false, 0, 0, 0), 2);
    const QImage First = LinePage(Maker, 1);
    ASSERT_EQ(First.size(), QSize(64, 24));
    const QList<QRgb> Colours = RichTextPages::Colours(First);
    EXPECT_EQ(Colours.size(), 2);
    EXPECT_TRUE(Colours.contains(Red));
    EXPECT_TRUE(Colours.contains(0));
    // Text with the automatic colour takes the document's font colour (red).
    RtfMaker Auto(false);
    Auto.LoadRtf(QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 DejaVu Sans Mono;}}\\f0\\fs24 Auto}"), 64, 24, false, 0,
                 0, 0);
    EXPECT_TRUE(AnyDot(Page(Auto, 1), QRect(0, 0, 64, 24), Red));
}

// Text smoothing switched on (the main window's font-smoothing command)
// gives glyph edges between text and background; switched off again, the
// page is the sharp one it was.
TEST(RichTextRender, SmoothingGivesGlyphEdgesBetweenTextAndBackground)
{
    const auto Render = [] {
        RtfMaker Maker(true);
        Maker.LoadRtf(Rtf(QStringLiteral("Hello, LED")), 64, 24, false, 0, 0, 0);
        return LinePage(Maker, 1);
    };
    ASSERT_FALSE(TFont::Smoothing());
    const QImage Sharp = Render();
    ASSERT_EQ(RichTextPages::Colours(Sharp).size(), 2);
    TFont::SetSmoothing(true);
    const QImage Smooth = Render();
    TFont::SetSmoothing(false);
    EXPECT_GT(RichTextPages::Colours(Smooth).size(), 2);
    EXPECT_EQ(Render(), Sharp);
}

TEST(RichTextRender, ColourRunsPaintTheirCharacters)
{
    // "AAAAAA": characters 2 and 3 in a run; page 100 x 24.
    struct TCase
    {
        const char* Name;
        std::function<void(TListRichEditLedColor&)> Runs;
        QList<QRgb> RunColours;   // colours seen in the run's columns besides black
        QList<QRgb> Forbidden;    // colours that must not be there
    };
    const QList<TCase> Cases = {
        {"plain colour", [](TListRichEditLedColor& R) { AddRun(R, 2, 4, TSignLedColor::Plain(0x00FF00)); },
         {Green}, {Red, White}},
        {"random colours per character",
         [](TListRichEditLedColor& R) {
             AddRun(R, 2, 4, TSignLedColor());
             R.Last()->LedColor.IsRandom = 1;
             auto Colours = std::make_unique<TRichEditLedColor::TCharColorList>();
             Colours->append(TSignLedColor::Plain(0xFF0000)); // blue
             Colours->append(TSignLedColor::Plain(0x00FF00)); // green
             R.Last()->SetCharColors(std::move(Colours));
         },
         {Blue, Green}, {Red, White}},
        {"pattern, tiled", [](TListRichEditLedColor& R) { AddRun(R, 2, 4, Pattern(Blue, Green)); },
         {Blue, Green}, {Red, White}},
        {"pattern with black dots: those glyph dots stay white",
         [](TListRichEditLedColor& R) { AddRun(R, 2, 4, Pattern(Blue, 0)); }, {Blue, White}, {Red, Green}},
        {"random run without colours keeps its own colour",
         [](TListRichEditLedColor& R) {
             AddRun(R, 2, 4, TSignLedColor());
             R.Last()->LedColor.IsRandom = 1;
         },
         {Red}, {White}},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        RtfMaker Maker(false);
        ASSERT_EQ(Maker.LoadRtf(Rtf(Letters(6)), 100, 24, false, 0, 0, 0), 1);
        TListRichEditLedColor Runs;
        Case.Runs(Runs);
        const QImage Image = Page(Maker, 1, vaTop, false, &Runs);
        const QRect Run = Columns(2, 3, 24);
        // Columns of the characters before and after are untouched.
        EXPECT_TRUE(AnyDot(Image, Columns(0, 1, 24), Red));
        EXPECT_TRUE(AnyDot(Image, Columns(4, 5, 24), Red));
        EXPECT_FALSE(AnyDot(Image, Columns(0, 1, 24), Green));
        for (const QRgb Colour : Case.RunColours)
            EXPECT_TRUE(AnyDot(Image, Run, Colour)) << std::hex << Colour;
        for (const QRgb Colour : Case.Forbidden)
            EXPECT_FALSE(AnyDot(Image, Run, Colour)) << std::hex << Colour;

        // The single-line renderer colours the same way.
        RtfMaker Line(true);
        ASSERT_EQ(Line.LoadRtf(Rtf(Letters(6)), 100, 24, false, 0, 0, 0), 1);
        const QImage LineImage = LinePage(Line, 1, &Runs, vaTop);
        for (const QRgb Colour : Case.RunColours)
            EXPECT_TRUE(AnyDot(LineImage, Run, Colour)) << std::hex << Colour;
        for (const QRgb Colour : Case.Forbidden)
            EXPECT_FALSE(AnyDot(LineImage, Run, Colour)) << std::hex << Colour;
    }
}

// A character background fills the characters' cells; a double underline
// draws two lines where a single one draws one.
TEST(RichTextRender, BackgroundsAndDoubleUnderlinesAreDrawn)
{
    RtfMaker Maker(false);
    ASSERT_GE(Maker.LoadRtf(Rtf(QStringLiteral("{\\chcbpat2 AA}AA{\\uldb AA}{\\ul AA}")), 100, 24, false, 0, 0, 0), 1);
    const QImage Shown = Page(Maker, 1);
    ASSERT_FALSE(Shown.isNull());
    EXPECT_TRUE(AnyDot(Shown, Columns(0, 1, 24), Green));
    EXPECT_FALSE(AnyDot(Shown, Columns(2, 7, 24), Green));
    // Rows drawn red across the whole of a pair of characters: underlines.
    const auto UnderlineRows = [&](int AFirst) {
        int Rows = 0;
        for (int Y = 0; Y < Shown.height(); ++Y) {
            bool Full = true;
            for (int X = AFirst * CharWidth + 1; X < (AFirst + 2) * CharWidth - 1 && Full; ++X)
                Full = Rgb(Shown, X, Y) == Red;
            Rows += Full ? 1 : 0;
        }
        return Rows;
    };
    EXPECT_EQ(UnderlineRows(2), 0);
    EXPECT_EQ(UnderlineRows(6), 1);
    EXPECT_EQ(UnderlineRows(4), 2);
}

// A bullet shows on the page in each form documents write it: in a symbol
// font (whose face covers only its own 224 glyphs) as \uN of its private
// glyph or of U+2022 and as the font's byte, and as a list mark whose font
// names its charset or leaves it to a header without \ansicpg. The marks
// are drawn where a solid dot is: not blank, nor a box or a replacement
// glyph of the line's height.
TEST(RichTextRender, BulletsShowInEachForm)
{
    const auto Document = [](const char* ACodePage, const char* ACharset, const char* ABody) {
        return QStringLiteral("{\\rtf1\\ansi%1\\deff0{\\fonttbl{\\f0%2 DejaVu Sans Mono;}{\\f1\\fnil\\fcharset2 Symbol;}}"
                              "{\\colortbl ;\\red255\\green0\\blue0;}\\pard\\f0\\fs24\\cf1 %3}")
            .arg(QLatin1String(ACodePage), QLatin1String(ACharset), QLatin1String(ABody));
    };
    const struct
    {
        const char* Name;
        QString Rtf;
    } Cases[] = {
        {"private glyph of a symbol font", Document("\\ansicpg936", "\\fcharset0", "\\f1 \\u61623?")},
        {"U+2022 in a symbol font", Document("\\ansicpg936", "\\fcharset0", "\\f1 \\u8226?")},
        {"byte of a symbol font", Document("\\ansicpg936", "\\fcharset0", "\\f1 \\'b7")},
        {"list mark in a symbol font", Document("", "", "{\\pntext\\f1\\'b7\\tab}")},
        {"list mark as a private glyph", Document("", "", "{\\listtext\\f1\\u61623?\\tab}")},
        {"list mark, ANSI font, no \\ansicpg", Document("", "\\fcharset0", "{\\pntext\\'b7\\tab}")},
        {"list mark, font without charset, no \\ansicpg", Document("", "", "{\\pntext\\'b7\\tab}")},
        {"list mark without a font table", QStringLiteral("{\\rtf1\\ansi{\\pntext\\'b7\\tab}}")},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        RtfMaker Maker(false);
        ASSERT_EQ(Maker.LoadRtf(Case.Rtf, 64, 24, false, 0, 0, 0), 1);
        const QImage Shown = Page(Maker, 1);
        const QRect Mark = Ink(Shown);
        if (Mark.isNull()) {
            ADD_FAILURE() << "no dots";
            continue;
        }
        EXPECT_LE(Mark.width(), 8);
        EXPECT_LE(Mark.height(), 8);
        int Lit = 0;
        for (int Y = Mark.top(); Y <= Mark.bottom(); ++Y)
            for (int X = Mark.left(); X <= Mark.right(); ++X)
                Lit += Rgb(Shown, X, Y) != 0;
        EXPECT_GE(2 * Lit, Mark.width() * Mark.height());
    }
}

TEST(RichTextRender, TheLedMarkerIsNotDrawnForCharactersOfARun)
{
    // Marked characters (strike-out) of a run look like unmarked ones.
    RtfMaker Marked(false);
    RtfMaker Plain(false);
    Marked.LoadRtf(Rtf(QStringLiteral("AA{\\strike\\animtext3 AA}AA")), 100, 24, false, 0, 0, 0);
    Plain.LoadRtf(Rtf(Letters(6)), 100, 24, false, 0, 0, 0);
    TListRichEditLedColor Runs;
    AddRun(Runs, 2, 4, TSignLedColor::Plain(0x0000FF));
    EXPECT_EQ(Page(Marked, 1, vaTop, false, &Runs), Page(Plain, 1, vaTop, false, &Runs));
    // Rendering leaves the document as it was.
    Marked.Edit().Select(2, 1);
    EXPECT_TRUE(Marked.Edit().SelAttributes().fontStrikeOut());
}

TEST(RichTextRender, PatternOfACentredLineStartsAtItsCharacters)
{
    // "AAAA" centred in 100 dots starts at 30; a pattern on characters 1 and 2
    // covers columns 40 .. 59 only.
    RtfMaker Maker(false);
    ASSERT_EQ(Maker.LoadRtf(Rtf(Letters(4), QStringLiteral("\\qc")), 100, 24, false, 0, 0, 0), 1);
    TListRichEditLedColor Runs;
    TSignLedColor Solid = Pattern(Blue, Blue);
    AddRun(Runs, 1, 3, Solid);
    const QImage Image = Page(Maker, 1, vaTop, false, &Runs);
    EXPECT_GE(Ink(Image).left(), 30);
    EXPECT_LT(Ink(Image).right(), 70);
    EXPECT_TRUE(AnyDot(Image, QRect(40, 0, 20, 24), Blue));
    EXPECT_FALSE(AnyDot(Image, QRect(40, 0, 20, 24), Red));
    EXPECT_FALSE(AnyDot(Image, QRect(40, 0, 20, 24), White));
    EXPECT_TRUE(AnyDot(Image, QRect(30, 0, 10, 24), Red));
    EXPECT_TRUE(AnyDot(Image, QRect(60, 0, 10, 24), Red));
    EXPECT_FALSE(AnyDot(Image, QRect(0, 0, 40, 24), Blue));
    EXPECT_FALSE(AnyDot(Image, QRect(60, 0, 40, 24), Blue));
}

TEST(RichTextRender, MultiLinePageIsPlacedByItsAlignment)
{
    // Content of 30 rows (one line of exactly 30) in a page of 50.
    RtfMaker Maker(false);
    ASSERT_EQ(Maker.LoadRtf(Rtf(QStringLiteral("AB"), QStringLiteral("\\sl-450\\slmult0")), 100, 50, false, 0, 0, 0),
              1);
    ASSERT_EQ(Maker.Converter().Pages[0]->Height, 30);
    const QImage Top = Page(Maker, 1, vaTop);
    ASSERT_FALSE(Ink(Top).isNull());
    EXPECT_LT(Ink(Top).bottom(), 30);
    // The cache holds the first rendering: lay out again for each alignment.
    Maker.Layout(100, 50, false);
    EXPECT_EQ(Page(Maker, 1, vaCenter), Shifted(Top, 0, 10));
    Maker.Layout(100, 50, false);
    EXPECT_EQ(Page(Maker, 1, vaBottom), Shifted(Top, 0, 20));
    // A second request returns the first rendering, whatever is asked.
    TListRichEditLedColor Runs;
    AddRun(Runs, 0, 5, TSignLedColor::Plain(0x00FF00));
    EXPECT_EQ(Page(Maker, 1, vaTop, false, &Runs), Shifted(Top, 0, 20));
    Maker.Layout(100, 50, false);
    EXPECT_THROW(Maker.GetPageBitmap(1, TVertAlignment(7), false, nullptr, false), ELedException);
}

TEST(RichTextRender, IndentsAndParagraphSpacesMoveTheText)
{
    // Lines of exactly 20 rows; a left indent of 20 dots and a first-line
    // indent of 10 more, 10 rows before and 10 after the paragraph.
    RtfMaker Plain(false);
    ASSERT_EQ(Plain.LoadRtf(Rtf(QStringLiteral("AB"), Lines20), 100, 80, false, 0, 0, 0), 1);
    const QImage Unmoved = Page(Plain, 1);
    RtfMaker Spaced(false);
    ASSERT_EQ(Spaced.LoadRtf(Rtf(QStringLiteral("AB"), Lines20 + QStringLiteral("\\li300\\fi150\\sb150\\sa150")), 100,
                             80, false, 0, 0, 0),
              1);
    EXPECT_EQ(Spaced.Converter().Pages[0]->Height, 40);
    EXPECT_EQ(Page(Spaced, 1), Shifted(Unmoved, 30, 10));
    // A wrapped paragraph: its second line has the left indent only.
    RtfMaker Wrapped(false);
    ASSERT_EQ(Wrapped.LoadRtf(Rtf(QStringLiteral("AAAAAA AAAAAA"), Lines20 + QStringLiteral("\\li300\\fi150")), 100,
                              80, false, 0, 0, 0),
              1);
    const QImage Lines = Page(Wrapped, 1);
    EXPECT_EQ(Ink(Lines.copy(0, 0, 100, 20)).left(), Ink(Unmoved).left() + 30);
    EXPECT_EQ(Ink(Lines.copy(0, 20, 100, 20)).left(), Ink(Unmoved).left() + 20);
}

TEST(RichTextRender, ContinuousPagesAreSlicesOfOneStrip)
{
    // Five lines of 26 rows: a strip of 130, pages of 50.
    const QString Text = Rtf(QStringLiteral("A|B|C|D|E"), QStringLiteral("\\sl-390\\slmult0"));
    RtfMaker Whole(false);
    ASSERT_EQ(Whole.LoadRtf(Text, 100, 200, false, 0, 0, 0), 1);
    const QImage Strip = Page(Whole, 1);

    RtfMaker Maker(false);
    ASSERT_EQ(Maker.LoadRtf(Text, 100, 50, true, 0, 0, 0), 3);
    const auto Pages = Maker.GetPages(vaCenter, true, nullptr, false, 0);
    ASSERT_EQ(Pages->Count(), 3);
    for (int I = 0; I < 3; ++I)
        EXPECT_EQ(Rgb32(Pages->Items(I)->Image()), Strip.copy(0, I * 50, 100, 50)) << I;
    // Rows 130 .. 149 of the last page are black.
    EXPECT_LT(Ink(Rgb32(Pages->Items(2)->Image())).bottom(), 30);
}

TEST(RichTextRender, ShiftAndStretchOfSingleLineText)
{
    RtfMaker Plain(true);
    ASSERT_EQ(Plain.LoadRtf(Rtf(Letters(5)), 100, 32, false, 0, 0, 0), 1);
    const QImage Base = LinePage(Plain, 1);
    const QRect BaseInk = Ink(Base);
    ASSERT_FALSE(BaseInk.isNull());

    // Shift: rows that leave are lost, free rows are black.
    for (const int L : {3, -3, 40}) {
        RtfMaker Maker(true);
        Maker.LoadRtf(Rtf(Letters(5)), 100, 32, false, 0, 0, L);
        EXPECT_EQ(LinePage(Maker, 1), Shifted(Base, 0, -L)) << L;
    }

    // Vertical stretch of 4: the content grows by 8 rows around the middle.
    RtfMaker Tall(true);
    Tall.LoadRtf(Rtf(Letters(5)), 100, 32, false, 0, 4, 0);
    const QRect TallInk = Ink(LinePage(Tall, 1));
    const auto Stretch = [](int Row) { return Row * 40.0 / 32.0 - 4; };
    EXPECT_NEAR(TallInk.top(), Stretch(BaseInk.top()), 1.5);
    EXPECT_NEAR(TallInk.bottom() + 1, Stretch(BaseInk.bottom() + 1), 1.5);
    EXPECT_EQ(TallInk.left(), BaseInk.left());
    EXPECT_EQ(TallInk.right(), BaseInk.right());
}

TEST(RichTextRender, HorizontalStretchWidensTheLine)
{
    // 20 full blocks fill 200 columns; a stretch of 10 makes them 220.
    const QString Blocks = QString(20, QChar(0x2588));
    RtfMaker Plain(true);
    ASSERT_EQ(Plain.LoadRtf(Rtf(Blocks), 100, 24, false, 0, 0, 0), 2);
    ASSERT_EQ(Ink(Strip(Plain)).left(), 0);
    ASSERT_EQ(Ink(Strip(Plain)).right(), 199);

    struct TCase
    {
        int Stretch;
        QString Alignment;
        int Pages;
        int Left;
        int Right;
    };
    const TCase Cases[] = {
        {10, QString(), 3, 0, 219},
        {-20, QString(), 2, 0, 159},
        {10, QStringLiteral("\\qr"), 3, 80, 299},
        {10, QStringLiteral("\\qc"), 3, 40, 259},
    };
    for (const TCase& Case : Cases) {
        RtfMaker Maker(true);
        ASSERT_EQ(Maker.LoadRtf(Rtf(Blocks, Case.Alignment), 100, 24, false, Case.Stretch, 0, 0), Case.Pages)
            << Case.Stretch;
        const QRect Extent = Ink(Strip(Maker));
        EXPECT_EQ(Extent.left(), Case.Left) << Case.Stretch << " " << Case.Alignment.toStdString();
        EXPECT_EQ(Extent.right(), Case.Right) << Case.Stretch << " " << Case.Alignment.toStdString();
    }
}

TEST(RichTextRender, SingleLineIsPlacedByItsVerticalAlignment)
{
    RtfMaker Maker(true);
    Maker.LoadRtf(Rtf(Letters(3)), 100, 40, false, 0, 0, 0);
    const QImage Top = LinePage(Maker, 1, nullptr, vaTop);
    const int LineHeight = Maker.Converter().GetMaxPageHeight();
    ASSERT_GT(LineHeight, 0);
    Maker.Layout(100, 40, false);
    EXPECT_EQ(LinePage(Maker, 1, nullptr, vaCenter), Shifted(Top, 0, (40 - LineHeight) / 2));
    Maker.Layout(100, 40, false);
    EXPECT_EQ(LinePage(Maker, 1, nullptr, vaBottom), Shifted(Top, 0, 40 - LineHeight));
}

TEST(RichTextRender, AFailingDrawIsRetriedThenLeftBlankAndLogged)
{
    TTempAppFolder Folder;
    TLogHandler::Start();
    RtfMaker Maker(false);
    ASSERT_EQ(Maker.LoadRtf(Rtf(Letters(6)), 100, 24, false, 0, 0, 0), 1);
    Maker.Converter().MaxWorkPixels = 100; // below one page: every draw fails, and no page can be had
    EXPECT_EQ(Maker.GetPageBitmap(1, vaTop, false, nullptr, false), nullptr);
    TLogHandler::Stop();

    // Nothing is cached: with room again the page is drawn.
    Maker.Converter().MaxWorkPixels = qint64(1) << 27;
    EXPECT_TRUE(AnyDot(Page(Maker, 1), QRect(0, 0, 100, 24), Red));

    const QString Text = QString::fromUtf8(ReadDayLogs());
    EXPECT_TRUE(Text.contains(QStringLiteral("Rich text page 1 could not be drawn in 3 attempts"))) << Text.toStdString();
}

TEST(RichTextRender, AFailedPageWithinTheLimitIsBlank)
{
    RtfMaker Maker(true);
    // A horizontally stretched line is drawn as one strip: the strip
    // (300 x 24) is over the limit, one page (100 x 24) is not.
    ASSERT_EQ(Maker.LoadRtf(Rtf(Letters(25)), 100, 24, false, 1, 0, 0), 3);
    Maker.Converter().MaxWorkPixels = 100 * 24;
    const QImage Blank = LinePage(Maker, 2);
    ASSERT_EQ(Blank.size(), QSize(100, 24));
    EXPECT_TRUE(Ink(Blank).isNull());
}

// A page of single-line text needs room for itself only: a line whose strip
// is far over the work limit still gives every page.
TEST(RichTextRender, ALineLongerThanTheWorkLimitIsDrawn)
{
    RtfMaker Unlimited(true);
    ASSERT_EQ(Unlimited.LoadRtf(Rtf(Letters(25)), 100, 24, false, 0, 0, 0), 3);
    RtfMaker Maker(true);
    ASSERT_EQ(Maker.LoadRtf(Rtf(Letters(25)), 100, 24, false, 0, 0, 0), 3);
    Maker.Converter().MaxWorkPixels = 100 * 24;
    for (int Index = 1; Index <= 3; ++Index) {
        const QImage Page = LinePage(Maker, Index);
        EXPECT_FALSE(Ink(Page).isNull()) << Index;
        EXPECT_EQ(Page, LinePage(Unlimited, Index)) << Index;
    }
}

TEST(RichTextRender, MakersOnSeveralThreadsDrawTheSamePages)
{
    const QString Text = Rtf(QStringLiteral("Threads draw rich text|on their own documents"));
    SafeRtfMaker Reference(false);
    ASSERT_GT(Reference.LoadRtf(Text, 64, 32, false, 0, 0, 0), 1);
    const auto Expected = Reference.GetPages(vaCenter, false, nullptr, false, 0);

    std::vector<std::unique_ptr<SafeRtfMaker::TPageList>> Results(4);
    std::vector<std::thread> Threads;
    for (int T = 0; T < 4; ++T)
        Threads.emplace_back([&, T] {
            SafeRtfMaker Maker(false);
            Maker.LoadRtf(Text, 64, 32, false, 0, 0, 0);
            Results[T] = Maker.GetPages(vaCenter, false, nullptr, false, 0);
        });
    for (std::thread& Thread : Threads)
        Thread.join();
    for (const auto& Pages : Results) {
        ASSERT_TRUE(Pages);
        ASSERT_EQ(Pages->Count(), Expected->Count());
        for (int I = 0; I < Pages->Count(); ++I)
            EXPECT_EQ(Pages->Items(I)->Image(), Expected->Items(I)->Image());
    }
}

namespace {

// A digest of a page's dots (RGB, row by row), to compare pages with the
// pages these fixtures drew before.
QByteArray PixelDigest(const QList<QImage>& Pages)
{
    QCryptographicHash Hash(QCryptographicHash::Sha1);
    for (const QImage& Page : Pages) {
        const QImage Rgb = Page.convertToFormat(QImage::Format_RGB888);
        for (int Y = 0; Y < Rgb.height(); ++Y)
            Hash.addData(QByteArrayView(reinterpret_cast<const char*>(Rgb.constScanLine(Y)), Rgb.width() * 3));
    }
    return Hash.result().toHex().left(16);
}

// Latin words, a larger font and Chinese characters on one line.
QString MixedBody(int Repeats)
{
    QString Body;
    for (int I = 0; I < Repeats; ++I)
        Body += QStringLiteral("LED sign %1 {\\fs36 Big} {\\f1 \\'bb\\'b6\\'d3\\'ad} tail ").arg(I);
    return Body;
}

QString MixedRtf(int Repeats, const QString& ParagraphFormat = QString())
{
    return QStringLiteral("{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fcharset0 DejaVu Sans Mono;}"
                          "{\\f1\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}}"
                          "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green255\\blue0;}"
                          "\\pard%1\\f0\\fs24\\cf1 %2}")
        .arg(ParagraphFormat, MixedBody(Repeats));
}

} // namespace

// Pages of a few fixtures keep exactly the dots they were drawn with before
// the renderers drew straight into the pages' pictures.
TEST(RichTextRender, PagesKeepTheirDots)
{
    struct TCase
    {
        const char* Name;
        QString Rtf;
        bool SingleLine;
        int Width;
        int Height;
        bool Continuous;
        int HorizontalDraw;
        int VerticalDraw;
        int RtfLinespacing;
        bool Runs;        // a plain run, a tiled and a stretched pattern run
        int OnlyPage;     // 0: every page in order; else this page alone, from a fresh maker
        int Pages;
        const char* Digest;
    };
    const QList<TCase> Cases = {
        {"single line", MixedRtf(3), true, 100, 32, false, 0, 0, 0, false, 0, 8, "78274e80b8e93a4c"},
        {"single line, colours", MixedRtf(3), true, 100, 32, false, 0, 0, 0, true, 0, 8, "d8b85ec61cf85f99"},
        {"single line, stretched and shifted, right", MixedRtf(3, QStringLiteral("\\qr")), true, 100, 32, false,
         7, 3, 2, true, 0, 8, "e7477797b2559de4"},
        {"single line, centred, shrunk", MixedRtf(3, QStringLiteral("\\qc")), true, 100, 32, false, -5, -2, -3,
         false, 0, 8, "0eeae019cdfe8489"},
        {"single line, shifted and stretched up and down, right", MixedRtf(3, QStringLiteral("\\qr")), true, 100,
         32, false, 0, 3, 2, true, 0, 8, "7896fcdf0a20d3e5"},
        {"single line, centred, squeezed", MixedRtf(3, QStringLiteral("\\qc")), true, 100, 32, false, 0, -2, -3,
         true, 0, 8, "e996dec5b8a6fb58"},
        {"long single line, centred, a middle page", MixedRtf(60, QStringLiteral("\\qc")), true, 128, 32, false, 0,
         2, 1, true, 57, 123, "3f5216405b9b0580"},
        {"long single line, a middle page", MixedRtf(60), true, 128, 32, false, 0, 0, 0, true, 57, 123,
         "a0d11b9b9cd17018"},
        {"long single line, the last page", MixedRtf(60), true, 128, 32, false, 0, 0, 0, true, -1, 123,
         "c918c469884596c2"},
        {"long single line in italics with underlines, a middle page",
         MixedRtf(60).replace(QStringLiteral("\\fs24"), QStringLiteral("\\fs24\\i\\uldb")), true, 128, 32, false, 0,
         0, 0, true, 41, 123, "f706c3ebb2d37ffb"},
        {"single line with a tab and right-to-left words",
         MixedRtf(3).replace(QStringLiteral("tail"), QStringLiteral("\\tab \\u1513?\\u1500?\\u1493?\\u1501?")),
         true, 100, 32, false, 0, 0, 0, true, 0, 9, "48370f2ee2834fa7"},
        {"multi-line", MixedRtf(6), false, 100, 40, false, 0, 0, 0, false, 0, 13, "8bba019d0fce2505"},
        {"multi-line, colours, centred", MixedRtf(6, QStringLiteral("\\qc")), false, 100, 40, false, 0, 0, 0, true,
         0, 13, "13d26570e7697e38"},
        {"multi-line, stretched", MixedRtf(6), false, 100, 40, false, 0, 4, 0, true, 0, 13, "2b2ec535e41dd038"},
        {"multi-line, continuous", MixedRtf(6), false, 100, 40, true, 0, 0, 0, true, 0, 10, "a916c78a9df05ef8"},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TListRichEditLedColor Runs;
        AddRun(Runs, 3, 30, TSignLedColor::Plain(0x00FF00));
        AddRun(Runs, 40, 300, Pattern(Blue, Green));
        AddRun(Runs, 320, 330, Pattern(White, 0));
        RtfMaker Maker(Case.SingleLine);
        const int Count = Maker.LoadRtf(Case.Rtf, Case.Width, Case.Height, Case.Continuous, Case.HorizontalDraw,
                                        Case.VerticalDraw, Case.RtfLinespacing);
        // Single-line pages drawn a few at a time, from parts of the line.
        const bool Parts = Case.SingleLine && Case.HorizontalDraw == 0 && !Case.Rtf.contains(u"\\tab"_qs);
        if (Parts)
            Maker.Converter().MaxWorkPixels = 3 * Case.Width * Case.Height;
        QList<QImage> Pages;
        const TListRichEditLedColor* Colours = Case.Runs ? &Runs : nullptr;
        if (Case.OnlyPage != 0) {
            const int Index = Case.OnlyPage > 0 ? Case.OnlyPage : Count;
            ASSERT_LE(Index, Count);
            const auto Page = Maker.GetLinePageBitmap(Index, vaCenter, false, Colours, true);
            ASSERT_TRUE(Page);
            Pages.append(Page->Image());
        } else {
            const auto List = Case.SingleLine
                                  ? Maker.GetLinePages(vaCenter, false, Colours, true)
                                  : Maker.GetPages(vaCenter, Case.Continuous, Colours, false, Case.VerticalDraw);
            for (const TLedBitmap* Page : *List) {
                ASSERT_TRUE(Page);
                Pages.append(Page->Image());
            }
        }
        EXPECT_EQ(Count, Case.Pages);
        EXPECT_EQ(PixelDigest(Pages).toStdString(), std::string(Case.Digest));
    }
}

// A rendered page is held once: the pages handed out share their dots with
// the maker's cached pages, and drawing on a handed-out page leaves the
// cache (and so every later copy of the page) as it was.
TEST(RichTextRender, PagesAreKeptOnce)
{
    for (const bool SingleLine : {false, true}) {
        SCOPED_TRACE(SingleLine ? "single line" : "multi-line");
        RtfMaker Maker(SingleLine);
        ASSERT_GT(Maker.LoadRtf(MixedRtf(4), 100, 40, false, 0, 0, 0), 1);
        const auto List = SingleLine ? Maker.GetLinePages(vaCenter, false, nullptr, true)
                                     : Maker.GetPages(vaCenter, false, nullptr, true, 0);
        ASSERT_EQ(List->Count(), Maker.Converter().Pages.Count());
        for (int I = 0; I < List->Count(); ++I)
            EXPECT_EQ(std::as_const(*List->Items(I)).Image().constBits(),
                      std::as_const(*Maker.Converter().Pages[I]).Image.constBits())
                << I;

        const QImage Before = std::as_const(*List->Items(0)).Image().copy();
        List->Items(0)->Image().fill(Qt::white);
        const auto Again = SingleLine ? Maker.GetLinePageBitmap(1, vaCenter, false, nullptr, true)
                                      : Maker.GetPageBitmap(1, vaCenter, false, nullptr, true);
        ASSERT_TRUE(Again);
        EXPECT_EQ(Again->Image(), Before);
    }
}
