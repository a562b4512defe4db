// Flash-text effect: the characters light up one after another, 6 frames
// each (6L in all): a round bulb, a narrow one, a filament, the whole area in
// the character's colour, the whole area yellow, the character itself.
// Characters not yet lit are black.
#pragma once

#include "effects/text/dynamictexteffectbase.h"

class FlashBulbEffect : public DynamicTextEffectBase
{
public:
    void Create(const TFlashTextSnapshot& ARegion) override;

    int CharFrames = 6;

protected:
    int TransformCharFrame(int AFrameIndex, std::unique_ptr<TLedBitmap>& AGlyph, int& AX, int& AY) override;
    void MakeCharBinary(std::unique_ptr<TLedBitmap> AGlyph, int AX, int AY) override;
    // The light shape of phase K (1 circle, 2 narrow ellipse, 3 a line two
    // dots wide) on a bitmap of ASize, transparent or cleared to the default
    // colour (ACleared), drawn in AColor.
    static std::unique_ptr<TLedBitmap> LightShape(const QSize& ASize, int AK, TColor AColor, bool ACleared);
};
