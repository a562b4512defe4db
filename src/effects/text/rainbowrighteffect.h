// Flash-text effect: the text colour's fill pattern runs under the text, to the
// right.
#pragma once

#include "effects/text/rainboweffect.h"

class RainbowRightEffect : public RainbowEffect
{
public:
    void Create(const TFlashTextSnapshot& ARegion) override;
};
