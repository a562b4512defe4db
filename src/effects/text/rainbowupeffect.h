// Flash-text effect: the text colour's fill pattern runs up under the text.
#pragma once

#include "effects/text/rainboweffect.h"

class RainbowUpEffect : public RainbowEffect
{
public:
    void Create(const TFlashTextSnapshot& ARegion) override;
};
