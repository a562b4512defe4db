// Classic background: red vertical lines eight columns apart, one half
// coming in from the left and the other from the right, slide towards and
// through each other.
#pragma once

#include "effects/backgrounds/dynamicbackgroundeffectbase.h"

class FaceToFaceSlipLineEffect : public DynamicBackgroundEffectBase
{
public:
    void Create(const TBackgroundSnapshot& AProgram, const TLedRect& AArea) override;

    int LineSpacing = 8;

protected:
    void MakeElements() override;
};
