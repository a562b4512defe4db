// Flash-text effect: the text colour's fill pattern runs under the text, to the
// left.
#pragma once

#include "effects/text/rainboweffect.h"

class RainbowLeftEffect : public RainbowEffect
{
public:
    void Create(const TFlashTextSnapshot& ARegion) override;
};
