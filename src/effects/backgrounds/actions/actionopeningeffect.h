// Custom action: a two-leaf curtain. The left half of the area, red with
// rows of the program's elements filled in from the middle outwards, and its
// mirror image on the right open to the sides and close again.
#pragma once

#include "effects/backgrounds/dynamicbackgroundeffectbase.h"

class ActionOpeningEffect : public DynamicBackgroundEffectBase
{
public:
    void Create(const TBackgroundSnapshot& AProgram, const TLedRect& AArea) override;

protected:
    void MakeElements() override;
};
