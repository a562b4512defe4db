// Shrinking cross: a background cross over the page shrinks to nothing.
#pragma once

#include "effects/transitions/effect.h"

class Animator40 : public Effect
{
public:
    // The page is drawn over the previous frame (no clearing), then the cross
    // scaled by M div 3 - n (M the larger side) is filled with the
    // background; nullptr once M is below 3n.
    TLedBitmap* GetOutputBitmap() override;
};
