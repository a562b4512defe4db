/*
 * Tests the RTF reader and writer with GoogleTest, comparing documents through the text dump from
 * RichTextDump. Small specs for runs and paragraphs are built into a QTextDocument, written to
 * RTF, read back and dumped again. The round trip must give the same dump and, when written a
 * second time, the same bytes. Other tests feed the reader hand-written RTF, malformed and random
 * input, plain text and oversized input. They check the dump, the plain text, the reported code
 * page or the error thrown. The last two tests run an external office converter and are skipped
 * when it is not installed.
 */
#include "render/richtext/rtfcodepages.h"
#include "render/richtext/rtfformat.h"
#include "render/richtext/rtfreader.h"
#include "render/richtext/rtfwriter.h"
#include "render/richtextdump.h"
#include "support/officedocuments.h"
#include "support/officefixtures.h"
#include "support/testfiles.h"

#include <QRandomGenerator>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

// One run of text with its character format. The defaults give every run the same font: charset
// 134 (code page 936, as CodePagesOfCharsets checks) at 21 half-points, that is 10.5 pt.
struct TRunSpec
{
    QString Text;
    QString Font = QStringLiteral("宋体");
    int Charset = 134;
    // Size in half-points: 21 is 10.5 pt, 72 is 36 pt.
    int HalfPoints = 21;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool Strike = false;
    bool DoubleUnderline = false;
    QColor Color;      // invalid: automatic
    QColor Background; // invalid: none
    // Extra character spacing in twips; negative values narrow the run.
    int Spacing = 0;
    // LED colour index. MakeFormat narrows it to quint8, so only 0 to 255 survive; the reader
    // tests show it travelling as \animtext.
    int Led = 0;
    QTextCharFormat::VerticalAlignment Script = QTextCharFormat::AlignNormal;
};

// One paragraph: its runs and block format. The cases fill it by position, so the field order
// matters: Runs, Alignment, LineSpacing, Multiple, Before, After, FirstIndent, LeftIndent. For
// example {{Bullet, ...}, Qt::AlignLeft, 0, false, 0, 0, -360, 720} gives a first indent of -360
// and a left indent of 720.
struct TParaSpec
{
    QList<TRunSpec> Runs;
    Qt::Alignment Alignment = Qt::AlignLeft;
    // Follows the RTF \sl convention. Negative means exactly that height, positive means at least.
    // With Multiple set, the value is in 240ths of a line, so 360 means 1.5 lines.
    int LineSpacing = 0;
    bool Multiple = false;
    int Before = 0, After = 0, FirstIndent = 0, LeftIndent = 0; // twips
};

// Turns a spec into a character format. Font name, charset, size, spacing and LED index are set on
// every run, even at zero. Colour, background, double underline and script are set only when they
// differ from the default, so a default run carries none of them and its dump stays plain.
QTextCharFormat MakeFormat(const TRunSpec& R)
{
    QTextCharFormat F;
    RtfFormat::SetFontName(F, R.Font);
    RtfFormat::SetFontCharset(F, R.Charset);
    RtfFormat::SetFontHalfPoints(F, R.HalfPoints);
    // Weight is always set, Normal included, so bold and plain runs differ by a value rather than
    // by a missing property.
    F.setFontWeight(R.Bold ? QFont::Bold : QFont::Normal);
    F.setFontItalic(R.Italic);
    F.setFontUnderline(R.Underline);
    F.setFontStrikeOut(R.Strike);
    if (R.DoubleUnderline)
        RtfFormat::SetDoubleUnderline(F, true);
    if (R.Color.isValid())
        F.setForeground(R.Color);
    if (R.Background.isValid())
        F.setBackground(R.Background);
    RtfFormat::SetCharSpacingTwips(F, R.Spacing);
    // quint8 wraps anything above 255; the cases stay within 0..255.
    RtfFormat::SetLedColorIndex(F, quint8(R.Led));
    if (R.Script != QTextCharFormat::AlignNormal)
        F.setVerticalAlignment(R.Script);
    return F;
}

// Replaces the document's content with the given paragraphs. Clear leaves one empty block, so the
// first paragraph formats that block in place and each later one inserts a new block. Otherwise an
// extra empty paragraph would lead the document.
void Build(QTextDocument& Document, const QList<TParaSpec>& Paragraphs)
{
    Document.clear();
    QTextCursor Cursor(&Document);
    for (int I = 0; I < Paragraphs.size(); ++I) {
        const TParaSpec& P = Paragraphs[I];
        QTextBlockFormat B;
        B.setAlignment(P.Alignment);
        RtfFormat::SetLineSpacing(B, P.LineSpacing, P.Multiple);
        using TDistance = RtfFormat::TParagraphDistance;
        RtfFormat::SetParagraphTwips(B, TDistance::SpaceBefore, P.Before);
        RtfFormat::SetParagraphTwips(B, TDistance::SpaceAfter, P.After);
        RtfFormat::SetParagraphTwips(B, TDistance::FirstIndent, P.FirstIndent);
        RtfFormat::SetParagraphTwips(B, TDistance::LeftIndent, P.LeftIndent);
        // The paragraph mark takes the format of the paragraph's last run. An empty paragraph
        // takes the default run's format, so empty paragraphs still name the default font and
        // size.
        const QTextCharFormat Mark = P.Runs.isEmpty() ? MakeFormat(TRunSpec{}) : MakeFormat(P.Runs.back());
        if (I == 0) {
            Cursor.setBlockFormat(B);
            Cursor.setBlockCharFormat(Mark);
        } else {
            Cursor.insertBlock(B, Mark);
        }
        // Each run is inserted with its own format at the cursor. The cursor ends after the last
        // run, where the next paragraph's block is inserted.
        for (const TRunSpec& R : P.Runs)
            Cursor.insertText(R.Text, MakeFormat(R));
    }
}

// A run of default format holding Text.
TRunSpec TextRun(const QString& Text)
{
    TRunSpec R;
    R.Text = Text;
    return R;
}

// Text in a font of the given charset.
TRunSpec FontRun(const QString& Text, const QString& Font, int Charset)
{
    TRunSpec R = TextRun(Text);
    R.Font = Font;
    R.Charset = Charset;
    return R;
}

// Reads RTF bytes into a fresh document and returns its dump, so nothing from an earlier read
// leaks into the result.
QString ReadDump(const QByteArray& Rtf)
{
    QTextDocument Document;
    TRtfReader::ReadDocument(Rtf, Document);
    return RichTextDump::Dump(Document);
}

// Same as the byte overload, but reads the RTF from a QString.
QString ReadDump(const QString& Rtf)
{
    QTextDocument Document;
    TRtfReader::ReadDocument(Rtf, Document);
    return RichTextDump::Dump(Document);
}

// A named document for the round-trip test. Name is passed to SCOPED_TRACE so a failure says which
// case broke.
struct TRoundTripCase
{
    const char* Name;
    QList<TParaSpec> Paragraphs;
};

// Builds the round-trip documents. Each case stresses one area: charsets, Unicode escapes,
// character styles, colours, spacing, LED indices, paragraph formats, script, breaks and escapes,
// backgrounds, symbol fonts and the empty document.
QList<TRoundTripCase> RoundTripCases()
{
    QList<TRoundTripCase> Cases;
    // The three brace levels are the list of paragraphs, one TParaSpec, and its Runs list.
    Cases.append({"chinese 936", {{{TextRun(QStringLiteral("欢迎光临，中文文本。"))}}}});
    {
        // Five runs in fonts of five charsets in one paragraph. Each run's bytes must use its own
        // font's code page, not the document's.
        TRunSpec Latin = TextRun(QStringLiteral("Café déjà vu"));
        Latin.Font = QStringLiteral("Arial");
        Latin.Charset = 0;
        TRunSpec Cyrillic = TextRun(QStringLiteral("Привет"));
        Cyrillic.Font = QStringLiteral("Arial");
        Cyrillic.Charset = 204;
        TRunSpec Japanese = TextRun(QStringLiteral("日本語です"));
        Japanese.Font = QStringLiteral("MS Gothic");
        Japanese.Charset = 128;
        TRunSpec Big5 = TextRun(QStringLiteral("繁體中文"));
        Big5.Font = QStringLiteral("新細明體");
        Big5.Charset = 136;
        TRunSpec Korean = TextRun(QStringLiteral("한국어"));
        Korean.Font = QStringLiteral("Gulim");
        Korean.Charset = 129;
        Cases.append({"charsets", {{{Latin, Cyrillic, Japanese, Big5, Korean}}}});
    }
    {
        // Characters the font's code page cannot hold go out as \uN.
        TRunSpec Outside = TextRun(QStringLiteral("ŵ ب 😀 Ελ"));
        // CJK text in a charset-0 font. EncodeChar gives nothing for it in code page 1252, as
        // CodePagesOfCharsets shows, so the text goes out escaped.
        TRunSpec InAnsi = TextRun(QStringLiteral("中文 in an ANSI font"));
        InAnsi.Font = QStringLiteral("Arial");
        InAnsi.Charset = 0;
        Cases.append({"unicode escapes", {{{Outside, InAnsi}}}});
    }
    {
        TRunSpec Bold = TextRun(QStringLiteral("bold"));
        Bold.Bold = true;
        TRunSpec Italic = TextRun(QStringLiteral("italic"));
        Italic.Italic = true;
        TRunSpec Underline = TextRun(QStringLiteral("under"));
        Underline.Underline = true;
        TRunSpec Strike = TextRun(QStringLiteral("strike"));
        Strike.Strike = true;
        TRunSpec All = TextRun(QStringLiteral("全部"));
        All.Bold = All.Italic = All.Underline = All.Strike = true;
        // 72 half-points (36 pt) and 9 half-points (4.5 pt) test both ends of the size range.
        TRunSpec Big = TextRun(QStringLiteral("大"));
        Big.HalfPoints = 72;
        TRunSpec Small = TextRun(QStringLiteral("小"));
        Small.HalfPoints = 9;
        Cases.append({"character styles and sizes", {{{Bold, Italic, Underline, Strike, All, Big, Small}}}});
    }
    {
        // Red appears twice, with an automatic run between. The colour has to be set again after
        // it was cleared.
        TRunSpec Red = TextRun(QStringLiteral("红"));
        Red.Color = QColor(255, 0, 0);
        TRunSpec Green = TextRun(QStringLiteral("绿"));
        Green.Color = QColor(0, 255, 0);
        TRunSpec Auto = TextRun(QStringLiteral("auto"));
        TRunSpec Red2 = TextRun(QStringLiteral("red again"));
        Red2.Color = QColor(255, 0, 0);
        Cases.append({"colours", {{{Red, Green, Auto, Red2}}}});
    }
    {
        TRunSpec Wide = TextRun(QStringLiteral("宽"));
        // 40 and -20 twips are whole quarter points (5 twips each). 7 is not, so only a twip-based
        // spacing keeps it exactly.
        Wide.Spacing = 40;
        TRunSpec Narrow = TextRun(QStringLiteral("窄"));
        Narrow.Spacing = -20;
        TRunSpec Odd = TextRun(QStringLiteral("odd"));
        Odd.Spacing = 7;
        Cases.append({"character spacing", {{{Wide, Narrow, Odd, TextRun(QStringLiteral("none"))}}}});
    }
    {
        // Strike with LED index 0, strike with 3, and strike with 255 (the largest quint8). The
        // last run has an index but no strike, so the index must survive on its own.
        TRunSpec Random = TextRun(QStringLiteral("随机"));
        Random.Strike = true;
        TRunSpec Pattern = TextRun(QStringLiteral("图案"));
        Pattern.Strike = true;
        Pattern.Led = 3;
        TRunSpec High = TextRun(QStringLiteral("255"));
        High.Strike = true;
        High.Led = 255;
        TRunSpec Unmarked = TextRun(QStringLiteral("unmarked index"));
        Unmarked.Led = 5;
        Cases.append({"LED colour runs", {{{TextRun(QStringLiteral("a")), Random, Pattern, High, Unmarked}}}});
    }
    {
        // -300 twips exactly is 20 px at 96 dpi (300 / 1440 × 96).
        TParaSpec Exact{{TextRun(QStringLiteral("exact 20 px"))}, Qt::AlignLeft, -300, false};
        TParaSpec AtLeast{{TextRun(QStringLiteral("at least"))}, Qt::AlignHCenter, 400, false};
        TParaSpec Multiple{{TextRun(QStringLiteral("one and a half"))}, Qt::AlignRight, 360, true};
        TParaSpec Justify{{TextRun(QStringLiteral("justified"))}, Qt::AlignJustify};
        TParaSpec Spaced{{TextRun(QStringLiteral("spaced and indented"))}};
        Spaced.Before = 120;
        Spaced.After = 240;
        // A first indent of -360 against a left indent of 720 gives a hanging first line at 360
        // twips.
        Spaced.FirstIndent = -360;
        Spaced.LeftIndent = 720;
        Cases.append({"paragraph formats", {Exact, AtLeast, Multiple, Justify, Spaced}});
    }
    {
        TRunSpec Super = TextRun(QStringLiteral("2"));
        Super.Script = QTextCharFormat::AlignSuperScript;
        TRunSpec Sub = TextRun(QStringLiteral("3"));
        Sub.Script = QTextCharFormat::AlignSubScript;
        Cases.append({"superscript and subscript",
                      {{{TextRun(QStringLiteral("x")), Super, Sub, TextRun(QStringLiteral("y"))}}}});
    }
    {
        TParaSpec Empty;
        // U+2028 is Qt's line separator inside a block. Tab, braces and backslash all need
        // escaping in RTF.
        TParaSpec Text{{TextRun(QStringLiteral("line one\x2028line two\ttab {braces} \\ back"))}};
        // Empty paragraphs at the start and two in a row at the end; both ends must survive the
        // round trip.
        Cases.append({"breaks, tabs and escapes", {Empty, Text, Empty, Empty}});
    }
    {
        TRunSpec Yellow = TextRun(QStringLiteral("黄底"));
        Yellow.Background = QColor(255, 255, 0);
        TRunSpec RedOnCyan = TextRun(QStringLiteral("red on cyan"));
        RedOnCyan.Color = QColor(255, 0, 0);
        RedOnCyan.Background = QColor(0, 255, 255);
        TRunSpec Double = TextRun(QStringLiteral("双下划线"));
        Double.DoubleUnderline = true;
        Cases.append({"backgrounds and double underline",
                      {{{Yellow, RedOnCyan, TextRun(QStringLiteral("none")), Double, TextRun(QStringLiteral("x"))}}}});
    }
    {
        // Charset 2 is the symbol charset, as the writer test below expects in its font table. The
        // second run includes a brace, which has to be escaped inside the symbol font.
        const TRunSpec Bullet = FontRun(QStringLiteral("•\t"), QStringLiteral("Symbol"), 2);
        const TRunSpec Greek = FontRun(QStringLiteral("a∑π{"), QStringLiteral("Symbol"), 2);
        Cases.append({"symbol font", {{{Bullet, TextRun(QStringLiteral("item"))}}, {{Greek}}}});
    }
    // A single empty paragraph: the writer must still give RTF that reads back to one empty block.
    Cases.append({"empty document", {TParaSpec{}}});
    return Cases;
}

} // namespace

// For each case, the dump of the built document is the expected result. The written RTF must read
// back to that dump both as bytes and as a Latin-1 string. Writing the read document must give
// identical bytes, so everything the dump shows must survive the round trip.
TEST(Rtf, RoundTripKeepsTextRunsAndFormats)
{
    for (const TRoundTripCase& Case : RoundTripCases()) {
        SCOPED_TRACE(Case.Name);
        QTextDocument Original;
        Build(Original, Case.Paragraphs);
        const QString Expected = RichTextDump::Dump(Original);

        const QByteArray First = TRtfWriter().Write(Original);
        // An ASSERT returns from the whole test body, so the first byte at or above 0x80 stops all
        // remaining cases.
        for (const char Byte : First)
            ASSERT_LT(uchar(Byte), 0x80) << "RTF output is 7-bit";
        QTextDocument Read;
        TRtfReader::ReadDocument(First, Read);
        // The RTF is printed on failure so the failing output can be seen.
        EXPECT_EQ(RichTextDump::Dump(Read), Expected) << First.constData();
        // The same RTF read as a string gives the same document.
        EXPECT_EQ(ReadDump(QString::fromLatin1(First)), Expected);
        // Writing the read document again gives the same RTF.
        EXPECT_EQ(TRtfWriter().Write(Read), First);
    }
}

TEST(Rtf, WriterUsesCodePageEscapesAndUnicodeFallback)
{
    QTextDocument Document;
    TRunSpec Text = TextRun(QStringLiteral("中a😀"));
    Build(Document, {{{Text}}});
    const QByteArray Rtf = TRtfWriter().Write(Document);
    // The font table holds one font, f0, which is also \deff0.
    EXPECT_TRUE(Rtf.startsWith("{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}}"))
        << Rtf.constData();
    // 中 is the two bytes d6 d0 in code page 936, as EncodeChar checks below. 😀 (U+1F600) is the
    // surrogate pair D83D DE00, written as signed 16-bit values: 55357 - 65536 = -10179 and 56832
    // - 65536 = -8704. Each is followed by the fallback "?".
    EXPECT_TRUE(Rtf.contains("\\'d6\\'d0a\\u-10179?\\u-8704?")) << Rtf.constData();
    // Every run names its font, the first one too.
    EXPECT_TRUE(Rtf.contains("\\pard\\loch\\f0\\fs21\\dbch\\af0\\afs21\\ab0\\ai0 \\'d6")) << Rtf.constData();
    // The document's last paragraph ends with \par followed by CRLF, before the closing brace.
    EXPECT_TRUE(Rtf.endsWith("\\par\r\n}"));
    // Other readers learn who wrote the file (LibreOffice reads runs of
    // spaces apart without it); ours skips the group.
    EXPECT_TRUE(Rtf.contains("}\r\n{\\*\\generator ledsign " LEDSIGN_VERSION ";}\r\n\\viewkind4")) << Rtf.constData();
    // Another document code page.
    const QByteArray Western = TRtfWriter(1252).Write(Document);
    // The constructor argument sets \ansicpg.
    EXPECT_TRUE(Western.contains("\\ansicpg1252"));
    // The dump must match even though the header's code page changed.
    EXPECT_EQ(ReadDump(Western), RichTextDump::Dump(Document));
}

TEST(Rtf, WriterKeepsSymbolFontsBackgroundsAndDoubleUnderline)
{
    // A symbol font's characters go out as \uN in that font: its bytes would
    // be read as the font's private glyphs (U+F0xx) by other readers.
    const TRunSpec Bullet = FontRun(QStringLiteral("•\tA"), QStringLiteral("Symbol"), 2);
    // Background and double underline on one run, followed by a plain run, so the writer has to
    // switch both on and then off.
    TRunSpec Marked = TextRun(QStringLiteral("marked"));
    Marked.Background = QColor(255, 255, 0);
    Marked.DoubleUnderline = true;
    QTextDocument Document;
    Build(Document, {{{Bullet, Marked, TextRun(QStringLiteral("plain"))}}});
    const QByteArray Rtf = TRtfWriter().Write(Document);
    // Present tells whether Expected must appear in the RTF or must not.
    struct TCase
    {
        const char* Name;
        QByteArray Expected;
        bool Present;
    };
    // \chcbpat1 refers to the colour table's first real entry, since entry 0 is the empty one
    // before the first semicolon. f1 is the default font that the two later runs use, while f0 is
    // Symbol. 8226 is U+2022 (•) and 65 is "A".
    const TCase Cases[] = {
        {"symbol font in the table", "{\\f0\\fnil\\fcharset2 Symbol;}", true},
        {"bullet as \\u in the symbol font", "\\f0\\fs21\\dbch\\af0\\afs21\\ab0\\ai0 \\u8226?\\tab \\u65?", true},
        {"no code-page byte of the bullet", "\\'95", false},
        {"background from the colour table", "{\\colortbl ;\\red255\\green255\\blue0;}", true},
        {"background and double underline set", "\\loch\\f1\\uldb\\chcbpat1\\dbch", true},
        {"and ended", "\\loch\\f1\\ulnone\\chcbpat0\\dbch", true},
    };
    // A single pass checks each fragment against its expected presence; the name and the full RTF
    // are printed on failure.
    for (const TCase& Case : Cases)
        EXPECT_EQ(Rtf.contains(Case.Expected), Case.Present) << Case.Name << "\n" << Rtf.constData();
}

// Writes a part of a document given by position arguments. Parts that run past either end are
// clipped, and an empty part gives an empty document.
TEST(Rtf, WritesARangeOfTheDocument)
{
    QTextDocument Document;
    TRunSpec Bold = TextRun(QStringLiteral("粗体"));
    Bold.Bold = true;
    Build(Document, {{{TextRun(QStringLiteral("ab")), Bold}}, {{TextRun(QStringLiteral("cd"))}}});
    // "b粗" ... "c": crosses the paragraph mark, ends inside the second.
    const QByteArray Rtf = TRtfWriter().Write(Document, 1, 5);
    QTextDocument Part;
    TRtfReader::ReadDocument(Rtf, Part);
    EXPECT_EQ(Part.toPlainText(), QStringLiteral("b粗体\nc"));
    // The part covers two partial paragraphs, yet only one \par may appear.
    EXPECT_EQ(Rtf.count("\\par\r\n"), 1);
    // Clipped ranges and an empty one.
    QTextDocument All;
    // A start before 0 and an end far past the text clip to the whole document.
    TRtfReader::ReadDocument(TRtfWriter().Write(Document, -5, 1000), All);
    EXPECT_EQ(All.toPlainText(), QStringLiteral("ab粗体\ncd"));
    QTextDocument None;
    // Start 2 with 0 gives no text at all.
    TRtfReader::ReadDocument(TRtfWriter().Write(Document, 2, 0), None);
    EXPECT_EQ(None.toPlainText(), QString());
}

// Reads hand-written RTF in the forms other writers use and compares the full dump. In the dump,
// align is Qt's flag value: 1 is AlignLeft and 4 is AlignHCenter. Sizes without \fs default to 24
// half-points (12 pt).
TEST(Rtf, ReadsWhatOtherWritersProduce)
{
    struct TCase
    {
        const char* Name;
        QByteArray Rtf;
        QString Expected;
    };
    // The first case wraps real text in many unknown destinations (panose, stylesheet, list table,
    // info, picture, object). They must be skipped, while a field's result text "link" is kept in
    // bold. \cf2 picks the third colour-table entry, red. The \falt name is not used as the font
    // name.
    const TCase Cases[] = {
        {"word processor document with unknown groups",
         "{\\rtf1\\adeflang1025\\ansi\\ansicpg936\\uc2\\adeff0\\deff0\\stshfdbch13\\deflang1033\\deflangfe2052"
         "{\\fonttbl{\\f0\\froman\\fcharset0\\fprq2{\\*\\panose 02020603050405020304}Times New Roman;}"
         "{\\f13\\fnil\\fcharset134\\fprq2{\\*\\panose 02010600030101010101}\\'cb\\'ce\\'cc\\'e5{\\*\\falt SimSun};}}"
         "{\\colortbl;\\red0\\green0\\blue0;\\red255\\green0\\blue0;}"
         "{\\stylesheet{\\ql \\li0\\ri0\\widctlpar\\f0\\fs21 \\snext0 Normal;}{\\*\\cs10 \\additive Default Paragraph Font;}}"
         "{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc0{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}}}}"
         "{\\*\\rsidtbl \\rsid1234\\rsid5678}{\\*\\generator Microsoft Word 11.0.5604;}"
         "{\\info{\\title Test}{\\author Someone}{\\creatim\\yr2004\\mo1\\dy1}}"
         "\\paperw11906\\paperh16838\\margl1800 \\sectd \\linex0\\endnhere\\sectlinegrid312\\sectspecifichp "
         "\\pard\\plain \\qc \\li0\\ri0\\sl-400\\slmult0\\nowidctlpar\\rsid1234 "
         "\\f13\\fs28\\cf2\\lang1033\\langfe2052\\loch\\af13\\hich\\af13\\dbch\\af13\\insrsid1234 "
         "\\'d6\\'d0\\'ce\\'c4{\\field{\\*\\fldinst { HYPERLINK \"x\" }}{\\fldrslt {\\b link}}}"
         "{\\*\\bkmkstart a}{\\*\\bkmkend a}{\\pict\\wmetafile8\\picw10\\pich10 0100090000 7b7d5c}"
         "{\\object\\objemb{\\*\\objdata 01050000}{\\result {after}}}"
         "\\par \\pard\\plain \\uc1\\f0\\fs24\\u8364\\'80\\u8220\\'a1 end\\par }",
         QStringLiteral("P align=4 sl=-400\n"
                        "  [中文] 宋体/134 28hp #ff0000 sp0 led0\n"
                        "  [link] 宋体/134 28hp B #ff0000 sp0 led0\n"
                        "P align=1 sl=0\n"
                        "  [€“ end] Times New Roman/0 24hp auto sp0 led0\n")},
        {"flat font table, no charset, \\ansicpg decides",
         "{\\rtf1\\ansi\\ansicpg936\\deff1{\\fonttbl\\f0\\fswiss Arial;\\f1\\fnil \\'cb\\'ce\\'cc\\'e5;}"
         "\\f1\\fs21 \\'b0\\'a1 \\f0 x}",
         QStringLiteral("P align=1 sl=0\n  [啊 ] 宋体/-1 21hp auto sp0 led0\n  [x] Arial/-1 21hp auto sp0 led0\n")},
        {"raw code-page bytes, \\uc2 and \\uc0",
         QByteArray("{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0\\fcharset134 SimSun;}}\\f0 ") + QByteArray("\xd6\xd0")
             + "\\uc2\\u25991\\'ce\\'c4!\\uc0\\u23383\\u20307}",
         QStringLiteral("P align=1 sl=0\n  [中文!字体] SimSun/134 24hp auto sp0 led0\n")},
        {"\\expnd without \\expndtw, \\animtext with strike",
         "{\\rtf1{\\fonttbl{\\f0\\fcharset0 Arial;}}\\f0\\expnd8 a\\expndtw-10 b\\expnd0\\strike\\animtext7 c"
         "\\strike0\\animtext0 d}",
         QStringLiteral("P align=1 sl=0\n  [a] Arial/0 24hp auto sp40 led0\n  [b] Arial/0 24hp auto sp-10 led0\n"
                        "  [c] Arial/0 24hp S auto sp0 led7\n  [d] Arial/0 24hp auto sp0 led0\n")},
        {"groups restore state, \\plain and \\pard reset",
         "{\\rtf1{\\fonttbl{\\f0\\fcharset0 Arial;}}\\f0\\b\\i a{\\ul\\b0 b}c\\plain d\\qc\\par\\pard e}",
         QStringLiteral("P align=4 sl=0\n  [a] Arial/0 24hp B I auto sp0 led0\n  [b] Arial/0 24hp I U auto sp0 led0\n"
                        "  [c] Arial/0 24hp B I auto sp0 led0\n  [d] Arial/0 24hp auto sp0 led0\n"
                        "P align=1 sl=0\n  [e] Arial/0 24hp auto sp0 led0\n")},
        {"table rows are lines of tab-separated cells; the paragraph after stands alone",
         "{\\rtf1{\\fonttbl{\\f0\\fcharset0 Arial;}}\\f0 before\\par\\trowd\\cellx100\\cellx200\\pard\\intbl A1\\cell "
         "{B1}\\cell\\row\\trowd\\cellx100\\cellx200\\pard\\intbl\\cell B2\\cell\\row\\pard after\\par}",
         QStringLiteral("P align=1 sl=0\n  [before] Arial/0 24hp auto sp0 led0\n"
                        "P align=1 sl=0\n  [A1<tab>B1] Arial/0 24hp auto sp0 led0\n"
                        "P align=1 sl=0\n  [<tab>B2] Arial/0 24hp auto sp0 led0\n"
                        "P align=1 sl=0\n  [after] Arial/0 24hp auto sp0 led0\n")},
        {"East Asian font, size and style after \\dbch; right-to-left ones are not kept",
         "{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0\\fcharset0 Arial;}{\\f1\\fcharset134 SimHei;}{\\f2\\fcharset0 Courier;}}"
         "\\rtlch\\af2\\afs40\\ab \\ltrch\\loch\\f0\\fs20\\dbch\\af1\\afs36\\ab Mix\\'d6\\'d0x{\\loch\\af2 y}"
         "{\\dbch\\i \\u25991?}\\plain\\f0 z}",
         QStringLiteral("P align=1 sl=0\n  [Mix] Arial/0 20hp auto sp0 led0\n  [中] SimHei/134 36hp B auto sp0 led0\n"
                        "  [x] Arial/0 20hp auto sp0 led0\n  [y] Courier/0 20hp auto sp0 led0\n"
                        "  [文] SimHei/134 36hp B I auto sp0 led0\n  [z] Arial/0 24hp auto sp0 led0\n")},
        {"list marks, super- and subscript, paragraph spaces and indents",
         "{\\rtf1{\\fonttbl{\\f0\\fcharset0 Arial;}}\\f0{\\listtext\\pard\\plain \\u61589?\\tab}\\li720\\fi-360\\sb120\\sa240 "
         "item\\par\\pard{\\pntext 1.\\tab}x{\\super 2}{\\sub 3}\\nosupersub y{\\*\\pn{\\pntxtb .}}{\\pn{\\pntxta .}}\\par}",
         QStringLiteral("P align=1 sl=0 sb=120 sa=240 fi=-360 li=720\n  [•<tab>item] Arial/0 24hp auto sp0 led0\n"
                        "P align=1 sl=0\n  [1.<tab>x] Arial/0 24hp auto sp0 led0\n  [2] Arial/0 24hp auto sp0 led0 super\n"
                        "  [3] Arial/0 24hp auto sp0 led0 sub\n  [y] Arial/0 24hp auto sp0 led0\n")},
        {"a section break ends the section's last paragraph",
         "{\\rtf1{\\fonttbl{\\f0\\fcharset0 Arial;}}\\sectd\\f0{\\insrsid1 first}{\\insrsid1 \\sect }"
         "\\sectd\\sbknone\\pard\\plain\\f0 second\\sect third}",
         QStringLiteral("P align=1 sl=0\n  [first] Arial/0 24hp auto sp0 led0\n"
                        "P align=1 sl=0\n  [second] Arial/0 24hp auto sp0 led0\n"
                        "P align=1 sl=0\n  [third] Arial/0 24hp auto sp0 led0\n")},
        {"hidden text is not shown; a hidden paragraph mark joins its paragraph to the next",
         "{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0\\fcharset134 SimSun;}}\\f0 a{\\v b\\u20013?\\'d6\\'d0\\tab\\chftn}c"
         "\\v d\\v0 e\\par{\\v a hidden paragraph\\par}next\\v\\par\\v0 joined\\par\\v x\\plain\\f0 y}",
         QStringLiteral("P align=1 sl=0\n  [ace] SimSun/134 24hp auto sp0 led0\n"
                        "P align=1 sl=0\n  [nextjoined] SimSun/134 24hp auto sp0 led0\n"
                        "P align=1 sl=0\n  [y] SimSun/134 24hp auto sp0 led0\n")},
    };
    // Each case is traced by name, so one failing case does not hide the others.
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        EXPECT_EQ(ReadDump(Case.Rtf), Case.Expected);
    }
}

// List marks and a symbol font's glyphs are read in the code page their
// font's charset names; a list mark whose font names none, in a header that
// says \ansi without \ansicpg, in code page 1252 (the bullet byte 0xB7 would
// start a double-byte character of code page 936). Body text keeps 936.
TEST(Rtf, ListMarksAndSymbolGlyphsAreReadInTheirFontsCharset)
{
    // Builds a small RTF file. The code-page word and font 0's charset are optional, font 1 is
    // always Symbol, and ABody follows \f0. Leaving out the charset shows the fallbacks the
    // comment above describes.
    const auto Document = [](const char* ACodePage, const char* ACharset, const char* ABody) {
        return QByteArray("{\\rtf1\\ansi") + ACodePage + "{\\fonttbl{\\f0" + ACharset
               + " Arial;}{\\f1\\fcharset2 Symbol;}}\\f0 " + ABody + "}";
    };
    // An unnamed struct is enough, since the cases are used only in this test.
    const struct
    {
        const char* Name;
        QByteArray Rtf;
        QString Expected;
    } Cases[] = {
        {"list mark of a symbol font", Document("", "", "{\\pntext\\f1\\'b7\\tab}a"), QStringLiteral("\u00b7\ta")},
        {"list mark of an ANSI font", Document("", "\\fcharset0", "{\\pntext\\'b7\\tab}a"), QStringLiteral("\u00b7\ta")},
        {"list mark of a font without charset", Document("", "", "{\\pntext\\'b7\\tab}a"), QStringLiteral("\u00b7\ta")},
        {"list mark of a GB2312 font", Document("", "\\fcharset134", "{\\pntext\\'d2\\'bb\\'a1\\'a2}a"),
         QStringLiteral("一、a")},
        {"list mark of a font without charset, \\ansicpg936",
         Document("\\ansicpg936", "", "{\\pntext\\'d2\\'bb\\'a1\\'a2}a"), QStringLiteral("一、a")},
        {"body text of a font without charset", Document("", "", "\\'d6\\'d0"), QStringLiteral("中")},
        {"private glyph of a symbol font is its byte", Document("", "\\fcharset0", "\\f1\\u61623?\\'b7"),
         QStringLiteral("\u00b7\u00b7")},
        {"private glyph of another font", Document("", "\\fcharset0", "\\u61623?"), QString(QChar(0xF0B7))},
    };
    // There is no SCOPED_TRACE, so the case name goes into the failure message instead.
    for (const auto& Case : Cases) {
        QTextDocument Read;
        TRtfReader::ReadDocument(Case.Rtf, Read);
        EXPECT_EQ(Read.toPlainText(), Case.Expected) << Case.Name;
    }
}

// Covers paragraph styles from the stylesheet, character backgrounds, the kinds of underline, and
// footnote numbering. The shared Fonts prefix defines three fonts and two colours: 1 yellow, 2
// cyan.
TEST(Rtf, ReadsStylesBackgroundsDoubleUnderlineAndFootnoteMarks)
{
    struct TCase
    {
        const char* Name;
        QByteArray Rtf;
        QString Expected;
    };
    // The header has no closing brace; each case's text adds its own.
    const QByteArray Fonts = "{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0\\fcharset0 Arial;}{\\f1\\fcharset134 SimHei;}"
                             "{\\f2\\fcharset0 Courier;}}{\\colortbl;\\red255\\green255\\blue0;\\red0\\green255\\blue255;}";
    const TCase Cases[] = {
        {"a paragraph style gives its fonts, sizes, bold and paragraph format; words after it override",
         Fonts + "{\\stylesheet{\\s0\\snext0\\f2\\fs20 Normal;}{\\*\\cs10 Default Paragraph Font;}"
                 "{\\s1\\sbasedon0\\snext0\\qc\\sb120\\loch\\f0\\fs32\\b\\dbch\\af1\\afs40 Heading 1;}}"
                 "\\pard\\plain\\s1{\\loch Title }{\\dbch \\u20013\\'3f}\\par\\pard\\plain\\s0 body\\par\\pard\\plain\\s1\\b0\\fs28 light}",
         QStringLiteral("P align=4 sl=0 sb=120\n  [Title ] Arial/0 32hp B auto sp0 led0\n"
                        "  [中] SimHei/134 40hp B auto sp0 led0\n"
                        "P align=1 sl=0\n  [body] Courier/0 20hp auto sp0 led0\n"
                        "P align=4 sl=0 sb=120\n  [light] Arial/0 28hp auto sp0 led0\n")},
        {"an unknown style changes nothing",
         Fonts + "{\\stylesheet{\\s1\\b Heading;}}\\f0 a\\s7 b}",
         QStringLiteral("P align=1 sl=0\n  [ab] Arial/0 24hp auto sp0 led0\n")},
        {"character background and highlight",
         Fonts + "\\f0 a\\chcbpat1 b\\chcbpat0 c{\\highlight2 d}e{\\cb1 f}}",
         QStringLiteral("P align=1 sl=0\n  [a] Arial/0 24hp auto sp0 led0\n  [b] Arial/0 24hp auto bg#ffff00 sp0 led0\n"
                        "  [c] Arial/0 24hp auto sp0 led0\n  [d] Arial/0 24hp auto bg#00ffff sp0 led0\n"
                        "  [e] Arial/0 24hp auto sp0 led0\n  [f] Arial/0 24hp auto bg#ffff00 sp0 led0\n")},
        {"double underline; other kinds are a single one",
         Fonts + "\\f0\\uldb a\\ulnone b\\uld c\\uldb d\\ul0 e}",
         QStringLiteral("P align=1 sl=0\n  [a] Arial/0 24hp UU auto sp0 led0\n  [b] Arial/0 24hp auto sp0 led0\n"
                        "  [c] Arial/0 24hp U auto sp0 led0\n  [d] Arial/0 24hp UU auto sp0 led0\n"
                        "  [e] Arial/0 24hp auto sp0 led0\n")},
        {"footnote marks are numbered; the notes are not body text",
         Fonts + "\\ftnstart3\\f0 one{\\super \\chftn{\\*\\footnote \\chftn\\pard\\plain note}} two"
                 "{\\super\\chftn}{\\footnote {\\super\\chftn} second} end}",
         QStringLiteral("P align=1 sl=0\n  [one] Arial/0 24hp auto sp0 led0\n  [3] Arial/0 24hp auto sp0 led0 super\n"
                        "  [ two] Arial/0 24hp auto sp0 led0\n  [4] Arial/0 24hp auto sp0 led0 super\n"
                        "  [ end] Arial/0 24hp auto sp0 led0\n")},
    };
    // Compared as std::string so a mismatch prints both dumps as readable text.
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        EXPECT_EQ(ReadDump(Case.Rtf).toStdString(), Case.Expected.toStdString());
    }
}

// ReadDocument returns the document's code page. That is \ansicpg when present, DefaultCodePage
// for a bare \ansi, and 10000 for \mac. One document is reused, since each read replaces its
// content.
TEST(Rtf, ReportsTheDocumentCodePage)
{
    QTextDocument Document;
    EXPECT_EQ(TRtfReader::ReadDocument(QByteArray("{\\rtf1\\ansi\\ansicpg1251 x}"), Document), 1251);
    EXPECT_EQ(TRtfReader::ReadDocument(QByteArray("{\\rtf1\\ansi x}"), Document), RtfCodePages::DefaultCodePage);
    EXPECT_EQ(TRtfReader::ReadDocument(QByteArray("{\\rtf1\\mac x}"), Document), 10000);
}

// Each pair is charset and code page. Both directions of the mapping are checked, and every code
// page must be supported.
TEST(Rtf, CodePagesOfCharsets)
{
    const int Pairs[][2] = {{134, 936}, {136, 950}, {128, 932}, {129, 949}, {0, 1252}, {238, 1250},
                            {161, 1253}, {162, 1254}, {177, 1255}, {178, 1256}, {186, 1257}, {204, 1251},
                            {222, 874}};
    for (const auto& Pair : Pairs) {
        EXPECT_EQ(RtfCodePages::CharsetToCodePage(Pair[0], 936), Pair[1]) << Pair[0];
        EXPECT_EQ(RtfCodePages::CodePageToCharset(Pair[1]), Pair[0]) << Pair[1];
        EXPECT_TRUE(RtfCodePages::IsSupported(Pair[1])) << Pair[1];
    }
    // Charset 1 has no code page of its own, so the fallback argument 1251 comes back.
    EXPECT_EQ(RtfCodePages::CharsetToCodePage(1, 1251), 1251);
    EXPECT_EQ(RtfCodePages::Decode("\xb0\xa1", 936), QStringLiteral("啊"));
    EXPECT_EQ(RtfCodePages::EncodeChar(u"中", 936), QByteArray("\xd6\xd0"));
    EXPECT_TRUE(RtfCodePages::EncodeChar(u"中", 1252).isEmpty());
}

// Broken RTF must never throw. Whatever is read, writing it and reading it again must give the
// same dump. The inputs cover unclosed groups, cut and bad escapes, numbers that overflow, lone
// surrogates, an oversized \bin, out-of-range sizes and indices, and a lone lead byte.
TEST(Rtf, MalformedInputNeverFails)
{
    const QByteArray Cases[] = {
        "{\\rtf1 unbalanced {\\b open groups {\\i never closed",
        "{\\rtf1 closed early} trailing text }}}{",
        "{\\rtf1 cut escape \\'4",
        "{\\rtf1 cut escape \\'",
        "{\\rtf1 bad escape \\'zz end}",
        "{\\rtf1 huge \\u99999999999999999999 and \\u-99999 and \\u-2147483648}",
        "{\\rtf1 \\fs-5 a\\fs999999999 b\\cf99 c\\f77 d\\expndtw999999999 e\\sl-2147483648 f\\animtext300 g}",
        "{\\rtf1 lone surrogates \\u-10179?x\\u-8704?}",
        "{\\rtf1 high surrogate at the end \\u-10179?}",
        "{\\rtf1 {\\b high surrogate in a group \\u-10179?}}",
        "{\\rtf1 \\bin999999999 binary to the end",
        "{\\rtf1 ends with a backslash \\",
        "{\\rtf1 {\\fonttbl{\\f0\\fcharset134 never ended",
        "{\\rtf1 {\\colortbl\\red999\\green-5;;;;} \\cf3 x}",
        "{\\rtf1 \\aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa123 long word}",
        "{\\rtf1 \\'d6 lead byte alone \\'d6}",
        "{\\rtf",
        "{\\rtf1 \\uc99999 \\u20013 abcdef}",
    };
    for (const QByteArray& Rtf : Cases) {
        SCOPED_TRACE(Rtf.constData());
        QTextDocument Document;
        EXPECT_NO_THROW(TRtfReader::ReadDocument(Rtf, Document));
        // Whatever was read writes and reads back to the same document.
        const QString Once = RichTextDump::Dump(Document);
        // Writing the read result and reading it again must reproduce the dump, even when the
        // input was garbage.
        EXPECT_EQ(ReadDump(TRtfWriter().Write(Document)), Once);
    }
    QTextDocument Document;
    // Text after the closing brace of the top group is ignored.
    TRtfReader::ReadDocument(QByteArray("{\\rtf1 before} after"), Document);
    EXPECT_EQ(Document.toPlainText(), QStringLiteral("before"));
    TRtfReader::ReadDocument(QByteArray("{\\rtf1 huge \\u99999999999?x}"), Document);
    EXPECT_EQ(Document.toPlainText(), QStringLiteral("huge x"));
}

// 100000 nested groups are beyond the depth limit. Everything inside them, "deep" included, is
// dropped, while the text around them stays. 100 levels are within the limit and keep their text.
TEST(Rtf, DeepNestingIsSkippedAndRandomInputIsSafe)
{
    QByteArray Deep = "{\\rtf1 top";
    Deep += QByteArray(100000, '{') + "deep" + QByteArray(100000, '}') + " after}";
    QTextDocument Document;
    TRtfReader::ReadDocument(Deep, Document);
    EXPECT_EQ(Document.toPlainText(), QStringLiteral("top after"));

    // Within the depth limit, nested text is kept.
    QByteArray Nested = "{\\rtf1 a" + QByteArray(100, '{') + "b" + QByteArray(100, '}') + "c}";
    TRtfReader::ReadDocument(Nested, Document);
    EXPECT_EQ(Document.toPlainText(), QStringLiteral("abc"));

    // Random bytes and random mixes of RTF tokens.
    QRandomGenerator Random(20240611);
    const char* Tokens[] = {"{", "}", "\\", "\\'", "\\u", "-", "9", "\\par ", "\\b", "\\fonttbl", "\\*", "\\'b0",
                            "\\f", "\\fs", "\\uc", "\\bin", "\\colortbl", "\\red", ";", " ", "a", "\xd6", "\\sl-"};
    // Even rounds append raw bytes and odd rounds append RTF tokens, up to 59 items each, since
    // bounded(60) gives 0..59.
    for (int Round = 0; Round < 2000; ++Round) {
        QByteArray Rtf = "{\\rtf1 ";
        const int Count = int(Random.bounded(60));
        for (int I = 0; I < Count; ++I) {
            if (Round % 2)
                Rtf += Tokens[Random.bounded(int(std::size(Tokens)))];
            else
                Rtf += char(Random.bounded(256));
        }
        QTextDocument Any;
        // The hex form is printed because the input may hold bytes that cannot be printed. The
        // ASSERT stops the test at the first throw.
        ASSERT_NO_THROW(TRtfReader::ReadDocument(Rtf, Any)) << Rtf.toHex().constData();
    }
}

TEST(Rtf, WhateverTheReaderReadsWritesBackTheSame)
{
    // Random documents of the words the reader understands, in random order
    // and nesting: each one read, written and read again gives the same
    // document, and writing that gives the same RTF.
    const QByteArray Header = "{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fcharset0 Arial;}{\\f1\\fcharset134 "
                              "\\'cb\\'ce\\'cc\\'e5;}{\\f2\\fcharset204 Arial Cyr;}{\\f3 Plain;}"
                              "{\\f4\\fcharset2 Symbol;}{\\f5\\fcharset77\\cpg10000 Mac;}{\\f6;}}"
                              "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}";
    // Braces and \par appear twice so they are drawn more often. Tokens such as \f9, \cf7, \fs1
    // and \fs9999 refer to missing table entries or extreme sizes.
    const char* Tokens[] = {
        "{", "}", "{", "}", " ", "a", "Zz ", "\\'d6\\'d0", "\\'e9", "\\u20013?", "\\u-10179?\\u-8704?", "\\u1046?",
        "\\par ", "\\par ", "\\pard ", "\\plain ", "\\line ", "\\tab ", "\\cell ", "\\row ", "\\intbl ", "\\f0 ",
        "\\f1 ", "\\f2 ", "\\f3 ", "\\f9 ", "\\fs30 ", "\\fs8 ", "\\b ", "\\b0 ", "\\i ", "\\ul ", "\\ulnone ",
        "\\strike ", "\\strike0 ", "\\cf1 ", "\\cf2 ", "\\cf0 ", "\\expndtw40 ", "\\expnd-4 ", "\\animtext3 ",
        "\\super ", "\\sub ", "\\nosupersub ", "\\qc ", "\\qr ", "\\qj ", "\\sl-300\\slmult0 ", "\\sl360\\slmult1 ",
        "\\sb120 ", "\\sa60 ", "\\fi-200 ", "\\li400 ", "\\dbch\\af1\\afs36\\ab ", "\\loch\\af2 ", "\\hich\\af0 ",
        "\\rtlch\\af3\\ai ", "\\ltrch ", "{\\listtext \\u61623?\\tab}", "{\\pntext 1.\\tab}", "{\\*\\bkmkstart x}",
        "\\{", "\\\\", "\\~", "\\emdash ", "\\uc0 ", "\\uc2 ", "\r\n", "\\page ", "\xd6\xd0", "\\'80",
        "\\u128?", "\\u8232?", "\\u8233?", "\\u11?", "\\u13?", "\\u65532?", "\\u173?", "\\u-4?", "\\f4 ",
        "\\f5 ", "\\f6 ", "\\deff2 ", "\\chcbpat1 ", "\\highlight2 ", "\\chcbpat0 ", "\\uldb ", "\\chftn ", "\\'a1\\'a1", "\\'ff", "\\_", "\\-", "\\fs1 ", "\\fs9999 ", "\\cf7 ",
    };
    QRandomGenerator Random(20261212);
    for (int Round = 0; Round < 1500; ++Round) {
        QByteArray Rtf = Header;
        // At least one token is appended, so no round is just the header.
        const int Count = 1 + int(Random.bounded(40));
        for (int I = 0; I < Count; ++I)
            Rtf += Tokens[Random.bounded(int(std::size(Tokens)))];
        // A single closing brace is added whatever the balance of the tokens, so groups are often
        // left open or closed early.
        Rtf += "}";
        QTextDocument Read;
        TRtfReader::ReadDocument(Rtf, Read);
        const QString Once = RichTextDump::Dump(Read);
        const QByteArray Written = TRtfWriter().Write(Read);
        QTextDocument Again;
        TRtfReader::ReadDocument(Written, Again);
        // Both dumps are compared as std::string for readable output, and the input and the
        // written RTF are printed. The ASSERT stops at the first round that differs.
        ASSERT_EQ(RichTextDump::Dump(Again).toStdString(), Once.toStdString())
            << Rtf.constData() << "\n" << Written.constData();
        // The second write must match the first byte for byte.
        ASSERT_EQ(TRtfWriter().Write(Again), Written) << Rtf.constData();
    }
}

// One byte over MaxRtfSize must throw ERtfError and leave the document exactly as the previous
// read left it.
TEST(Rtf, RefusesInputAboveTheLimit)
{
    QByteArray Huge("{\\rtf1 ");
    // resize pads with 'a' up to MaxRtfSize + 1 bytes in total, with no closing brace.
    Huge.resize(TRtfReader::MaxRtfSize + 1, 'a');
    QTextDocument Document;
    TRtfReader::ReadDocument(QByteArray("{\\rtf1 kept}"), Document);
    EXPECT_THROW(TRtfReader::ReadDocument(Huge, Document), ERtfError);
    EXPECT_EQ(Document.toPlainText(), QStringLiteral("kept"));
}

// Input that does not start as RTF loads as plain text. CRLF and LF both end a line, so three
// lines give three blocks.
TEST(Rtf, TextThatIsNotRtfLoadsAsPlainText)
{
    QTextDocument Document;
    TRtfReader::ReadDocument(QByteArray("first line\r\nsecond\nthird"), Document);
    EXPECT_EQ(Document.blockCount(), 3);
    EXPECT_EQ(Document.toPlainText(), QStringLiteral("first line\nsecond\nthird"));
    // Bytes that are not UTF-8 are read in code page 936.
    TRtfReader::ReadDocument(QByteArray("\xd6\xd0\xce\xc4"), Document);
    EXPECT_EQ(Document.toPlainText(), QStringLiteral("中文"));
    // The QString overload takes the text as it stands, with no byte decoding.
    TRtfReader::ReadDocument(QStringLiteral("直接的文本"), Document);
    EXPECT_EQ(Document.toPlainText(), QStringLiteral("直接的文本"));
}

// InsertRtf replaces the cursor's selection with the RTF content. Positions after insertion: x=0,
// A=1, paragraph mark=2, B=3, so the cursor ends at 4. The first block ends inside the inserted
// text and takes its \qr. The last block keeps the original centre alignment.
TEST(Rtf, InsertReplacesTheSelection)
{
    QTextDocument Document;
    TRunSpec Centre = TextRun(QStringLiteral("xyz"));
    Build(Document, {{{Centre}, Qt::AlignHCenter}});
    QTextCursor Cursor(&Document);
    Cursor.setPosition(1);
    Cursor.setPosition(2, QTextCursor::KeepAnchor); // "y"
    TRtfReader::InsertRtf(QStringLiteral("{\\rtf1 {\\fonttbl{\\f0\\fcharset0 Arial;}}\\f0\\qr A\\par\\pard\\b B}"), Cursor);
    EXPECT_EQ(Document.toPlainText(), QStringLiteral("xA\nBz"));
    EXPECT_EQ(Cursor.position(), 4); // after "B"
    // The ended paragraph takes the inserted format; the rest keeps its own.
    EXPECT_EQ(Document.begin().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_EQ(Document.lastBlock().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    QTextCursor B(&Document);
    B.setPosition(4);
    // charFormat gives the format of the character before the cursor, so position 4 reads the
    // format of "B".
    EXPECT_EQ(B.charFormat().fontWeight(), QFont::Bold);
}

// Documents of another word processor ---------------------------------------------------------------

namespace {

// The character format at the first occurrence of Text.
QTextCharFormat FormatOf(const QTextDocument& Document, const QString& Text)
{
    // The cursor is placed one past the match's start because charFormat reports the character
    // before the position. The result is the format of the found text's first character.
    const QTextCursor Found = Document.find(Text);
    QTextCursor At(const_cast<QTextDocument*>(&Document));
    At.setPosition(Found.selectionStart() + 1);
    return At.charFormat();
}

} // namespace

// Converts a sample document through the external office converter, then reads the RTF it
// produced. Checks the text, the first paragraph's distances, the East Asian and Latin run
// formats, and the script of the characters in x2 and H2O. The test is skipped when the converter
// is not installed.
TEST(RtfOffice, ReadsWhatLibreOfficeWrites)
{
    if (!OfficeFixtures::IsInstalled())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    const OfficeFixtures::TConversion Made = OfficeFixtures::Convert(OfficeDocuments::Sample);
    ASSERT_FALSE(Made.File.isEmpty()) << Made.Failure.toStdString();
    const QString Rtf = Made.File;
    QTextDocument Document;
    TRtfReader::ReadDocument(ReadFile(Rtf), Document);

    // The list marks are LibreOffice's: a blank, its bullet glyph and a tab.
    EXPECT_EQ(Document.toPlainText().toStdString(), "Indented Mix 中文粗体 end x2 H2O\nA1\tB1\nA2\tB2\nAfter table\n"
                                                    " •\tfirst item\n •\tsecond item");
    // Spaces and indents of the first paragraph (0.1, 0.2, 0.25 and 0.5 inch).
    using TDistance = RtfFormat::TParagraphDistance;
    const QTextBlockFormat First = Document.begin().blockFormat();
    // At 1440 twips per inch, 0.1 in is 144, 0.2 in is 288, 0.25 in is 360 and 0.5 in is 720.
    EXPECT_EQ(RtfFormat::ParagraphTwips(First, TDistance::SpaceBefore), 144);
    EXPECT_EQ(RtfFormat::ParagraphTwips(First, TDistance::SpaceAfter), 288);
    EXPECT_EQ(RtfFormat::ParagraphTwips(First, TDistance::FirstIndent), 360);
    EXPECT_EQ(RtfFormat::ParagraphTwips(First, TDistance::LeftIndent), 720);
    // The East Asian run keeps its own font, size and style; the Latin text beside it its own.
    const QTextCharFormat Asian = FormatOf(Document, QStringLiteral("中文粗体"));
    EXPECT_EQ(RtfFormat::FontName(Asian), QStringLiteral("SimHei"));
    EXPECT_EQ(RtfFormat::FontHalfPoints(Asian), 36);
    EXPECT_EQ(Asian.fontWeight(), QFont::Bold);
    EXPECT_TRUE(Asian.fontItalic());
    const QTextCharFormat Latin = FormatOf(Document, QStringLiteral("Mix"));
    EXPECT_EQ(RtfFormat::FontName(Latin), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(RtfFormat::FontHalfPoints(Latin), 28);
    EXPECT_NE(Latin.fontWeight(), QFont::Bold);
    // "x2" starts with the normal x, "2 H" with the superscript 2 and "2O" with the subscript 2.
    EXPECT_EQ(FormatOf(Document, QStringLiteral("x2")).verticalAlignment(), QTextCharFormat::AlignNormal);
    EXPECT_EQ(FormatOf(Document, QStringLiteral("2 H")).verticalAlignment(), QTextCharFormat::AlignSuperScript);
    EXPECT_EQ(FormatOf(Document, QStringLiteral("2O")).verticalAlignment(), QTextCharFormat::AlignSubScript);
    // What was read writes and reads back to the same document.
    QTextDocument Again;
    TRtfReader::ReadDocument(TRtfWriter().Write(Document), Again);
    EXPECT_EQ(RichTextDump::Dump(Again), RichTextDump::Dump(Document));
}

// Writes a document with mixed charsets, escapes, an empty paragraph, a centred paragraph and a
// bulleted list. The converter turns it into UTF-8 text, which must equal the document's plain
// text.
TEST(RtfOffice, LibreOfficeReadsTheTextWeWrite)
{
    if (!OfficeFixtures::IsInstalled())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    // The first font is a Western one, so that its text reads right only
    // when the run names it.
    TRunSpec Latin = TextRun(QStringLiteral("Café déjà vu "));
    Latin.Font = QStringLiteral("Arial");
    Latin.Charset = 0;
    TRunSpec Cyrillic = TextRun(QStringLiteral("Привет "));
    Cyrillic.Font = QStringLiteral("Arial");
    Cyrillic.Charset = 204;
    TRunSpec Japanese = TextRun(QStringLiteral("日本語"));
    Japanese.Font = QStringLiteral("MS Gothic");
    Japanese.Charset = 128;
    TRunSpec Outside = TextRun(QStringLiteral("Ελ ب"));
    Outside.Bold = true;
    // A list whose marks are bullets in a symbol font.
    const TRunSpec Bullet = FontRun(QStringLiteral("•\t"), QStringLiteral("Symbol"), 2);
    QTextDocument Document;
    // The list paragraphs use positional TParaSpec fields: first indent -360 and left indent 720,
    // for a hanging bullet.
    Build(Document, {{{Latin, TextRun(QStringLiteral("中文文本，")), Cyrillic, Japanese}},
                     {{TextRun(QStringLiteral("€  “quotes”   {braces} \\ back\ttab ")), Outside}},
                     {},
                     {{TextRun(QStringLiteral("欢迎光临"))}, Qt::AlignHCenter},
                     {{Bullet, TextRun(QStringLiteral("第一项"))}, Qt::AlignLeft, 0, false, 0, 0, -360, 720},
                     {{Bullet, TextRun(QStringLiteral("second item"))}, Qt::AlignLeft, 0, false, 0, 0, -360, 720}});
    const OfficeFixtures::TConversion Made = OfficeFixtures::Convert(
        QStringLiteral("ours.rtf"), TRtfWriter().Write(Document), QStringLiteral("txt:Text (encoded):UTF8"));
    ASSERT_FALSE(Made.File.isEmpty()) << Made.Failure.toStdString();
    const QString Text = Made.File;
    QString Read = QString::fromUtf8(ReadFile(Text));
    // Removes the byte-order mark, turns CRLF into LF and drops trailing newlines, so only the
    // text itself is compared.
    Read.remove(QChar(0xFEFF));
    Read.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    while (Read.endsWith(u'\n'))
        Read.chop(1);
    EXPECT_EQ(Read.toStdString(), Document.toPlainText().toStdString());
}
