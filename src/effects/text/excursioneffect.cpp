/*
 * Shows each character sliding into its glyph cell over 10 frames, from the left or, with Reverse,
 * from the right. EnteredFrame builds one frame's picture. TransformCharFrame swaps it in for the
 * glyph, and MakeCharBinary passes frames 1..10 to AddFrameSequence on a cleared background.
 */
#include "effects/text/excursioneffect.h"

#include <QPainter>

void ExcursionEffect::Create(const TFlashTextSnapshot& ARegion)
{
    DynamicTextEffectBase::Create(ARegion);
    FrameCount = 10;
    Reverse = false;
}

std::unique_ptr<TLedBitmap> ExcursionEffect::EnteredFrame(const TLedBitmap& AGlyph, int AFrame) const
{
    const int W = AGlyph.GetWidth();
    const int H = AGlyph.GetHeight();
    // Counts the dots shown so far, rounded down: a 16-dot glyph gives 1 dot in frame 1, 8 in
    // frame 5 and 16 in frame 10.
    const int Entered = AFrame * W / 10;
    auto Result = std::make_unique<TLedBitmap>(W, H);
    QPainter Painter(&Result->Image());
    // From the left, the glyph's right edge shows first. With Reverse, its left edge shows first,
    // drawn at the cell's right side.
    if (Reverse)
        Painter.drawImage(QRect(W - Entered, 0, Entered, H), AGlyph.Image(), QRect(0, 0, Entered, H));
    else
        Painter.drawImage(QRect(0, 0, Entered, H), AGlyph.Image(), QRect(W - Entered, 0, Entered, H));
    return Result;
}

int ExcursionEffect::TransformCharFrame(int AFrameIndex, std::unique_ptr<TLedBitmap>& AGlyph, int& AX, int& AY)
{
    AGlyph = EnteredFrame(*AGlyph, AFrameIndex);
    return -1;
}

void ExcursionEffect::MakeCharBinary(std::unique_ptr<TLedBitmap> AGlyph, int AX, int AY)
{
    AddFrameSequence(AX, AY, 10, [&](int P) { return OnCleared(*EnteredFrame(*AGlyph, P)); });
}
