// Draws a table (TGridTable) into the picture that a picture region shows and
// sends for a table item, at the table's own size in dots.
//
// Layout: column c covers the dots from the sum of the widths before it, row r
// likewise. Grid lines of GetGridLineWidth() dots lie inside the cells: the
// line left of column c on its first dots, the closing line on the last dots
// of the last column (rows the same way), so the picture is exactly
// GetWidth() x GetHeight(). Lines between the cells of a merged cell are not
// drawn. Each cell's edges (TGridEdgeStyle) are drawn inside it over the grid
// lines. Text is drawn inside the cell less its lines and edges, clipped
// there, aligned and word-wrapped as the cell says, in the cell's font at 96
// dpi without anti-aliasing, so every dot is text, line or background
// (unless text smoothing is on, TFont).
//
// Threads: any; it keeps no state.
#pragma once

#include "common/graphics/ledbitmap.h"

class TGridTable;

class TGridTableRenderer
{
public:
    // A new 32-bit bitmap of the table, opaque, cleared to black before the
    // cells are drawn. Throws EGridTableError when the table's contents are out
    // of range (TGridTable::CheckValid).
    static TLedBitmap Render(const TGridTable& Table);
};
