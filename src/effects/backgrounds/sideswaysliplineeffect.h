// Classic background: red vertical lines nine columns apart slide in from
// the left and cross the whole area.
#pragma once

#include "effects/backgrounds/dynamicbackgroundeffectbase.h"

class SideswaySlipLineEffect : public DynamicBackgroundEffectBase
{
public:
    void Create(const TBackgroundSnapshot& AProgram, const TLedRect& AArea) override;

    int LineSpacing = 9;

protected:
    void MakeElements() override;
};
