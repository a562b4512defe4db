// How the rich-text engine keeps the RTF properties that Qt's text formats
// have no field for, and the units it converts between. The RTF reader and
// writer, the rich edit document and the page layout and renderers all read
// and write these through the routines below, never through the raw ids.
//
// Character format (QTextCharFormat):
// - LED colour index (RTF \animtextN, one byte): 0 = random colour, 1 and up
//   = fill pattern of that index. Absent means 0. The index only counts for
//   characters that carry the LED colour marker, the strike-out style.
// - character spacing in twips (RTF \expndtwN, may be negative); Qt's own
//   absolute letter spacing is set to the same amount in pixels at 96 dpi
//   so that a QTextDocument layout shows it.
// - font charset (RTF \fcharsetN) of the run's font, when the text came with
//   one; the writer derives it from the document code page otherwise.
// - font family: one name (setFontFamilies with a single entry).
// - a run without a foreground brush has the automatic colour (RTF \cf0 with
//   an empty first colour-table entry); the document says which colour that is.
// - the character background (RTF \chcbpatN or \highlightN) is Qt's own
//   background brush; none means no background.
// - double underline (RTF \uldb): Qt's underline is set as well, since Qt
//   has no double underline of its own.
//
// Paragraph format (QTextBlockFormat):
// - line spacing as RTF keeps it (\slN with \slmultM): N in twips, negative =
//   exactly |N|, positive = at least N, 0 = single; with \slmult1 N / 240 lines.
//   Qt's line height is set to match (fixed, minimum or proportional).
// - space before and after the paragraph (\sbN, \saN), first-line indent
//   (\fiN, may be negative) and left indent (\liN), all in twips; Qt's top
//   and bottom margins, text indent and left margin are set to the same
//   amounts in pixels at 96 dpi.
//
// Superscript and subscript (\super, \sub) are Qt's own vertical alignment
// of the character format.
#pragma once

#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QString>

class RtfFormat
{
public:
    // Property ids in Qt's user range (QTextFormat::UserProperty + n).
    static const int LedColorIndexProperty;
    static const int CharSpacingProperty;
    static const int FontCharsetProperty;
    static const int LineSpacingProperty;
    static const int LineSpacingMultipleProperty;
    static const int SpaceBeforeProperty;
    static const int SpaceAfterProperty;
    static const int FirstIndentProperty;
    static const int LeftIndentProperty;
    static const int DoubleUnderlineProperty;

    // Paragraph distances in twips (see above).
    enum class TParagraphDistance { SpaceBefore, SpaceAfter, FirstIndent, LeftIndent };

    // Fixed conversions of this system at 96 dpi: 1 pixel = 15 twips.
    static constexpr int TwipsPerPixel = 15;
    static constexpr int TwipsPerPoint = 20;
    // Bounds of what the engine keeps (and RTF readers accept): spacing of
    // characters and lines within +-31680 twips (22 inches), font sizes of
    // 1 to 1638 points in half points.
    static constexpr int MaxSpacingTwips = 31680;
    static constexpr int MinHalfPoints = 2;
    static constexpr int MaxHalfPoints = 3276;

    // LED colour index 0..255; 0 when absent. Setting 0 removes the property.
    static quint8 LedColorIndex(const QTextCharFormat& Format);
    static void SetLedColorIndex(QTextCharFormat& Format, quint8 Index);
    // The LED colour marker (strike-out).
    static bool HasLedMarker(const QTextCharFormat& Format) { return Format.fontStrikeOut(); }

    // Character spacing in twips; 0 when absent. Setting clamps to
    // +-MaxSpacingTwips; 0 removes both the property and Qt's letter spacing.
    static int CharSpacingTwips(const QTextCharFormat& Format);
    static void SetCharSpacingTwips(QTextCharFormat& Format, int Twips);

    // Double underline; setting it also sets or clears Qt's underline.
    static bool DoubleUnderline(const QTextCharFormat& Format);
    static void SetDoubleUnderline(QTextCharFormat& Format, bool Double);

    // RTF charset of the run's font (0..255), or -1 when not known.
    static int FontCharset(const QTextCharFormat& Format);
    static void SetFontCharset(QTextCharFormat& Format, int Charset);

    // The font's face name ("" when the format names none; the first of
    // Qt's font families, else its single font family) and setting it (both).
    static QString FontName(const QTextCharFormat& Format);
    static void SetFontName(QTextCharFormat& Format, const QString& Name);

    // Font size in half points (RTF \fsN), rounded; 0 when the format has
    // none. Setting clamps to MinHalfPoints..MaxHalfPoints.
    static int FontHalfPoints(const QTextCharFormat& Format);
    static void SetFontHalfPoints(QTextCharFormat& Format, int HalfPoints);

    // Line spacing as RTF keeps it (see above); 0 / false when absent.
    static int LineSpacingTwips(const QTextBlockFormat& Format);
    static bool LineSpacingMultiple(const QTextBlockFormat& Format);
    // Sets both and Qt's matching line height; Twips is clamped to
    // +-MaxSpacingTwips, 0 removes the spacing.
    static void SetLineSpacing(QTextBlockFormat& Format, int Twips, bool Multiple);
    // Exact line spacing in twips (the |N| of a negative \sl without
    // \slmult1), else 0.
    static int ExactLineSpacingTwips(const QTextBlockFormat& Format);

    // A paragraph distance in twips; 0 when absent. Setting clamps spaces to
    // 0..MaxSpacingTwips and indents to +-MaxSpacingTwips; 0 removes it.
    static int ParagraphTwips(const QTextBlockFormat& Format, TParagraphDistance Which);
    static void SetParagraphTwips(QTextBlockFormat& Format, TParagraphDistance Which, int Twips);
};
