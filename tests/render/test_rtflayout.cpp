/*
 * Tests for laying rich text out as LED pages: twip and pixel conversion, placement of a page
 * inside its format range, and page breaking by the multi-line and single-line makers. Each test
 * loads RTF through an RtfMaker (some also through a SafeRtfMaker or an office handler) and then
 * checks the pages the converter built: their character ranges, heights, widths and gaps, plus the
 * counts LoadRtf returns. Width checks rely on the test font giving 10-dot characters, and
 * ExpectTestFont confirms that first. Line heights are fixed by exact RTF line spacing so that
 * page breaks fall on known rows.
 */
#include "render/richtext/richtextboxconverter.h"

#include "common/core/ledexception.h"
#include "render/office/officehandler.h"
#include "render/richtextpages.h"
#include "render/richtext/rtfmaker.h"
#include "render/richtext/safertfmaker.h"

#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace RichTextPages;

namespace {

// Lines of exactly 20 and 26 dots.
const QString Lines20 = QStringLiteral("\\sl-300\\slmult0");
// At 96 dpi a dot is 15 twips, so an exact spacing of 300 twips makes lines of 20 dots and 390
// twips makes lines of 26.
const QString Lines26 = QStringLiteral("\\sl-390\\slmult0");

// The test font must give 10-dot characters, or every width below is off.
void ExpectTestFont()
{
    RtfMaker Maker(true);
    // A 1000-dot page keeps all 7 letters on one unwrapped line, so TextWidth is exactly 7
    // character widths.
    Maker.LoadRtf(Rtf(Letters(7)), 1000, 32, false, 0, 0, 0);
    ASSERT_EQ(Maker.Converter().TextWidth, 7 * CharWidth) << "DejaVu Sans Mono at 16 pixels is not 10 dots wide";
}

} // namespace

TEST(RichTextLayout, TwipConversionsTruncate)
{
    struct TCase
    {
        int Pixels;
        float Dpi;
        int Twips;
    };
    // At 96 dpi one pixel is 1440 / 96 = 15 twips, and at 120 dpi it is 12, so each pair converts
    // exactly in both directions, negatives included.
    const TCase Cases[] = {{100, 96, 1500}, {1, 96, 15}, {100, 120, 1200}, {1, 120, 12}, {-1, 96, -15}};
    for (const TCase& Case : Cases) {
        EXPECT_EQ(TRichTextBoxConverter::PixelsToTwips(Case.Pixels, Case.Dpi), Case.Twips) << Case.Pixels;
        EXPECT_EQ(TRichTextBoxConverter::TwipsToPixels(Case.Twips, Case.Dpi), Case.Pixels) << Case.Twips;
    }
    // Back from twips that are not whole pixels: toward zero.
    EXPECT_EQ(TRichTextBoxConverter::TwipsToPixels(29, 96), 1);
    // Dividing -29 by 15 gives -1.93, which truncates toward zero to -1 rather than rounding down
    // to -2.
    EXPECT_EQ(TRichTextBoxConverter::TwipsToPixels(-29, 96), -1);
    EXPECT_EQ(TRichTextBoxConverter::TwipsToPixels(13, 120), 1);
    // At 100 dpi, 7 pixels are 7 * 1440 / 100 = 100.8 twips, truncated to 100.
    EXPECT_EQ(TRichTextBoxConverter::PixelsToTwips(7, 100), 100);
    // Going back, 100 * 100 / 1440 = 6.94 pixels truncates to 6, so the round trip loses a pixel.
    EXPECT_EQ(TRichTextBoxConverter::TwipsToPixels(100, 100), 6);
}

TEST(RichTextLayout, FormatRangePlacesThePageByItsAlignment)
{
    TRichTextBoxConverter Converter;
    // Two pages of 30 and 40 dots; with UseMaxHeight set, the short page is placed as if it were
    // as tall as the tallest page.
    auto* Short = new TRtfPageInfo;
    Short->Height = 30;
    auto* Tall = new TRtfPageInfo;
    Tall->Height = 40;
    Converter.Pages.Add(Short);
    Converter.Pages.Add(Tall);

    struct TCase
    {
        TVertAlignment Alignment;
        bool UseMaxHeight;
        int TopPixels;
    };
    // In a 50-dot page a 30-dot page centres at (50 - 30) / 2 = 10 and sits at the bottom at 20;
    // measured by the 40-dot maximum it is 5 and 10 instead.
    const TCase Cases[] = {{vaTop, false, 0},   {vaCenter, false, 10}, {vaBottom, false, 20},
                           {vaCenter, true, 5}, {vaBottom, true, 10}};
    for (const TCase& Case : Cases) {
        Short->VertAlignment = Case.Alignment;
        Short->UseMaxHeight = Case.UseMaxHeight;
        // Width 100 and height 50 at 96 dpi give Right 1500 and Bottom 750 twips, while positions
        // 3 and 9 pass through unchanged as the character range.
        const auto Range = Converter.BuildFormatRange(100, 50, 96, 3, 9, Short);
        EXPECT_EQ(Range.Top, Case.TopPixels * 15) << Case.Alignment << " " << Case.UseMaxHeight;
        EXPECT_EQ(Range.Right, 1500);
        EXPECT_EQ(Range.Bottom, 750);
        EXPECT_EQ(Range.StartPos, 3);
        EXPECT_EQ(Range.EndPos, 9);
    }
    // With no page there is nothing to align, so the top stays 0.
    EXPECT_EQ(Converter.BuildFormatRange(100, 50, 96, 0, -1, nullptr).Top, 0);

    // Alignment 3 lies outside the enumerators the converter handles, so it must throw
    // ELedException with exactly this message.
    Short->VertAlignment = TVertAlignment(3);
    try {
        Converter.BuildFormatRange(100, 50, 96, 0, -1, Short);
        FAIL() << "no exception";
    } catch (const ELedException& Error) {
        EXPECT_EQ(Error.Message(), QStringLiteral("TextVerticalAlignment不存在的值。"));
    }
}

TEST(RichTextLayout, MultiLinePagesTakeTheLinesThatFit)
{
    // Three lines of 20 dots in pages 100 x 50: two lines, then one.
    RtfMaker Maker(false);
    // Each line is 20 dots, so two lines (40) fit in 50 and a third would make 60; the text A, B,
    // C with their paragraph marks splits at position 4.
    EXPECT_EQ(Maker.LoadRtf(Rtf(QStringLiteral("A|B|C"), Lines20), 100, 50, false, 0, 0, 0), 2);
    const auto& Pages = Maker.Converter().Pages;
    ASSERT_EQ(Pages.Count(), 2);
    EXPECT_EQ(Pages[0]->StartPos, 0);
    EXPECT_EQ(Pages[0]->EndPos, 4);
    EXPECT_EQ(Pages[0]->Height, 40);
    EXPECT_EQ(Pages[0]->Width, 100);
    EXPECT_EQ(Pages[1]->StartPos, 4);
    EXPECT_EQ(Pages[1]->EndPos, 6); // the final paragraph mark is taken too
    EXPECT_EQ(Pages[1]->Height, 20);
    EXPECT_FALSE(Pages[0]->UseMaxHeight);
    // For a multi-line layout LastPageHeight reports the page height, not the height of the
    // content on the last page.
    EXPECT_EQ(Maker.LastPageHeight(), 50);

    // A wrapped paragraph: 25 characters at 100 dots are lines of 10, 10, 5.
    EXPECT_EQ(Maker.LoadRtf(Rtf(Letters(25), Lines20), 100, 50, false, 0, 0, 0), 2);
    // The first two wrapped lines hold 10 letters each, so the second page starts at position 20
    // and runs to 26, which is 25 letters plus the final paragraph mark.
    EXPECT_EQ(Pages[0]->EndPos, 20);
    EXPECT_EQ(Pages[1]->StartPos, 20);
    EXPECT_EQ(Pages[1]->EndPos, 26);

    // A line taller than the page still makes a page of its own.
    EXPECT_EQ(Maker.LoadRtf(Rtf(QStringLiteral("A|B"), Lines26), 100, 20, false, 0, 0, 0), 2);
    // A 26-dot line does not fit a 20-dot page but still gets a page of its own, and that page
    // keeps its full height of 26.
    EXPECT_EQ(Pages[0]->Height, 26);
}

TEST(RichTextLayout, ContinuousMultiLineStripIsCutIntoPageHighSlices)
{
    struct TCase
    {
        const char* Name;
        QString ParagraphFormat;
        int Pages;
        int LastHeight;
    };
    // Five 26-dot lines make a 130-dot strip: pages of 50 give 3 slices, and the last holds 130 -
    // 100 = 30 rows. Five 20-dot lines fill exactly 100, so the last slice is a full 50.
    const TCase Cases[] = {
        {"130 high in pages of 50", Lines26, 3, 30},
        {"exactly 100 high", Lines20, 2, 50},
    };
    for (const TCase& Case : Cases) {
        RtfMaker Maker(false);
        const int Count = Maker.LoadRtf(Rtf(QStringLiteral("A|B|C|D|E"), Case.ParagraphFormat), 100, 50, true, 0, 0, 0);
        EXPECT_EQ(Count, Case.Pages) << Case.Name;
        EXPECT_EQ(Maker.LastPageHeight(), Case.LastHeight) << Case.Name;
        const auto& Pages = Maker.Converter().Pages;
        ASSERT_EQ(Pages.Count(), Case.Pages) << Case.Name;
        EXPECT_EQ(Pages.Last()->Height, Case.LastHeight) << Case.Name;
        for (const TRtfPageInfo* Page : Pages) {
            // Every slice of a continuous strip covers the whole text, 0 to 9 (five letters and
            // four paragraph marks), because pages are cut by rows, not by characters.
            EXPECT_EQ(Page->StartPos, 0);
            EXPECT_EQ(Page->EndPos, 9);
            EXPECT_EQ(Page->Width, 100);
        }
    }
    // A single line and no text.
    RtfMaker Maker(false);
    EXPECT_EQ(Maker.LoadRtf(Rtf(QStringLiteral("A"), Lines26), 100, 50, true, 0, 0, 0), 1);
    EXPECT_EQ(Maker.LastPageHeight(), 26);
    // An empty document gives no continuous page at all.
    EXPECT_EQ(Maker.LoadRtf(Rtf(QString()), 100, 50, true, 0, 0, 0), 0);
}

TEST(RichTextLayout, SingleLinePagesFollowTheWidthAndTheStretch)
{
    ExpectTestFont();
    struct TCase
    {
        int Characters;
        bool Continuous;
        int HorizontalDraw;
        int Pages;
        int LinePageCount;
        int LastPageGap;
        int LastPageWidth;
    };
    // Characters are 10 dots each, so 25 of them make 250 dots. A continuous strip leaves the
    // unfilled part of its last page as LastPageGap, for example 250 in pages of 100 leaves 50.
    const TCase Cases[] = {
        // 250 dots in pages of 100.
        {25, false, 0, 3, 3, 0, 100},
        {25, false, 30, 4, 3, 0, 100},  // 310 dots: a fourth page
        {25, false, -30, 2, 3, 0, 100}, // 190 dots: two pages
        // One continuous strip: the last page keeps the blank width.
        {25, true, 0, 3, 3, 50, 50},
        {30, true, 0, 3, 3, 0, 100},
        {25, true, 30, 4, 4, 90, 10},
        // Exactly one line: the smallest whole number of pages.
        {20, false, 0, 2, 2, 0, 100},
        {3, false, 0, 1, 1, 0, 100},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(testing::Message() << Case.Characters << " characters, continuous " << Case.Continuous
                                        << ", stretch " << Case.HorizontalDraw);
        // The SafeRtfMaker gets the same input, and its line width and office page height must
        // match the plain maker's gap and last-page height.
        SafeRtfMaker Safe(true);
        RtfMaker Maker(true);
        const int Count = Maker.LoadRtf(Rtf(Letters(Case.Characters)), 100, 32, Case.Continuous, Case.HorizontalDraw,
                                        0, 0);
        EXPECT_EQ(Count, Case.Pages);
        EXPECT_EQ(Maker.GetPageCount(), Case.Pages);
        EXPECT_EQ(Maker.Converter().TextWidth, Case.Characters * CharWidth);
        EXPECT_EQ(Maker.Converter().LinePageCount, Case.LinePageCount);
        EXPECT_EQ(Maker.LastPageGap(), Case.LastPageGap);
        // Single-line pages report no last-page height, and every one of them is aligned by the
        // maximum height.
        EXPECT_EQ(Maker.LastPageHeight(), 0);
        ASSERT_EQ(Maker.Converter().Pages.Count(), Case.Pages);
        EXPECT_EQ(Maker.Converter().Pages.Last()->Width, Case.LastPageWidth);
        for (const TRtfPageInfo* Page : Maker.Converter().Pages)
            EXPECT_TRUE(Page->UseMaxHeight);

        EXPECT_EQ(Safe.LoadRtf(Rtf(Letters(Case.Characters)), 100, 32, Case.Continuous, Case.HorizontalDraw, 0, 0),
                  Case.Pages);
        EXPECT_EQ(Safe.GetLineWidth(), Case.LastPageGap);
        EXPECT_EQ(Safe.GetOfficePageHeight(), 0);
    }
}

TEST(RichTextLayout, SingleLineWithParagraphBreaksEnds)
{
    ExpectTestFont();
    // Breaks inside the text are laid as blanks: 4 + 1 + 4 + 1 + 4 characters.
    RtfMaker Maker(true);
    // The breaks become blanks, giving 4 + 1 + 4 + 1 + 4 = 14 characters or 140 dots, which needs
    // ceil(140 / 40) = 4 pages of 40.
    EXPECT_EQ(Maker.LoadRtf(Rtf(QStringLiteral("AAAA|BBBB\\line CCCC")), 40, 32, false, 0, 0, 0), 4);
    EXPECT_EQ(Maker.Converter().TextWidth, 14 * CharWidth);
    // Only breaks: nothing but blanks after the trailing ones are removed.
    EXPECT_EQ(Maker.LoadRtf(Rtf(QStringLiteral("|||")), 40, 32, false, 0, 0, 0), 1);
    // Three breaks alone become trailing blanks and are removed, which still leaves one empty
    // page; 95 + 1 + 100 = 196 characters at 10 dots then need 196 pages of 10.
    EXPECT_TRUE(Maker.IsEmpty());
    // A break in a text far wider than the page.
    EXPECT_EQ(Maker.LoadRtf(Rtf(Letters(95) + QStringLiteral("|") + Letters(100)), 10, 32, false, 0, 0, 0), 196);
}

TEST(RichTextLayout, TrailingLineBreaksAreRemovedBeforeTheLayout)
{
    for (const bool SingleLine : {true, false}) {
        RtfMaker Plain(SingleLine);
        RtfMaker Broken(SingleLine);
        // The page count from the plain text is the reference: two trailing breaks must change
        // neither the count, the text, the measured width nor the first page's dots.
        const int Expected = Plain.LoadRtf(Rtf(Letters(25)), 100, 40, false, 0, 0, 0);
        EXPECT_EQ(Broken.LoadRtf(Rtf(Letters(25) + QStringLiteral("||")), 100, 40, false, 0, 0, 0), Expected);
        EXPECT_EQ(Broken.Edit().Text(), Letters(25));
        EXPECT_EQ(Broken.Converter().TextWidth, Plain.Converter().TextWidth);
        const auto Page = [&](RtfMaker& Maker) {
            return SingleLine ? Maker.GetLinePageBitmap(1, vaTop, false, nullptr, false)
                              : Maker.GetPageBitmap(1, vaTop, false, nullptr, false);
        };
        const auto A = Page(Plain);
        const auto B = Page(Broken);
        ASSERT_TRUE(A && B);
        // Comparing images shows that the removed breaks leave no trace in the rendering either.
        EXPECT_EQ(A->Image(), B->Image()) << SingleLine;
    }
}

TEST(RichTextLayout, EmptyTextAndNonPositiveSizes)
{
    RtfMaker Line(true);
    EXPECT_EQ(Line.LoadRtf(Rtf(QString()), 100, 32, false, 0, 0, 0), 1);
    const auto& Pages = Line.Converter().Pages;
    ASSERT_EQ(Pages.Count(), 1);
    EXPECT_EQ(Pages[0]->StartPos, 0);
    EXPECT_EQ(Pages[0]->EndPos, 0);
    EXPECT_TRUE(Line.IsEmpty());

    // A page size of 0 leaves one empty page of a single-line maker, not the
    // pages of the layout before.
    EXPECT_EQ(Line.LoadRtf(Rtf(Letters(25)), 100, 32, false, 0, 0, 0), 3);
    // A zero width lays out a single empty page for a single-line maker, discarding the three
    // pages of the layout before.
    EXPECT_EQ(Line.Layout(0, 32, false), 1);
    EXPECT_EQ(Pages.Count(), 1);
    EXPECT_EQ(Pages[0]->EndPos, 0);

    RtfMaker Multi(false);
    // A multi-line maker returns 0 pages for a zero height, a negative width or empty text, and
    // then has no page 1 to draw.
    EXPECT_EQ(Multi.LoadRtf(Rtf(QStringLiteral("A|B")), 100, 0, false, 0, 0, 0), 0);
    EXPECT_EQ(Multi.LoadRtf(Rtf(QStringLiteral("A|B")), -5, 50, false, 0, 0, 0), 0);
    EXPECT_EQ(Multi.LoadRtf(Rtf(QString()), 100, 50, false, 0, 0, 0), 0);
    EXPECT_TRUE(Multi.IsEmpty());
    EXPECT_EQ(Multi.GetPageBitmap(1, vaTop, false, nullptr, false), nullptr);

    RtfMaker Blanks(true);
    // Spaces and a tab alone count as empty, while one visible letter between blanks does not.
    Blanks.LoadRtf(Rtf(QStringLiteral("  \\tab  ")), 100, 32, false, 0, 0, 0);
    EXPECT_TRUE(Blanks.IsEmpty());
    Blanks.LoadRtf(Rtf(QStringLiteral(" x ")), 100, 32, false, 0, 0, 0);
    EXPECT_FALSE(Blanks.IsEmpty());
}

TEST(RichTextLayout, PageListsAndIndexLimits)
{
    RtfMaker Maker(false);
    // Five 20-dot lines, two to a 40-dot page, need 3 pages.
    ASSERT_EQ(Maker.LoadRtf(Rtf(QStringLiteral("A|B|C|D|E"), Lines20), 64, 40, false, 0, 0, 0), 3);
    // Page indexes start at 1, so both 0 and one past the last page give no bitmap.
    EXPECT_EQ(Maker.GetPageBitmap(0, vaTop, false, nullptr, false), nullptr);
    EXPECT_EQ(Maker.GetPageBitmap(4, vaTop, false, nullptr, false), nullptr);
    const auto Page = Maker.GetPageBitmap(3, vaTop, false, nullptr, false);
    ASSERT_TRUE(Page);
    EXPECT_EQ(Page->GetSize(), QSize(64, 40));
    EXPECT_EQ(Page->GetPixelFormat(), TLedBitmap::pf24bppRGB);
    const auto List = Maker.GetPages(vaTop, false, nullptr, false, 0);
    ASSERT_EQ(List->Count(), 3);
    for (const TLedBitmap* Bitmap : *List)
        EXPECT_TRUE(Bitmap);
}

TEST(RichTextLayout, LoadFileReloadsOnlyAChangedFile)
{
    QTemporaryDir Dir;
    const QString Name = Dir.filePath(QStringLiteral("item.rtf"));
    QFile File(Name);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.write(Rtf(QStringLiteral("A|B|C"), Lines20).toLatin1());
    File.close();

    RtfMaker Maker(false);
    // A file-cached load of A, B and C makes 2 pages and records the file name.
    EXPECT_EQ(Maker.LoadFile(Name, 100, 50, false), 2);
    EXPECT_EQ(Maker.CachedFileName(), Name);
    // The same unchanged file is not loaded again: the content stays.
    Maker.Edit().SetRTF(Rtf(QStringLiteral("Z"), Lines20));
    // The file is unchanged, so the maker skips reading it and lays out the edited "Z" instead,
    // which takes one page.
    EXPECT_EQ(Maker.LoadFile(Name, 100, 50, false), 1);
    EXPECT_EQ(Maker.Edit().Text(), QStringLiteral("Z"));
    // After LoadRtf the file is loaded again.
    Maker.LoadRtf(Rtf(QStringLiteral("Q"), Lines20), 100, 50, false, 0, 0, 0);
    EXPECT_TRUE(Maker.CachedFileName().isEmpty());
    // LoadRtf cleared the cached name, so the same file is read again; paragraph breaks come back
    // as carriage returns in Text.
    EXPECT_EQ(Maker.LoadFile(Name, 100, 50, false), 2);
    EXPECT_EQ(Maker.Edit().Text(), QStringLiteral("A\rB\rC"));
    // A missing file leaves an empty document and is no error.
    EXPECT_EQ(Maker.LoadFile(Dir.filePath(QStringLiteral("missing.rtf")), 100, 50, false), 0);
}

TEST(RichTextLayout, OfficeItemsGoThroughTheirHandler)
{
    QTemporaryDir Dir;
    const QString Name = Dir.filePath(QStringLiteral("item.rtf"));
    QFile File(Name);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.write(Rtf(Letters(25)).toLatin1());
    File.close();

    // A single-line maker loads the file into its document, handler or not.
    TOfficeHandler Handler;
    RtfMaker Line(true);
    // The single-line maker lays out the 25 letters itself (3 pages of 100) and never passes the
    // file to the handler, whose file name stays empty.
    EXPECT_EQ(Line.LoadFile(Name, 100, 32, false, -1, &Handler), 3);
    EXPECT_EQ(Line.Edit().Text(), Letters(25));
    EXPECT_EQ(Handler.GetFileName(), QString());

    // A multi-line maker takes the handler's pages: none for a missing document.
    RtfMaker Item(false);
    const QString Missing = Dir.filePath(QStringLiteral("missing.docx"));
    EXPECT_EQ(Item.LoadFile(Missing, 100, 50, false, -1, &Handler), 0);
    EXPECT_EQ(Handler.GetFileName(), Missing);
    EXPECT_EQ(Handler.GetPageWidth(), 100);
    EXPECT_EQ(Handler.GetPageHeight(), 50);
    EXPECT_EQ(Item.LastPageHeight(), 50);
    // The multi-line maker handed the file and page size to the handler, got no pages back for the
    // missing document, and so has no page 1.
    EXPECT_EQ(Item.GetPageBitmap(1, vaTop, false, nullptr, false), nullptr);
    // RTF text afterwards is laid out as RTF, not through the handler.
    EXPECT_EQ(Item.LoadRtf(Rtf(QStringLiteral("A|B|C"), Lines20), 100, 50, false, 0, 0, 0), 2);
}
