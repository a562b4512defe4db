// Turns short texts into LED bitmaps and lays such pieces out in a region:
// the clock lines, the timing and temperature pieces, the dial's fixed text
// and test texts. It has no state; every operation is static.
//
// Every bitmap made here is 32-bit ARGB, owned by the caller and cleared with
// the colour filter's DefaultColor before the text is drawn. Text is drawn
// with the font's pixel size at 96 dpi and without anti-aliasing, so every dot
// is either text or background.
//
// Threads: any rendering thread (user interface, preview frames, card data).
// The fallback mode of MakeTextBitmap filters with the colour filter it is
// given (a worker's or card build's value), else with the editor's filter as
// it stands; it never switches the shared filter.
#pragma once

#include "common/colour/colorfilter.h"
#include "common/text/font.h"
#include "common/graphics/ledbitmap.h"
#include "common/colour/ledcolor.h"

#include <QPoint>
#include <QSize>
#include <QString>
#include <array>
#include <functional>
#include <memory>

class QPainter;

// How the pieces of a clock line up: stacked (MultiLine) or in one row,
// FieldSpace dots apart, in a region RegionWidth dots wide.
struct TClockPieceLayout
{
    bool MultiLine = true;
    int FieldSpace = 0;
    int RegionWidth = 0;
};

class ClockMaker
{
public:
    // Style flags of a font built by name and size.
    struct TFontStyle
    {
        bool Bold = false;
        bool Italic = false;
        bool Underline = false;
        bool StrikeOut = false;
    };
    // How a text is measured: its extent in dots in a font (MeasureTextFont
    // unless a caller or test passes another).
    using TMeasureFunction = std::function<QSize(const QString& Text, const TFont& Font)>;

    // How often MeasureText measures again while the font reports no
    // height, before it gives up and uses the fallback height.
    static constexpr int MaxMeasureAttempts = 3;

    // The extent (dots) of Text in AFont: the advance of the whole string,
    // untrimmed, and the font's line height; the italic overhang of the last
    // character is added to the width (0 for upright fonts).
    static QSize MeasureTextFont(const QString& AText, const TFont& AFont);
    // The extent of AText in a font of name AFontName, size AFontSize (points)
    // and style AStyle. A text that is empty once blanks and control
    // characters are trimmed measures (0, 0). While the font reports a height
    // of 0 or less the text is measured again, at most MaxMeasureAttempts
    // times; then the height becomes AFallbackHeight (at least 1; a region
    // passes its own height) and the width what was measured (at least 0), so
    // the caller shows what fits.
    static QSize MeasureText(const QString& AText, const QString& AFontName, int AFontSize, const TFontStyle& AStyle,
                             int AFallbackHeight = 1, const TMeasureFunction& AMeasure = {});
    // The same with the name, size and style of AFont.
    static QSize MeasureText(const QString& AText, const TFont& AFont, int AFallbackHeight = 1,
                             const TMeasureFunction& AMeasure = {});

    // AText drawn in AFont and colour AColor into a bitmap of exactly its
    // measured size (MeasureText), centred horizontally, from the top.
    // Null for an empty text. A text that measures no width (blanks and
    // control characters only) takes the fallback mode: width = height / 2
    // rounded up, drawn the same way, then passed through the colour filter
    // with yellow shown as blue (a 24-bit bitmap); a text that trims to empty
    // gives a bitmap of 0 × 0 dots (not null). AUnused is not read (callers
    // pass 0). AFilter: the colour filter of the fallback mode (none: the
    // editor's).
    static std::unique_ptr<TLedBitmap> MakeTextBitmap(const TFont& AFont, TColor AColor, const QString& AText,
                                                      int AUnused = 0, int AFallbackHeight = 1,
                                                      const TColorFilterSettings* AFilter = nullptr);
    // AText drawn on one line in AFont and colour AColor, centred both ways
    // in a bitmap of exactly ASize. Null when AText trims to empty (or ASize
    // is empty).
    static std::unique_ptr<TLedBitmap> MakeLineBitmap(const QSize& ASize, const TFont& AFont, TColor AColor,
                                                      const QString& AText);

    // Adds a piece's size to the running totals (nothing for null). Multi-line
    // regions: AHeight += height, plus FieldSpace unless AIsLast; AWidth stays.
    // One row: AWidth += width, plus FieldSpace unless AIsLast; AHeight := the
    // piece's height (the last piece measured, not the largest).
    static void AddPieceSize(const TLedBitmap* ABitmap, int& AWidth, int& AHeight, const TClockPieceLayout& ALayout,
                             bool AIsLast);
    // Draws a piece unscaled and advances APos by its size plus FieldSpace
    // (after the last piece too). Multi-line: at ((region width - w) / 2,
    // AY + APos), truncated toward zero; one row: at (AX + APos, AY). Returns
    // where it was drawn; (0, 0) for null (APos unchanged).
    static QPoint PlacePiece(const TLedBitmap* ABitmap, int& APos, const TClockPieceLayout& ALayout,
                             QPainter& APainter, int AX, int AY);
    // Draws a piece unscaled at (AX, 0) and advances AX by its width; nothing
    // for null.
    static void AppendPiece(const TLedBitmap* ABitmap, int& AX, QPainter& APainter);
};
