// Flash-text effect: the text colour's fill pattern runs under the whole
// text, one dot per frame, to the left (the base), up, down, left or right.
// Without a fill pattern the text stays as it is.
#pragma once

#include "effects/text/dynamictexteffectbase.h"

class RainbowEffect : public DynamicTextEffectBase
{
public:
    enum TDirection : quint8 { Up = 0, Down = 1, Left = 2, Right = 3 };

    // Frames: the height of the text (RainbowUp and RainbowDown: of the region).
    void Create(const TFlashTextSnapshot& ARegion) override;

    quint8 Direction = Left;
    int Span = 0;

protected:
    int TransformCharFrame(int AFrameIndex, std::unique_ptr<TLedBitmap>& AGlyph, int& AX, int& AY) override;
    void MakeCharBinary(std::unique_ptr<TLedBitmap> AGlyph, int AX, int AY) override;
    // Sets the direction and the frames it implies.
    void SetDirection(quint8 ADirection);

private:
    // The glyph with the pattern shifted for frame AFrame drawn over it.
    std::unique_ptr<TLedBitmap> ShiftedFrame(const TLedBitmap& AGlyph, int AFrame) const;
};
