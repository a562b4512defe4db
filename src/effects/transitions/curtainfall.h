// Closing curtain: the page is uncovered from both edges towards the middle.
#pragma once

#include "effects/transitions/effect.h"

class CurtainFall : public Effect
{
public:
    explicit CurtainFall(bool AVertical) : Vertical(AVertical) {}

    // Extent div 2 + 1 frames; from the left and right edges when Vertical,
    // else from the top and bottom.
    TLedBitmap* GetOutputBitmap() override;

    const bool Vertical;
};

struct Animator12 : CurtainFall { Animator12() : CurtainFall(true) {} };
struct Animator13 : CurtainFall { Animator13() : CurtainFall(false) {} };
