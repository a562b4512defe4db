// Custom action: a still picture of rows of the program's elements, the
// cells filled in from the right.
#pragma once

#include "effects/backgrounds/dynamicbackgroundeffectbase.h"

class ActionStillEffect : public DynamicBackgroundEffectBase
{
public:
    void Create(const TBackgroundSnapshot& AProgram, const TLedRect& AArea) override;

protected:
    void MakeElements() override;
};
