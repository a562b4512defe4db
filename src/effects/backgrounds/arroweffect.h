// Classic background: two red chevrons start back to back in the middle of
// the area and run out to the left and right edges. Only an area wider than
// high has room for them; on any other the effect makes no elements and
// names the reason in LeftOutNote.
#pragma once

#include "effects/backgrounds/dynamicbackgroundeffectbase.h"

class ArrowEffect : public DynamicBackgroundEffectBase
{
public:
    void Create(const TBackgroundSnapshot& AProgram, const TLedRect& AArea) override;

protected:
    void MakeElements() override;
};
