// Flash-text effect: the characters fly into place in 10 frames, the first
// from the left, the last from the right, the others from above and below in
// turn.
#pragma once

#include "effects/text/dynamictexteffectbase.h"

class SwirlingEffect : public DynamicTextEffectBase
{
public:
    void Create(const TFlashTextSnapshot& ARegion) override;

protected:
    int TransformCharFrame(int AFrameIndex, std::unique_ptr<TLedBitmap>& AGlyph, int& AX, int& AY) override;
    void MakeCharBinary(std::unique_ptr<TLedBitmap> AGlyph, int AX, int AY) override;

private:
    // The current character's picture of frame AFrame (1 .. 10) on a
    // transparent glyph-sized bitmap.
    std::unique_ptr<TLedBitmap> FlyFrame(const TLedBitmap& AGlyph, int AFrame) const;
};
