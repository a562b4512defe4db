// The table of display modes: how a region's content enters the screen.
// A region's display mode is an index into the editor's list of modes; the
// table maps it to the transition (AnimateType) that plays it.
#pragma once

#include "effects/transitions/animatetype.h"

// Entries of the table: the modes 0..50. Entry k holds AnimateType k. The
// codes 51, 52 and 53 (the continuous scrolls) never come from the table.
constexpr int DisplayModeCount = 51;

// The table itself; the same list every call, never changed.
const TAnimateTypeDynArray& GetDisplayModeTable();

// AModeIndex kept inside the table: below 0 gives 0, beyond 50 gives 50
// (the editor's list offers two more entries than the table has).
int ClampDisplayModeIndex(int AModeIndex);

// The table's entry for AModeIndex, clamped as above.
AnimateType GetDisplayModeAnimateType(int AModeIndex);
