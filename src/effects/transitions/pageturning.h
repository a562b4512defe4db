// Page turning: a slanting edge sweeps over the page, then a shrinking
// triangle in one top corner uncovers the rest.
#pragma once

#include "effects/transitions/effect.h"

class PageTurning : public Effect
{
public:
    explicit PageTurning(bool AVertical) : Vertical(AVertical) {}

    // H - 1 frames of the sweep, then W - 1 of the corner triangle (fewer
    // with Step above 1); nullptr after them.
    TLedBitmap* GetOutputBitmap() override;

    // True: the triangle sits in the top left corner, else in the top right.
    const bool Vertical;
    // The triangle's edge on the top row and the sweep's height, in pixels.
    int Edge = 0;
    int Sweep = 0;
};

struct Animator23 : PageTurning { Animator23() : PageTurning(true) {} };
struct Animator24 : PageTurning { Animator24() : PageTurning(false) {} };
