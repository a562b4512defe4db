// Flash-text effect: the characters rock one after another, 2 frames apart,
// through +45 and -45 degrees (13 frames each, 2L + 11 in all).
#pragma once

#include "effects/text/dynamictexteffectbase.h"

class DominoEffect : public DynamicTextEffectBase
{
public:
    void Create(const TFlashTextSnapshot& ARegion) override;
    int CharFrames = 13;
    float AngleStep = 15.0f;

protected:
    int TransformCharFrame(int AFrameIndex, std::unique_ptr<TLedBitmap>& AGlyph, int& AX, int& AY) override;
    void MakeCharBinary(std::unique_ptr<TLedBitmap> AGlyph, int AX, int AY) override;
};
