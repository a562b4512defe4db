// Classic background: two red bars start at the two edges of the area and
// cross it towards each other, passing through one another.
#pragma once

#include "effects/backgrounds/dynamicbackgroundeffectbase.h"

class SingleScanEffect : public DynamicBackgroundEffectBase
{
public:
    void Create(const TBackgroundSnapshot& AProgram, const TLedRect& AArea) override;

protected:
    void MakeElements() override;
};
