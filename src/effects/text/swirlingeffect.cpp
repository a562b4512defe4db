#include "effects/text/swirlingeffect.h"

#include <QPainter>

void SwirlingEffect::Create(const TFlashTextSnapshot& ARegion)
{
    DynamicTextEffectBase::Create(ARegion);
    FrameCount = 10;
}

std::unique_ptr<TLedBitmap> SwirlingEffect::FlyFrame(const TLedBitmap& AGlyph, int AFrame) const
{
    const int W = AGlyph.GetWidth();
    const int H = AGlyph.GetHeight();
    const int L = TextLength();
    const int C = CharIndex;
    auto Result = std::make_unique<TLedBitmap>(W, H);
    QPainter Painter(&Result->Image());
    const QImage& Glyph = AGlyph.Image();
    if (C == 1) {
        // Slides in from the left: its right part shows first.
        const int A = AFrame * W / 10;
        Painter.drawImage(QRect(0, 0, A, H), Glyph, QRect(W - A, 0, A, H));
    } else if (C == L) {
        // Comes in from the right, resting in place in frame 10.
        const int A = (10 - AFrame) * W / 10;
        Painter.drawImage(A, 0, Glyph);
    } else if (C % 2 == 1) {
        // Rises from below.
        const int A = (10 - AFrame) * H / 10;
        Painter.drawImage(0, A, Glyph);
    } else {
        // Slides down from above: its bottom part shows first.
        const int A = AFrame * H / 10;
        Painter.drawImage(QRect(0, 0, W, A), Glyph, QRect(0, H - A, W, A));
    }
    return Result;
}

int SwirlingEffect::TransformCharFrame(int AFrameIndex, std::unique_ptr<TLedBitmap>& AGlyph, int& AX, int& AY)
{
    AGlyph = FlyFrame(*AGlyph, AFrameIndex);
    return -1;
}

void SwirlingEffect::MakeCharBinary(std::unique_ptr<TLedBitmap> AGlyph, int AX, int AY)
{
    AddFrameSequence(AX, AY, 10, [&](int P) { return OnCleared(*FlyFrame(*AGlyph, P)); });
}
