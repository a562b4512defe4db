/*
 * Builds each colour table once as a function-local static and returns a const reference to it, so
 * every caller shares one list that lives until the program ends. C++ makes that first-call
 * initialisation thread-safe. The spreadsheet palette also serves a lookup by colour and a
 * bounds-checked lookup by index.
 */
#include "common/colour/signcolorconstants.h"

const TColorDynArray& GetSingleColorTable()
{
    static const TColorDynArray Table{0x000000FF, 0x00000000};
    return Table;
}

const TColorDynArray& GetDoubleColorTable()
{
    static const TColorDynArray Table{0x000000FF, 0x0000FF00, 0x0000FFFF, 0x00000000};
    return Table;
}

const TColorDynArray& GetSevenColorTable()
{
    static const TColorDynArray Table{0x000000FF, 0x0000FF00, 0x0000FFFF, 0x00FF0000,
                                      0x00FF00FF, 0x00FFFF00, 0x00FFFFFF, 0x00000000};
    return Table;
}

const TColorDynArray& GetFullColorTable()
{
    // Five rows of eight, 40 entries; the first row is the same eight values as the seven-colour
    // table.
    static const TColorDynArray Table{
        0x000000FF, 0x0000FF00, 0x0000FFFF, 0x00FF0000, 0x00FF00FF, 0x00FFFF00, 0x00FFFFFF, 0x00000000,
        0x00000080, 0x000066FF, 0x00008080, 0x0000FF00, 0x00808000, 0x00FF0000, 0x00996666, 0x00808080,
        0x000000FF, 0x000099FF, 0x0000CC99, 0x00669933, 0x00CCCC33, 0x00FF6633, 0x00800080, 0x00999999,
        0x00FF00FF, 0x0000CCFF, 0x0000FFFF, 0x0000FF00, 0x00FFFF00, 0x00FFCC00, 0x00663399, 0x00C0C0C0,
        0x00CC99FF, 0x0099CCFF, 0x0099FFFF, 0x00CCFFCC, 0x00FFFFCC, 0x00FFCC99, 0x00FF99CC, 0x00FFFFFF,
    };
    return Table;
}

const TColorDynArray& GetExcelColorTable()
{
    static const TColorDynArray Table{
        0x00000000, 0x00FFFFFF, 0x000000FF, 0x0000FF00, 0x00FF0000, 0x0000FFFF, 0x00FF00FF, 0x00FFFF00,
        0x00000080, 0x00008000, 0x00800000, 0x00008080, 0x00800080, 0x00808000, 0x00C0C0C0, 0x00808080,
        0x00FF9999, 0x00663399, 0x00CCFFFF, 0x00FFFFCC, 0x00660066, 0x008080FF, 0x00CC6600, 0x00FFCCCC,
        0x00800000, 0x00FF00FF, 0x0000FFFF, 0x00FFFF00, 0x00800080, 0x00000080, 0x00808000, 0x00FF0000,
        0x00FFCC00, 0x00FFFFCC, 0x00CCFFCC, 0x0099FFFF, 0x00FFCC99, 0x00CC99FF, 0x00FF99CC, 0x0099CCFF,
        0x00FF6633, 0x00CCCC33, 0x0000CC99, 0x0000CCFF, 0x000099FF, 0x000066FF, 0x00996666, 0x00969696,
        0x00663300, 0x00669933, 0x00003300, 0x00003333, 0x00003399, 0x00663399, 0x00993333, 0x00333333,
    };
    return Table;
}

int IndexOfExcelColor(TColor Color)
{
    // indexOf scans from the start, so a colour listed twice gives its first position: 0x00FF00FF
    // sits at 6 and at 25, and this returns 6.
    return int(GetExcelColorTable().indexOf(Color));
}

TColor GetExcelColor(int Index)
{
    const TColorDynArray& Table = GetExcelColorTable();
    // Negative or too-large indices give black instead of reading out of range; GetExcelColor(56)
    // gives 0 because the table holds 56 entries, 7 rows of 8.
    return Index >= 0 && Index < Table.size() ? Table[Index] : GetLedBlackColor();
}
