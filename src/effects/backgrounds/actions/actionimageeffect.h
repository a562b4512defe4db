// The picture slideshow background: the program's pictures, each stretched
// over the area, shown one after the other, each for a time set by the
// program's speed (1, 4, 7, ... seconds for the speeds 1, 2, 3, ...). A
// program without pictures (or an empty area) gets no elements; LeftOutNote
// says why.
#pragma once

#include "effects/backgrounds/dynamicbackgroundeffectbase.h"

class ActionImageEffect : public DynamicBackgroundEffectBase
{
public:
    void Create(const TBackgroundSnapshot& AProgram, const TLedRect& AArea) override;

    // Frames of 20 ms that one picture stays at speed ASpeed (taken as 1
    // when below 1).
    static int FramesPerPicture(int ASpeed);

protected:
    void MakeElements() override;
};
