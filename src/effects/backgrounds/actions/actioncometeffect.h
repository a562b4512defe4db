// Custom action: a strip of four cells per row of the program's elements
// (one element per row) crosses the area from left to right and comes back
// mirrored. With the comet trail the cells shrink towards the tail.
#pragma once

#include "effects/backgrounds/dynamicbackgroundeffectbase.h"

class ActionCometEffect : public DynamicBackgroundEffectBase
{
public:
    void Create(const TBackgroundSnapshot& AProgram, const TLedRect& AArea) override;

    // Rows of 16-dot cells; whether the cells shrink towards the tail.
    int Rows = 0;
    bool CometTrail = true;

protected:
    void MakeElements() override;
};
