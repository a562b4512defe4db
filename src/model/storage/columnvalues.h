// Reading columns of older or hand-edited project files, where a column may
// be missing, NULL or hold text that is no number: such a value gives the
// caller's default instead of 0.
#pragma once

#include "common/colour/ledcolor.h"
#include "model/storage/sqlstatement.h"

#include <QString>
#include <climits>

// The column's integer value; ADefault when the result has no such column,
// it is NULL, or it holds text that is no integer or a BLOB. A real is
// truncated towards zero.
qint64 ColumnInt64Or(const TSqlStatement& AQuery, const QString& AColumn, qint64 ADefault);
inline int ColumnIntOr(const TSqlStatement& AQuery, const QString& AColumn, int ADefault)
{
    const qint64 Value = ColumnInt64Or(AQuery, AColumn, ADefault);
    return Value < INT_MIN || Value > INT_MAX ? ADefault : int(Value);
}

// Bounds of values read from a project file, checked before any of them is
// used for sizes, positions or arithmetic (a damaged or hand-made file may
// hold anything).
namespace ProjectLimits {
// Positions and sizes in dots (the largest screen width the program offers).
constexpr int MaxDots = 9999;
// Offsets that may reach past the screen (a text's start, a spacing).
constexpr int MaxOffset = 1000000;
// Font sizes in points or pixels.
constexpr int MaxFontSize = 1000;
} // namespace ProjectLimits

// The column's integer value kept within AMin..AMax; ADefault (not clamped)
// when it is missing or unreadable, as ColumnInt64Or.
inline int ColumnIntInRange(const TSqlStatement& AQuery, const QString& AColumn, int AMin, int AMax, int ADefault)
{
    const qint64 Value = ColumnInt64Or(AQuery, AColumn, ADefault);
    return int(Value < AMin ? AMin : Value > AMax ? AMax : Value);
}

// The column as a font size: a value from 1 to AMax or from -AMax to -1
// (negative sizes are heights in pixels); ADefault for 0, anything beyond, or
// as ColumnInt64Or. The bounds are checked on the 64-bit value, so no stored
// number wraps into range.
inline int ColumnFontSizeOr(const TSqlStatement& AQuery, const QString& AColumn, int AMax, int ADefault)
{
    const qint64 Value = ColumnInt64Or(AQuery, AColumn, 0);
    return Value != 0 && Value >= -AMax && Value <= AMax ? int(Value) : ADefault;
}

// The column as a colour: a value from 0 to $FFFFFFFF; ADefault for anything
// else, or as ColumnInt64Or.
inline TColor ColumnColorOr(const TSqlStatement& AQuery, const QString& AColumn, TColor ADefault)
{
    const qint64 Value = ColumnInt64Or(AQuery, AColumn, qint64(ADefault));
    return Value < 0 || Value > qint64(0xFFFFFFFFu) ? ADefault : TColor(quint32(Value));
}
