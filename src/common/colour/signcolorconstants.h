// The LED colour tables that the colour pickers offer per colour mode, the
// 56-entry spreadsheet palette of the table editor, and the screen colours.
#pragma once

#include "common/colour/ledcolor.h"

#include <QImage>
#include <QList>

// Grey-level code of a screen.
enum TSignColorGrayed { COLORG_NONE = 0, COLORG_32 = 1, COLORG_256 = 2 };

using TColorDynArray = QList<TColor>;

// Black, the colour 0.
constexpr TColor GetLedBlackColor() { return 0; }
// The background colour of previews, region drawings and the colour filter: black.
constexpr TColor GetScreenBackColor() { return 0; }

// The shared tables; the same list every call, never changed.
const TColorDynArray& GetSingleColorTable();
const TColorDynArray& GetDoubleColorTable();
const TColorDynArray& GetSevenColorTable();
const TColorDynArray& GetFullColorTable();
const TColorDynArray& GetExcelColorTable();

// Index 0..55 of the first equal entry of the spreadsheet palette; -1 when the colour is not in it.
int IndexOfExcelColor(TColor Color);
// Entry Index of the spreadsheet palette; black outside 0..55.
TColor GetExcelColor(int Index);
