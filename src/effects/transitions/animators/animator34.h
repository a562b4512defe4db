// Inverse flashing: the page alternates with a recoloured version of itself
// (background to yellow, red to green, green to red, everything else black).
#pragma once

#include "effects/transitions/effect.h"

class Animator34 : public Effect
{
public:
    // FrameLimit frames: odd ones are the recoloured page in Output, even
    // ones the page bitmap itself (Pages item 0, still the effect's);
    // nullptr after them.
    TLedBitmap* GetOutputBitmap() override;

    int FrameLimit = 10;
};
