// Opening curtain: the page is uncovered from the middle line outwards.
#pragma once

#include "effects/transitions/effect.h"

class CurtainUp : public Effect
{
public:
    explicit CurtainUp(bool AVertical) : Vertical(AVertical) {}

    // Extent div 2 + 1 frames; the band opens sideways from the vertical
    // middle line when Vertical, else up and down from the horizontal one.
    TLedBitmap* GetOutputBitmap() override;

    const bool Vertical;
};

struct Animator10 : CurtainUp { Animator10() : CurtainUp(true) {} };
struct Animator11 : CurtainUp { Animator11() : CurtainUp(false) {} };
