// Draws the text of a clock, timing, temperature or flash-text region onto a
// region bitmap: lines separated by line feeds, each line possibly split by
// tabs into pieces of their own colour, stacked or side by side and centred.
// No widget: it paints with QPainter on the bitmap, in the font's pixel size at
// 96 dpi without anti-aliasing (unless text smoothing is on, TFont), over
// whatever the bitmap already holds (the region background stays where no
// text is).
//
// Threads: any rendering thread; it keeps no state.
#pragma once

#include "common/buffers/autofreelist.h"
#include "common/text/font.h"
#include "common/graphics/ledbitmap.h"
#include "common/graphics/ledmathhelper.h"

#include <QString>

// The colours of a region's text lines: list j holds the colours of line j
// (item 0 for a line without tabs, item k for its k-th tab-separated piece).
using TColorLists = TAutoFreeList<TLedColorList>;

class RegionTextDrawer
{
public:
    // Draws AText on ABitmap in AFont (name, size, style; the font's colour is
    // the first colour).
    //
    // AText is split into lines at line feeds and at carriage returns (a
    // carriage return and line feed pair ends one line).
    // A line without tabs is drawn in item 0 of colour list j (j = the line's
    // number from 0) when that list exists and is not empty; a line with tabs
    // is drawn as its pieces one after another with no gap, piece k in item k
    // of list j when present. Where no colour entry exists the colour last
    // used stays.
    //
    // AMultiLine: the lines are stacked, each centred horizontally, the block
    // centred vertically, ASpacing dots between lines; an empty line (no
    // character but tabs) takes no room. Otherwise all lines
    // stand side by side in one row, ASpacing dots apart, the row centred in
    // the bitmap both ways. Widths include the italic overhang. A font that
    // reports no height is measured with the bitmap's height; what does not
    // fit is clipped at the bitmap's edges.
    static void DrawText(TLedBitmap& ABitmap, const QString& AText, const TColorLists& AColorLists, bool AMultiLine,
                         int ASpacing, const TFont& AFont);
};
