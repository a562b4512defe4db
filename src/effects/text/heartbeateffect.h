// Flash-text effect: every character beats, shown at half its size in the first
// frame and whole in the second (2 frames).
#pragma once

#include "effects/text/dynamictexteffectbase.h"

class HeartBeatEffect : public DynamicTextEffectBase
{
public:
    void Create(const TFlashTextSnapshot& ARegion) override;

protected:
    int TransformCharFrame(int AFrameIndex, std::unique_ptr<TLedBitmap>& AGlyph, int& AX, int& AY) override;
    void MakeCharBinary(std::unique_ptr<TLedBitmap> AGlyph, int AX, int AY) override;
};
