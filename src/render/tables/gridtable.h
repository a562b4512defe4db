// A table of a picture region's table item: its grid of rows and columns with
// their sizes in dots, the cells with text, font, colours, alignment, edges
// and merged spans, and the grid lines; with the table file (".cgr") that
// keeps it. TGridTableRenderer draws it; the table editor edits it.
//
// The table file is UTF-8 JSON (described in full in docs/table-format.md):
//
//   {
//     "format": "gridtable",          required, exactly this
//     "version": 1,                   required, 1 (a higher one is refused)
//     "rows": 3,                      required, 1..MaxRows
//     "columns": 2,                   required, 1..MaxColumns
//     "columnWidths": [64, 40],       required, one per column, 1..MaxColumnWidth dots
//     "rowHeights": [16, 16, 20],     required, one per row, 1..MaxRowHeight dots
//     "gridLine": { "color": "#FF0000", "width": 1 },   optional; width 0..MaxGridLineWidth, 0 = none
//     "cells": [                      optional; cells not listed are default cells
//       { "row": 0, "column": 0,      required, the cell's (top-left) position, from 0
//         "rowSpan": 1, "columnSpan": 2,              optional, 1 by default; a merged cell
//         "text": "Line 1\nLine 2",
//         "font": { "name": "Tahoma", "size": 10, "bold": false, "italic": false,
//                   "underline": false, "strikeOut": false },   size in points, 1..MaxFontSize
//         "textColor": "#FF0000", "backColor": "#000000",
//         "horzAlign": "left",        "left" | "center" | "right"
//         "vertAlign": "top",         "top" | "center" | "bottom"
//         "wordWrap": true,
//         "edges": { "left": "none", "top": "thin", "right": "thick", "bottom": "double",
//                    "color": "#FF0000" } }
//     ]
//   }
//
// Every member of a cell but "row" and "column" is optional and takes the
// default cell's value (TGridCell). Colours are "#RRGGBB". Members the reader
// does not know are ignored. A cell may not lie inside another's span, spans
// stay inside the grid, each position is listed at most once, and the whole
// table is at most MaxTableDots dots (width x height). The writer lists every
// cell that differs from the default cell or is merged, with all its members.
//
// The grid line colour is kept in the table file itself; no companion file is
// needed for it.
//
// Threads: a table is a value; use one from one thread at a time.
#pragma once

#include "common/text/font.h"
#include "common/colour/ledcolor.h"
#include "common/core/ledexception.h"

#include <QByteArray>
#include <QList>
#include <QString>

// A table file that cannot be read (missing, damaged, too large, of a newer
// version) or written, or a table whose contents are out of range. The message
// names the file and the fault.
class EGridTableError : public ELedException
{
public:
    using ELedException::ELedException;
};

enum class TGridHorzAlign { Left, Center, Right };
enum class TGridVertAlign { Top, Center, Bottom };
// A cell edge drawn over the grid lines inside the cell: thin 1 dot, thick 2
// dots, double two 1-dot lines with a 1-dot gap (3 dots).
enum class TGridEdgeStyle { None, Thin, Thick, Double };

// The contents and style of one cell.
struct TGridCell
{
    static constexpr TColor DefaultTextColor = 0x000000FF; // red, entry 2 of the spreadsheet palette
    static constexpr TColor DefaultEdgeColor = 0x000000FF;

    QString Text;
    // Name, size in points, text colour (Font.Color) and styles.
    TFont Font{QStringLiteral("Tahoma"), 10, DefaultTextColor};
    TColor BackColor = 0;
    TGridHorzAlign HorzAlign = TGridHorzAlign::Left;
    TGridVertAlign VertAlign = TGridVertAlign::Top;
    bool WordWrap = true;
    TGridEdgeStyle LeftEdge = TGridEdgeStyle::None;
    TGridEdgeStyle TopEdge = TGridEdgeStyle::None;
    TGridEdgeStyle RightEdge = TGridEdgeStyle::None;
    TGridEdgeStyle BottomEdge = TGridEdgeStyle::None;
    TColor EdgeColor = DefaultEdgeColor;

    bool operator==(const TGridCell& Other) const = default;
};

// The cells a merged cell covers: its top-left position and size in cells.
// A plain cell is a span of 1 x 1 at its own position.
struct TGridSpan
{
    int Row = 0;
    int Column = 0;
    int RowSpan = 1;
    int ColumnSpan = 1;

    bool operator==(const TGridSpan& Other) const = default;
};

class TGridTable
{
public:
    static constexpr int MaxRows = 1000;
    static constexpr int MaxColumns = 256;
    static constexpr int MaxColumnWidth = 4096; // dots
    static constexpr int MaxRowHeight = 4096;   // dots
    static constexpr qint64 MaxTableDots = 32 * 1024 * 1024; // width x height
    static constexpr int MaxGridLineWidth = 8; // dots
    static constexpr int MaxFontSize = 500;    // points
    static constexpr int MaxFontNameLength = 80;
    static constexpr int MaxTextLength = 32767; // UTF-16 code units per cell
    static constexpr qint64 MaxFileSize = 16 * 1024 * 1024; // bytes
    static constexpr int FormatVersion = 1;

    static constexpr int DefaultRows = 3;
    static constexpr int DefaultColumns = 3;
    static constexpr int DefaultColumnWidth = 64; // dots
    static constexpr int DefaultRowHeight = 16;   // dots
    static constexpr TColor DefaultGridLineColor = 0x000000FF; // red

    // A table of default cells, columns and rows of the default sizes, a
    // 1-dot red grid line. Throws EArgumentOutOfRange for counts outside
    // 1..MaxRows, 1..MaxColumns.
    explicit TGridTable(int Rows = DefaultRows, int Columns = DefaultColumns);

    int GetRowCount() const { return FRows; }
    int GetColumnCount() const { return FColumns; }
    // Changes the counts, keeping the cells and sizes that stay inside; new
    // rows and columns get default cells and sizes; a merged cell cut by the
    // new edge shrinks, one outside it goes. Throws EArgumentOutOfRange as
    // the constructor.
    void SetSize(int Rows, int Columns);

    // Inserts Count default rows (columns) of the default size before row
    // (column) At, 0..count; a merged cell that spans the insertion point
    // grows over the new ones. Deletes Count rows (columns) from At; merged
    // cells shrink, their contents going to their new top-left cell, and go
    // when nothing of them is left. Throws EArgumentOutOfRange when the
    // range leaves the grid, Count is below 1, or the result would have no
    // rows (columns) or more than MaxRows (MaxColumns).
    void InsertRows(int At, int Count);
    void DeleteRows(int At, int Count);
    void InsertColumns(int At, int Count);
    void DeleteColumns(int At, int Count);

    // Sizes in dots. Positions and sizes outside their ranges throw
    // EArgumentOutOfRange.
    int GetColumnWidth(int Column) const;
    void SetColumnWidth(int Column, int Width);
    int GetRowHeight(int Row) const;
    void SetRowHeight(int Row, int Height);
    // The whole table's size in dots: the sum of the column widths, of the row heights.
    int GetWidth() const;
    int GetHeight() const;

    TColor GetGridLineColor() const { return FGridLineColor; }
    void SetGridLineColor(TColor Color) { FGridLineColor = Color & 0x00FFFFFFu; }
    // 0 (no grid lines) to MaxGridLineWidth dots; outside throws EArgumentOutOfRange.
    int GetGridLineWidth() const { return FGridLineWidth; }
    void SetGridLineWidth(int Width);

    // The cell at a position. Inside a merged cell only its top-left cell is
    // drawn; the others stay default cells. Throws EArgumentOutOfRange
    // outside the grid.
    const TGridCell& GetCell(int Row, int Column) const;
    TGridCell& Cell(int Row, int Column);

    // The merged cell that covers a position (1 x 1 at the position for a
    // plain cell). Throws EArgumentOutOfRange outside the grid.
    TGridSpan GetSpan(int Row, int Column) const;
    // Merges the cells of Span into one, its top-left cell keeping its
    // contents, the others becoming default cells; merged cells inside Span
    // are taken in. False (nothing changes) when Span leaves the grid or cuts
    // through a merged cell that reaches outside it. A 1 x 1 span splits.
    bool Merge(const TGridSpan& Span);
    // Splits the merged cell covering a position back into plain cells.
    void Split(int Row, int Column);

    // Empty when every cell's contents are in range (font size, font name,
    // text length) and the whole table is at most MaxTableDots; otherwise
    // what is wrong.
    QString CheckValid() const;

    // The table file's bytes (format above). Throws EGridTableError when
    // CheckValid fails.
    QByteArray ToJson() const;
    // A table from a table file's bytes. Throws EGridTableError naming
    // SourceName for anything that breaks the format's rules.
    static TGridTable FromJson(const QByteArray& Bytes, const QString& SourceName);

    // Reads the table file; throws EGridTableError for a missing, unreadable,
    // too large (above MaxFileSize) or damaged file, and for a name that
    // holds no regular file (nothing else is opened). The table is changed
    // only when the whole file is good.
    void LoadFromFile(const QString& FileName);
    // Writes the table file. The new file replaces the old one only once it is
    // written whole; on failure the old file stays and EGridTableError is thrown.
    void SaveToFile(const QString& FileName) const;

    bool operator==(const TGridTable& Other) const = default;

private:
    // Rebuilds the table with rows and columns moved to the new positions
    // given per old index (-1: the row or column goes); NewRows, NewColumns
    // are the new counts, and positions no old index goes to are new.
    void Remap(const QList<int>& RowMap, int NewRows, const QList<int>& ColumnMap, int NewColumns);
    int Index(int Row, int Column) const { return Row * FColumns + Column; }
    void CheckPosition(int Row, int Column) const;

    int FRows = 0;
    int FColumns = 0;
    QList<int> FColumnWidths;
    QList<int> FRowHeights;
    QList<TGridCell> FCells;  // row by row
    QList<TGridSpan> FSpans;  // per position: the merged cell covering it
    TColor FGridLineColor = DefaultGridLineColor;
    int FGridLineWidth = 1;
};
