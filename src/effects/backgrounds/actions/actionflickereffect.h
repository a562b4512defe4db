// Custom action: a grid of the program's elements (one element per row of
// 16-dot cells) blinking: each cell shows its row's element and a blank in
// turn. An area lower than one cell gets no elements; LeftOutNote says why.
#pragma once

#include "effects/backgrounds/dynamicbackgroundeffectbase.h"

class ActionFlickerEffect : public DynamicBackgroundEffectBase
{
public:
    void Create(const TBackgroundSnapshot& AProgram, const TLedRect& AArea) override;

    int Rows = 0;

protected:
    void MakeElements() override;
};
