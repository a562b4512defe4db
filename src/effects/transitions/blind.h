// Blind: twenty slats open together, each uncovering its part of the page.
#pragma once

#include "effects/transitions/effect.h"

class Blind : public Effect
{
public:
    Blind(bool AVertical, int ADirection) : Vertical(AVertical), Direction(ADirection) {}

    // Slats of extent div 20 + 1 pixels (rows when Vertical, else columns);
    // one frame per slat pixel, at most extent div 2 + 1; nullptr after them.
    TLedBitmap* GetOutputBitmap() override;

    const bool Vertical;
    const int Direction; // +1 each slat opens from its start, -1 from its end
};

struct Animator14 : Blind { Animator14() : Blind(false, 1) {} };
struct Animator15 : Blind { Animator15() : Blind(false, -1) {} };
struct Animator16 : Blind { Animator16() : Blind(true, 1) {} };
struct Animator17 : Blind { Animator17() : Blind(true, -1) {} };
