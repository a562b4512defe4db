// Flash-text effect: the text colour's fill pattern runs under the text, down.
#pragma once

#include "effects/text/rainboweffect.h"

class RainbowDownEffect : public RainbowEffect
{
public:
    void Create(const TFlashTextSnapshot& ARegion) override;
};
