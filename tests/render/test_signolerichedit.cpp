/*
 * Exercises TSignOleRichEdit with GoogleTest: loading RTF, plain text and files, selecting and
 * replacing ranges, reading and setting paragraph and character formatting, and turning LED colour
 * marks into runs. Most tests build content with SetRTF, often through PlainRtf, move the
 * selection with Select, then check Text, the selection or the QTextDocument behind Document().
 * Round trips feed RTF() or SelectedRTF() into a second editor and compare the results, so writing
 * and reading must agree. Positions count each paragraph mark as one character, which Text() shows
 * as \r.
 */
#include "render/richtext/signolerichedit.h"

#include "common/colour/ledcolorpicker.h"
#include "render/richtext/rtfformat.h"
#include "render/richtext/rtfreader.h"
#include "render/richtextdump.h"

#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

// An RTF of plain ASCII text in one font; each "|" starts a new paragraph.
QString PlainRtf(const QString& Text, const QString& Font = QStringLiteral("Arial"))
{
    QString Body = Text;
    // Each "|" becomes "\par " with its trailing delimiter space, so the next word is not read as
    // part of the control word; "a|b" gives "a\par b".
    Body.replace(u'|', u"\\par "_qs);
    return QStringLiteral("{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0\\fcharset0 %1;}{\\f1\\fcharset0 Courier New;}}"
                          "\\f0\\fs24 %2}")
        .arg(Font, Body);
}

// Marks the characters Start .. Start + Length - 1 with LED colour Index.
void Mark(TSignOleRichEdit& Edit, int Start, int Length, quint8 Index)
{
    // Strike-out is the marker that GetLedColors looks for; the LED index alone makes no run, as
    // the last case of GetLedColorsBuildsRuns shows.
    Edit.Select(Start, Length);
    QTextCharFormat Strike;
    Strike.setFontStrikeOut(true);
    Edit.SetSelAttributes(Strike);
    Edit.SetSelLedColorIndex(Index);
}

void SetFont(TSignOleRichEdit& Edit, int Start, int Length, const QString& Name)
{
    Edit.Select(Start, Length);
    // Only the font name is set in Format, so SetSelAttributes leaves the selection's other
    // attributes as they are.
    QTextCharFormat Format;
    RtfFormat::SetFontName(Format, Name);
    Edit.SetSelAttributes(Format);
}

QImage Picture(QRgb Color)
{
    // A small solid image, so two pictures built from the same colour hold equal pixels and count
    // as the same picture.
    QImage Image(4, 4, QImage::Format_RGB32);
    Image.fill(Color);
    return Image;
}

} // namespace

TEST(SignOleRichEdit, StartsWithTheBuiltInFormattingAndATypedZero)
{
    TSignOleRichEdit Edit;
    // A new editor holds one typed character rather than the text of StartupRtf, which reads back
    // as "123" in Other below.
    EXPECT_EQ(Edit.Text(), QStringLiteral("0"));
    EXPECT_EQ(Edit.FontColor(), TColor(255));
    EXPECT_EQ(Edit.VertAlignment(), vaTop);
    EXPECT_EQ(Edit.ShowHeight(), 0);
    EXPECT_FALSE(Edit.OnSelectionRealChange);
    Edit.SelectAll();
    const QTextCharFormat Format = Edit.SelAttributes();
    EXPECT_EQ(RtfFormat::FontName(Format), QStringLiteral("宋体"));
    EXPECT_EQ(RtfFormat::FontHalfPoints(Format), 21);
    EXPECT_EQ(Format.foreground().color(), QColor(255, 0, 0));
    // 40 twips of spacing reads as WordSpace 2, which matches 20 twips per unit, as in
    // WordSpaceReadsTheFirstSpacingOfTheSelection.
    EXPECT_EQ(RtfFormat::CharSpacingTwips(Format), 40);
    EXPECT_EQ(Edit.WordSpace(), 2);

    const QString Startup = TSignOleRichEdit::StartupRtf();
    EXPECT_TRUE(Startup.contains(u"\\ansicpg936"_qs));
    EXPECT_TRUE(Startup.contains(u"\\fcharset134 \\'cb\\'ce\\'cc\\'e5;"_qs)) << Startup.toStdString();
    // \expnd is in quarter points and \expndtw in twips, so 8 quarter points and 40 twips both
    // give 2 points of spacing.
    EXPECT_TRUE(Startup.contains(u"\\expnd8\\expndtw40"_qs));
    EXPECT_TRUE(Startup.contains(u"\\fs21"_qs));
    EXPECT_TRUE(Startup.contains(u"\\red255\\green0\\blue0;"_qs));
    TSignOleRichEdit Other;
    Other.SetRTF(Startup);
    EXPECT_EQ(Other.Text(), QStringLiteral("123"));

    // The first assignment replaces the typed character.
    Edit.SetRTF(PlainRtf(QStringLiteral("abc")));
    EXPECT_EQ(Edit.Text(), QStringLiteral("abc"));
}

TEST(SignOleRichEdit, ClearKeepsTheFormattingForNewText)
{
    TSignOleRichEdit Edit;
    Edit.SetRTF(PlainRtf(QStringLiteral("abc"), QStringLiteral("Courier New")));
    Edit.Clear();
    EXPECT_EQ(Edit.TextLength(), 0);
    Edit.SetSelText(QStringLiteral("x\r\ny"));
    EXPECT_EQ(Edit.Text(), QStringLiteral("x\ry"));
    // "x\ry" is three characters, so the caret ends just after the inserted text; the CR LF pair
    // counts as one paragraph mark.
    EXPECT_EQ(Edit.SelStart(), 3);
    Edit.Select(2, 1);
    // Position 2 is "y", typed after Clear, so it carries the Courier New font of the text that
    // was cleared.
    EXPECT_EQ(RtfFormat::FontName(Edit.SelAttributes()), QStringLiteral("Courier New"));
}

TEST(SignOleRichEdit, RtfOfTheWholeContentRoundTrips)
{
    TSignOleRichEdit Edit;
    Edit.SetRTF(QStringLiteral("{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}}"
                               "{\\colortbl ;\\red0\\green255\\blue0;}\\pard\\qc\\sl-300\\slmult0\\f0\\fs32\\cf1"
                               "\\expndtw20 \\'d6\\'d0\\strike\\animtext4 \\'ce\\'c4\\par}"));
    // The dump covers the formatting in the source RTF: centring, exact line spacing, colour,
    // character spacing, strike-out and the LED index, so any of these lost between RTF() and
    // SetRTF changes it.
    const QString Before = RichTextDump::Dump(*Edit.Document());
    TSignOleRichEdit Copy;
    Copy.SetRTF(Edit.RTF());
    EXPECT_EQ(RichTextDump::Dump(*Copy.Document()), Before);
    EXPECT_EQ(Copy.Text(), QStringLiteral("中文"));
}

TEST(SignOleRichEdit, SelectedRtfReplacesTheSelectionAndKeepsIt)
{
    TSignOleRichEdit Edit;
    Edit.SetRTF(PlainRtf(QStringLiteral("hello world|second")));
    EXPECT_EQ(Edit.Text(), QStringLiteral("hello world\rsecond"));
    Edit.Select(6, 5);
    EXPECT_EQ(Edit.SelText(), QStringLiteral("world"));
    // SelectedRTF holds only the five selected characters, as the Piece editor shows.
    const QString Selected = Edit.SelectedRTF();
    TSignOleRichEdit Piece;
    Piece.SetRTF(Selected);
    EXPECT_EQ(Piece.Text(), QStringLiteral("world"));

    Edit.SetSelectedRTF(PlainRtf(QStringLiteral("WORLD, again")));
    EXPECT_EQ(Edit.Text(), QStringLiteral("hello WORLD, again\rsecond"));
    // The selection keeps its old start and length, 6 and 5, although the inserted text is 12
    // characters long.
    EXPECT_EQ(Edit.SelStart(), 6);
    EXPECT_EQ(Edit.SelLength(), 5);

    // A selection past the end is clipped.
    Edit.Select(100, 5);
    // Clipping moves the start to the end of the text and leaves nothing selected, rather than
    // failing.
    EXPECT_EQ(Edit.SelStart(), Edit.TextLength());
    EXPECT_EQ(Edit.SelLength(), 0);
    Edit.Select(3, 1000);
    EXPECT_EQ(Edit.SelLength(), Edit.TextLength() - 3);
}

TEST(SignOleRichEdit, LineSpace)
{
    TSignOleRichEdit Edit;
    Edit.SetRTF(QStringLiteral("{\\rtf1{\\fonttbl{\\f0\\fcharset134 SimSun;}}\\f0\\fs21 one\\par two\\par three}"));
    // Without exact spacing: the font height in pixels (10 pt -> 13) + 4.
    Edit.Select(0, 1);
    // 10 pixels would be \fs20; \fs21 is 10.5 points, which gives the same 13-pixel height here.
    EXPECT_EQ(Edit.LineSpace(), 17);

    // Nothing happens for 0 or an empty selection.
    Edit.SetLineSpace(0);
    Edit.Select(1, 0);
    // A zero-length selection is ignored as well, so the reading below still comes from the first
    // paragraph.
    Edit.SetLineSpace(30);
    EXPECT_EQ(Edit.LineSpace(), 17);

    // Every paragraph the selection touches, and only those.
    Edit.Select(2, 3); // "e" of one, the mark, "t" of two
    Edit.SetLineSpace(20);
    EXPECT_EQ(Edit.LineSpace(), 20);
    const QTextDocument& Document = *Edit.Document();
    // 20 pixels is stored as 300 twips of exact spacing, 15 twips per pixel, and written as a
    // negative \sl so that it is exact rather than at-least.
    EXPECT_EQ(RtfFormat::ExactLineSpacingTwips(Document.findBlockByNumber(0).blockFormat()), 300);
    EXPECT_EQ(RtfFormat::ExactLineSpacingTwips(Document.findBlockByNumber(1).blockFormat()), 300);
    EXPECT_EQ(RtfFormat::ExactLineSpacingTwips(Document.findBlockByNumber(2).blockFormat()), 0);
    EXPECT_TRUE(Edit.RTF().contains(u"\\sl-300\\slmult0"_qs));
    // The last character lies in the third paragraph, which the earlier selection did not touch,
    // so it still reads the font-based 17.
    Edit.Select(Edit.TextLength() - 1, 1);
    EXPECT_EQ(Edit.LineSpace(), 17);

    // Beyond what RTF keeps: clamped, and the same after a round trip.
    Edit.SetLineSpace(100000);
    EXPECT_EQ(Edit.LineSpace(), 2112);
    TSignOleRichEdit Copy;
    Copy.SetRTF(Edit.RTF());
    Copy.Select(Copy.TextLength() - 1, 1);
    // The clamped value is written to RTF and read back unchanged by the copy.
    EXPECT_EQ(Copy.LineSpace(), 2112);
}

TEST(SignOleRichEdit, ParagraphAlignmentAndAttributesOfTheSelection)
{
    TSignOleRichEdit Edit;
    Edit.SetRTF(PlainRtf(QStringLiteral("one|two|three")));
    Edit.Select(1, 5); // into "two"
    // Positions 1 to 5 run from "n" of one across the first paragraph mark into "tw", so both the
    // first and second paragraphs are centred, which the count of \qc below confirms.
    Edit.SetSelParagraphAlignment(Qt::AlignHCenter);
    EXPECT_EQ(Edit.SelParagraphAlignment(), Qt::AlignHCenter);
    // Position 9 is inside "three", the third paragraph, which keeps its left alignment.
    Edit.Select(9, 0);
    EXPECT_EQ(Edit.SelParagraphAlignment(), Qt::AlignLeft);
    EXPECT_EQ(Edit.RTF().count(u"\\qc"_qs), 2);

    // Removing the marker and colouring, as the renderers do.
    Edit.Select(0, 3);
    QTextCharFormat Strike;
    Strike.setFontStrikeOut(true);
    Edit.SetSelAttributes(Strike);
    EXPECT_TRUE(Edit.SelAttributes().fontStrikeOut());
    QTextCharFormat Plain;
    Plain.setFontStrikeOut(false);
    Plain.setForeground(QColor(0, 0, 255));
    // SetSelAttributes merges: false clears the strike-out, the colour is replaced, and the font
    // name, absent from Plain, stays Arial.
    Edit.SetSelAttributes(Plain);
    EXPECT_FALSE(Edit.SelAttributes().fontStrikeOut());
    EXPECT_EQ(Edit.SelAttributes().foreground().color(), QColor(0, 0, 255));
    EXPECT_EQ(RtfFormat::FontName(Edit.SelAttributes()), QStringLiteral("Arial"));
}

TEST(SignOleRichEdit, WordSpaceReadsTheFirstSpacingOfTheSelection)
{
    struct TCase
    {
        const char* Body;
        int Expected;
    };
    const TCase Cases[] = {
        {"plain", 0},
        {"\\expndtw-40 negative", 0},
        {"\\expndtw45 odd", 2},
        {"a\\expndtw60 b\\expndtw20 c", 3},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Body);
        TSignOleRichEdit Edit;
        Edit.SetRTF(QStringLiteral("{\\rtf1{\\fonttbl{\\f0\\fcharset0 Arial;}}\\f0 %1}").arg(QLatin1String(Case.Body)));
        Edit.SelectAll();
        EXPECT_EQ(Edit.WordSpace(), Case.Expected);
    }
}

TEST(SignOleRichEdit, WordSpaceSetsSpacingOfTheSelectionOnly)
{
    TSignOleRichEdit Edit;
    Edit.SetRTF(QStringLiteral("{\\rtf1\\ansicpg936{\\fonttbl{\\f0\\fcharset134 SimSun;}}\\f0 ab\\'d6\\'d0\\'ce\\'c4cd}"));
    // Positions 1 to 4 cover "b", the two characters decoded from the escapes, and "c"; "a" and
    // "d" lie outside.
    Edit.Select(1, 4); // "b中文c"
    Edit.SetWordSpace(3);
    EXPECT_EQ(Edit.Text(), QStringLiteral("ab中文cd"));
    EXPECT_EQ(Edit.SelStart(), 1);
    EXPECT_EQ(Edit.SelLength(), 4);
    EXPECT_EQ(Edit.WordSpace(), 3);
    const QTextDocument& Document = *Edit.Document();
    // WordSpace 3 is stored as 60 twips on each selected character, and the characters on either
    // side keep 0.
    const int Expected[] = {0, 60, 60, 60, 60, 0};
    for (int I = 0; I < 6; ++I) {
        // Each cursor selects one character, so charFormat gives the format of that character
        // alone.
        QTextCursor Cursor(const_cast<QTextDocument*>(&Document));
        Cursor.setPosition(I);
        Cursor.setPosition(I + 1, QTextCursor::KeepAnchor);
        EXPECT_EQ(RtfFormat::CharSpacingTwips(Cursor.charFormat()), Expected[I]) << I;
    }
}

TEST(SignOleRichEdit, AddCharSpacing)
{
    struct TCase
    {
        QString Input;
        QString Expected;
    };
    const TCase Cases[] = {
        {u"{\\rtf1\\ansi\\f0 ab}"_qs, u"{\\rtf1\\ansi\\f0\\expndtw40 ab}"_qs},
        // Before a run of escapes at the top level (a run ends at the next
        // control word or group), not inside tables.
        {u"{\\rtf1{\\fonttbl{\\f0 \\'cb\\'ce;}}\\f0 a\\'d6\\'d0b\\'ce\\b\\'ce}"_qs,
         u"{\\rtf1{\\fonttbl{\\f0 \\'cb\\'ce;}}\\f0\\expndtw40 a\\expndtw40\\'d6\\'d0b\\'ce\\b\\expndtw40\\'ce}"_qs},
        {u"{\\rtf1 text with blanks}"_qs, u"{\\rtf1\\expndtw40 text with blanks}"_qs},
        {u""_qs, u""_qs},
        {u"\\"_qs, u"\\"_qs},
    };
    for (const TCase& Case : Cases)
        EXPECT_EQ(TSignOleRichEdit::AddCharSpacing(Case.Input, 40), Case.Expected) << Case.Input.toStdString();
}

TEST(SignOleRichEdit, LedColorIndexOfTheSelection)
{
    TSignOleRichEdit Edit;
    Edit.SetRTF(PlainRtf(QStringLiteral("abcd")));
    Edit.Select(1, 2);
    Edit.SetSelLedColorIndex(9);
    // Positions 1 and 2 carry index 9; position 0 was never set and reads 0.
    EXPECT_EQ(Edit.GetSelLedColorIndex(), 9);
    Edit.Select(0, 1);
    EXPECT_EQ(Edit.GetSelLedColorIndex(), 0);
    // The index survives RTF.
    TSignOleRichEdit Copy;
    Copy.SetRTF(Edit.RTF());
    Copy.Select(2, 1);
    EXPECT_EQ(Copy.GetSelLedColorIndex(), 9);
    EXPECT_TRUE(Edit.RTF().contains(u"\\animtext9"_qs));
    // Setting 0 removes it again.
    Edit.Select(1, 2);
    Edit.SetSelLedColorIndex(0);
    // No \animtext of any value remains once the only marked range is set to 0.
    EXPECT_FALSE(Edit.RTF().contains(u"\\animtext"_qs));
}

TEST(SignOleRichEdit, GetLedColorsBuildsRuns)
{
    struct TExpectedRun
    {
        int Start;
        int End;
        bool Random;
    };
    struct TCase
    {
        const char* Name;
        std::function<void(TSignOleRichEdit&)> Prepare;
        QList<TExpectedRun> Runs;
    };
    const QList<TCase> Cases = {
        {"two marked characters in one font: one run",
         [](TSignOleRichEdit& E) { Mark(E, 1, 2, 3); },
         {{1, 3, false}}},
        {"second character in another font: two runs",
         [](TSignOleRichEdit& E) {
             Mark(E, 1, 2, 3);
             SetFont(E, 2, 1, QStringLiteral("Courier New"));
         },
         {{1, 2, false}, {2, 3, false}}},
        {"not adjacent: two runs",
         [](TSignOleRichEdit& E) {
             Mark(E, 0, 1, 3);
             Mark(E, 2, 1, 3);
         },
         {{0, 1, false}, {2, 3, false}}},
        {"index 0 is random; random colours are equal",
         [](TSignOleRichEdit& E) { Mark(E, 0, 4, 0); },
         {{0, 4, true}}},
        {"different pictures: two runs",
         [](TSignOleRichEdit& E) {
             Mark(E, 0, 1, 3);
             Mark(E, 1, 1, 4);
         },
         {{0, 1, false}, {1, 2, false}}},
        {"same picture under two indices: one run",
         [](TSignOleRichEdit& E) {
             Mark(E, 0, 1, 3);
             Mark(E, 1, 1, 5);
         },
         {{0, 2, false}}},
        {"no picture for the index: random",
         [](TSignOleRichEdit& E) { Mark(E, 1, 2, 200); },
         {{1, 3, true}}},
        {"an index without the marker is no run",
         [](TSignOleRichEdit& E) {
             E.Select(0, 4);
             E.SetSelLedColorIndex(3);
         },
         {}},
    };
    // Pictures: index 3 and 5 red, 4 green, none for others.
    const TSignOleRichEdit::TPatternBitmapLoader Loader = [](int Index, quint8 ColorMode, quint8 ColorGrayed) {
        // GetLedColors passes its second and third arguments through to the loader unchanged.
        EXPECT_EQ(ColorMode, 2);
        EXPECT_EQ(ColorGrayed, 1);
        if (Index == 3 || Index == 5)
            return Picture(qRgb(255, 0, 0));
        if (Index == 4)
            return Picture(qRgb(0, 255, 0));
        // A null image means no picture, and such a run is reported as random, like index 0.
        return QImage();
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TSignOleRichEdit Edit;
        Edit.SetRTF(PlainRtf(QStringLiteral("abcd")));
        Case.Prepare(Edit);
        TListRichEditLedColor Runs;
        // GetLedColors replaces whatever the list held, so the list must end with exactly the
        // expected runs, not one more.
        Runs.Add(new TRichEditLedColor); // replaced
        Edit.GetLedColors(Runs, 2, 1, Loader);
        ASSERT_EQ(Runs.Count(), Case.Runs.size());
        for (int I = 0; I < Runs.Count(); ++I) {
            const TRichEditLedColor* Run = Runs[I];
            // EndIndex is one past the last character, so marking 2 characters from position 1
            // gives 1 to 3.
            EXPECT_EQ(Run->Info.StartIndex, Case.Runs[I].Start) << I;
            EXPECT_EQ(Run->Info.EndIndex, Case.Runs[I].End) << I;
            EXPECT_EQ(Run->LedColor.IsRandom != 0, Case.Runs[I].Random) << I;
            EXPECT_EQ(Run->LedColor.HasBitmap(), !Case.Runs[I].Random) << I;
            // Color stays 0 whether the run is random or has a picture.
            EXPECT_EQ(Run->LedColor.Color, TColor(0));
        }
    }
}

TEST(SignOleRichEdit, PatternIndicesGiveTheProgramsPatterns)
{
    // Without a loader of its own the editor takes the colour picker's patterns.
    TSignOleRichEdit Edit;
    Edit.SetRTF(PlainRtf(QStringLiteral("abcd")));
    Mark(Edit, 0, 2, 3);
    TListRichEditLedColor Runs;
    // The colour mode and grayed flag given here are the ones passed to LoadPatternBitmap below,
    // so the same bitmap is expected.
    Edit.GetLedColors(Runs, 1, 0);
    ASSERT_EQ(Runs.Count(), 1);
    EXPECT_EQ(Runs[0]->LedColor.IsRandom, 0);
    EXPECT_TRUE(IsSameBitmap(Runs[0]->LedColor.Bitmap, TLedColorPicker::LoadPatternBitmap(3, 1, 0)));
}

TEST(SignOleRichEdit, GetLedColorsRecordsTheFontAndCountsParagraphMarks)
{
    TSignOleRichEdit Edit;
    Edit.SetRTF(QStringLiteral("{\\rtf1{\\fonttbl{\\f0\\fcharset0 Arial;}}\\f0\\fs21\\b\\i\\ul ab\\par cd}"));
    // The mark at position 2 splits the run but is counted, so the second run starts at 3, not at
    // 2.
    Mark(Edit, 1, 3, 0); // "b", the mark, "c"
    TListRichEditLedColor Runs;
    Edit.GetLedColors(Runs, 0, 0);
    ASSERT_EQ(Runs.Count(), 2);
    const TRichEditLedColorInfo& Info = Runs[0]->Info;
    EXPECT_EQ(Info.FontName, QStringLiteral("Arial"));
    // \fs21 is 10.5 points, recorded as the whole number 10.
    EXPECT_EQ(Info.FontSize, 10);
    EXPECT_EQ(Info.Bold, 1);
    EXPECT_EQ(Info.Italic, 1);
    EXPECT_EQ(Info.Underline, 1);
    EXPECT_EQ(Info.StartIndex, 1);
    EXPECT_EQ(Info.EndIndex, 2);
    // The paragraph mark is position 2; "c" is position 3.
    EXPECT_EQ(Runs[1]->Info.StartIndex, 3);
    EXPECT_EQ(Runs[1]->Info.EndIndex, 4);
    // Without an installed loader every pattern index reads as random.
    Mark(Edit, 0, 1, 7);
    // Runs is reused; the call replaces the two earlier runs, so Runs[0] is the run that starts at
    // position 0.
    Edit.GetLedColors(Runs, 0, 0);
    EXPECT_TRUE(Runs[0]->LedColor.IsRandom);
}

TEST(SignOleRichEdit, VerticalCentring)
{
    TSignOleRichEdit Edit;
    Edit.SetRTF(QStringLiteral("{\\rtf1{\\fonttbl{\\f0\\fcharset0 Arial;}}\\f0\\sl-300\\slmult0 a\\par b\\par c}"));
    const QRect Initial = Edit.FormatRect();
    // Before any alignment is applied the format rectangle covers the whole control.
    EXPECT_EQ(Initial, QRect(0, 0, Edit.Width(), Edit.Height()));

    // ShowHeight 0: only stored.
    Edit.SetVertAlignment(vaCenter);
    EXPECT_EQ(Edit.VertAlignment(), vaCenter);
    EXPECT_EQ(Edit.FormatRect(), Initial);

    // Three lines of exactly 20 pixels: H = 40; bottom 100, top 30.
    Edit.SetShowHeight(100);
    // The alignment is set again after each change of ShowHeight so the rectangle is computed with
    // the new height.
    Edit.SetVertAlignment(vaCenter);
    // The expected top, 30, is (100 - 40) / 2, with the bottom at ShowHeight.
    EXPECT_EQ(Edit.FormatRect().top(), 30);
    EXPECT_EQ(Edit.FormatRect().top() + Edit.FormatRect().height(), 100);
    // H = 40 in pages of 30: bottom 60, top 10.
    Edit.SetShowHeight(30);
    Edit.SetVertAlignment(vaCenter);
    // 40 rounds up to two pages, 60; the top, 10, is (60 - 40) / 2.
    EXPECT_EQ(Edit.FormatRect().top(), 10);
    EXPECT_EQ(Edit.FormatRect().top() + Edit.FormatRect().height(), 60);
    // Other values leave the rectangle as it was.
    Edit.SetVertAlignment(vaBottom);
    EXPECT_EQ(Edit.FormatRect().top(), 10);
}

TEST(SignOleRichEdit, LoadsRtfAndTextFiles)
{
    QTemporaryDir Dir;
    ASSERT_TRUE(Dir.isValid());
    const QString RtfFile = Dir.filePath(QStringLiteral("a.rtf"));
    QFile File(RtfFile);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    // The text mixes raw bytes with escaped ones, and under code page 936 both are expected to
    // decode into the two characters checked below.
    File.write("{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0\\fcharset134 SimSun;}}\\f0 \xd6\xd0\\'ce\\'c4}");
    File.close();
    TSignOleRichEdit Edit;
    Edit.LoadFromFile(RtfFile);
    EXPECT_EQ(Edit.Text(), QStringLiteral("中文"));

    const QString TextFile = Dir.filePath(QStringLiteral("a.txt"));
    QFile Text(TextFile);
    ASSERT_TRUE(Text.open(QIODevice::WriteOnly));
    Text.write("line 1\r\nline 2");
    Text.close();
    Edit.LoadFromFile(TextFile);
    // A CR LF pair in a text file becomes one paragraph mark.
    EXPECT_EQ(Edit.Text(), QStringLiteral("line 1\rline 2"));

    EXPECT_THROW(Edit.LoadFromFile(Dir.filePath(QStringLiteral("missing.rtf"))), ERtfError);
    // A failed load throws ERtfError and leaves the previous content as it was.
    EXPECT_EQ(Edit.Text(), QStringLiteral("line 1\rline 2"));
}
