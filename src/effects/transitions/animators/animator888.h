// Endless flash: the page and the background alternate for ever (border strips).
#pragma once

#include "effects/transitions/effect.h"

class Animator888 : public Effect
{
public:
    // Odd frames show the page, even frames the background; never nullptr.
    TLedBitmap* GetOutputBitmap() override;
};
