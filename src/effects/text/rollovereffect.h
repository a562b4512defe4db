// Flash-text effect: the characters turn about their horizontal axis one after
// another, 1 frame apart (20 frames each, L + 19 in all).
#pragma once

#include "effects/text/dynamictexteffectbase.h"

class RollOverEffect : public DynamicTextEffectBase
{
public:
    void Create(const TFlashTextSnapshot& ARegion) override;
    int CharFrames = 20;

protected:
    int TransformCharFrame(int AFrameIndex, std::unique_ptr<TLedBitmap>& AGlyph, int& AX, int& AY) override;
    void MakeCharBinary(std::unique_ptr<TLedBitmap> AGlyph, int AX, int AY) override;
};
