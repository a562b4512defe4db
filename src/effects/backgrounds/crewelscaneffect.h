// Classic background: a pair of red bars (4 dots wide, 4 apart) runs from
// the left edge to the right one and back.
#pragma once

#include "effects/backgrounds/dynamicbackgroundeffectbase.h"

class CrewelScanEffect : public DynamicBackgroundEffectBase
{
public:
    void Create(const TBackgroundSnapshot& AProgram, const TLedRect& AArea) override;

protected:
    void MakeElements() override;
};
