// Lays out the pieces of a timing or temperature region: the fixed text and
// the count (or reading) line, side by side 5 dots apart, or stacked and
// centred on the region's width when the region shows two lines. Sizes and
// positions are in dots; "div 2" rounds toward zero.
#pragma once

#include "common/graphics/ledbitmap.h"

#include <QPoint>
#include <QSize>

#include <initializer_list>

class QPainter;

class TimingMaker
{
public:
    static constexpr int Gap = 5;

    // Adds ASize to the running totals: two lines: AHeight += h (+ Gap unless
    // AIsLast); one line: AWidth += w (+ Gap unless AIsLast), AHeight := h.
    static void AddSize(const QSize& ASize, int& AWidth, int& AHeight, bool ATwoLine, bool AIsLast);
    // AddSize with the bitmap's size; nothing for null.
    static void AddPieceSize(const TLedBitmap* ABitmap, int& AWidth, int& AHeight, bool ATwoLine, bool AIsLast);
    // Where a piece of ASize goes and APos advanced past it: two lines:
    // ((ARegionWidth - w) div 2, AY + APos), APos += h + Gap; one line:
    // (AX + APos, AY), APos += w + Gap.
    static QPoint PlaceSize(const QSize& ASize, int& APos, bool ATwoLine, int ARegionWidth, int AX, int AY);
    // PlaceSize, drawing ABitmap there; null draws nothing, gives (0, 0) and
    // leaves APos.
    static QPoint PlacePiece(const TLedBitmap* ABitmap, int& APos, bool ATwoLine, int ARegionWidth,
                             QPainter& APainter, int AX, int AY);
    // The widths of the non-null bitmaps added up; the height of the last one.
    static QSize SumSizes(std::initializer_list<const TLedBitmap*> ABitmaps);
};
