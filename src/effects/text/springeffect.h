// Flash-text effect: the characters spring up tall and settle one after another,
// 1 frame apart (5 frames each, L + 4 in all).
#pragma once

#include "effects/text/dynamictexteffectbase.h"

class SpringEffect : public DynamicTextEffectBase
{
public:
    void Create(const TFlashTextSnapshot& ARegion) override;
    int CharFrames = 5;

protected:
    int TransformCharFrame(int AFrameIndex, std::unique_ptr<TLedBitmap>& AGlyph, int& AX, int& AY) override;
    void MakeCharBinary(std::unique_ptr<TLedBitmap> AGlyph, int AX, int AY) override;
};
