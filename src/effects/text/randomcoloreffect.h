// Flash-text effect: every character takes a colour of the screen at random
// in each of its 10 frames.
#pragma once

#include "effects/text/neonlighteffect.h"

class RandomColorEffect : public NeonLightEffect
{
public:
    void Create(const TFlashTextSnapshot& ARegion) override;
};
