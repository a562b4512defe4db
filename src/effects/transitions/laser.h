// Laser: the page is uncovered from one edge while the dots of the edge line
// are smeared across the part still covered.
#pragma once

#include "effects/transitions/effect.h"

class Laser : public Effect
{
public:
    Laser(bool AVertical, int ADirection) : Vertical(AVertical), Direction(ADirection) {}

    // Extent - 1 frames (the height when Vertical, else the width); nullptr after them.
    TLedBitmap* GetOutputBitmap() override;

    const bool Vertical;
    const int Direction; // +1 from the top or left edge, -1 from the bottom or right
};

struct Animator19 : Laser { Animator19() : Laser(false, 1) {} };
struct Animator20 : Laser { Animator20() : Laser(false, -1) {} };
struct Animator21 : Laser { Animator21() : Laser(true, 1) {} };
struct Animator22 : Laser { Animator22() : Laser(true, -1) {} };
