// Flash-text effect: every character drifts into its cell from the left
// (Reverse: from the right) in 10 frames.
#pragma once

#include "effects/text/dynamictexteffectbase.h"

class ExcursionEffect : public DynamicTextEffectBase
{
public:
    void Create(const TFlashTextSnapshot& ARegion) override;
    // The character's picture of frame AFrame (1 .. 10): the part of the glyph
    // that has entered, on a transparent glyph-sized bitmap.
    std::unique_ptr<TLedBitmap> EnteredFrame(const TLedBitmap& AGlyph, int AFrame) const;

    bool Reverse = false;

protected:
    int TransformCharFrame(int AFrameIndex, std::unique_ptr<TLedBitmap>& AGlyph, int& AX, int& AY) override;
    void MakeCharBinary(std::unique_ptr<TLedBitmap> AGlyph, int AX, int AY) override;
};
