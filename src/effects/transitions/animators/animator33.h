// Shrinking grid of blocks: a grid of background blocks over the page shrinks
// away, odd rows from their left side, even rows about their cell's left edge.
#pragma once

#include "effects/transitions/effect.h"

class Animator33 : public Effect
{
public:
    // Every call narrows the blocks by 2 dots; nullptr once they are gone.
    TLedBitmap* GetOutputBitmap() override;

    // Set on the first call: W div 10 + 1, H div 10 + 1 and the cell width.
    int CellWidth = 0;
    int CellHeight = 0;
    int CoverWidth = 0;
};
