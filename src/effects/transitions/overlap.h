// Wipe: the page is uncovered from one edge, a row or column per frame.
#pragma once

#include "effects/transitions/effect.h"

class Overlap : public Effect
{
public:
    Overlap(bool AVertical, int ADirection) : Vertical(AVertical), Direction(ADirection) {}

    // Extent + 1 frames (the extent is the height when Vertical, else the
    // width); the call after them sets PageComplete and returns nullptr.
    TLedBitmap* GetOutputBitmap() override;

    const bool Vertical;
    const int Direction; // +1 from the top or left edge, -1 from the bottom or right
};

struct Animator06 : Overlap { Animator06() : Overlap(false, 1) {} };
struct Animator07 : Overlap { Animator07() : Overlap(false, -1) {} };
struct Animator08 : Overlap { Animator08() : Overlap(true, 1) {} };
struct Animator09 : Overlap { Animator09() : Overlap(true, -1) {} };
