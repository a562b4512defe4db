// Custom action: a grid of the program's elements (one element per row)
// turning in place in steps of 60 degrees, three turns one way and three
// back. An area lower than one cell gets no elements; LeftOutNote says why.
#pragma once

#include "effects/backgrounds/dynamicbackgroundeffectbase.h"

class ActionRotateEffect : public DynamicBackgroundEffectBase
{
public:
    // Cells of 16 dots on areas lower than 32, else of 32; one element per
    // cell, the last cell of a row may reach beyond the area.
    void Create(const TBackgroundSnapshot& AProgram, const TLedRect& AArea) override;

    int Rows = 0;
    int Cell = 16;

protected:
    void MakeElements() override;
};
