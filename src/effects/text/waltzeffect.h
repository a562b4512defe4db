// Flash-text effect: every character turns about its vertical axis, narrowing
// and mirrored, in 20 frames.
#pragma once

#include "effects/text/dynamictexteffectbase.h"

class WaltzEffect : public DynamicTextEffectBase
{
public:
    void Create(const TFlashTextSnapshot& ARegion) override;
    // The glyph narrowed for frame AFrame (2 .. 20) of a 20-frame turn, mirrored
    // in its second and third quarter.
    static std::unique_ptr<TLedBitmap> TurnFrame(const TLedBitmap& AGlyph, int AFrame, bool AVertical);

protected:
    int TransformCharFrame(int AFrameIndex, std::unique_ptr<TLedBitmap>& AGlyph, int& AX, int& AY) override;
    void MakeCharBinary(std::unique_ptr<TLedBitmap> AGlyph, int AX, int AY) override;
};
