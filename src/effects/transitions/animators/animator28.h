// Counter-clockwise two-blade fan, the mirror of Animator27 about the
// horizontal middle line.
#pragma once

#include "effects/transitions/effect.h"

class Animator28 : public Effect
{
public:
    // W + H frames; nullptr after them.
    TLedBitmap* GetOutputBitmap() override;
};
