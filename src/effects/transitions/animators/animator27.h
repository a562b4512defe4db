// Clockwise two-blade fan: two blades turning about the centre reveal the page.
#pragma once

#include "effects/transitions/effect.h"

class Animator27 : public Effect
{
public:
    // W + H frames; nullptr after them.
    TLedBitmap* GetOutputBitmap() override;
};
