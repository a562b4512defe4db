#include "effects/text/dominoeffect.h"

#include "effects/player/dynamicimagemaker.h"

namespace {

// The tilt (in angle steps) of phase K of a character's 13 frames: up to +3
// and back, down to -3 and back; 0 where the glyph stands upright.
int Tilt(int K)
{
    switch (K) {
    case 2:
    case 3:
    case 4:
        return K - 1;
    case 5:
    case 6:
    case 8:
    case 9:
    case 10:
        return 7 - K;
    case 11:
    case 12:
        return K - 13;
    default:
        return 0;
    }
}

} // namespace

void DominoEffect::Create(const TFlashTextSnapshot& ARegion)
{
    DynamicTextEffectBase::Create(ARegion);
    CharFrames = 13;
    AngleStep = 15.0f;
    FrameCount = 2 * TextLength() + 11;
}

int DominoEffect::TransformCharFrame(int AFrameIndex, std::unique_ptr<TLedBitmap>& AGlyph, int& AX, int& AY)
{
    const int C = CharIndex;
    if (FrameCount - 13 > 1 && AFrameIndex >= 2 * C + 13)
        return -1;
    // Negative before the character's turn: no tilt.
    const int K = (AFrameIndex - 2 * C + 2) % 13;
    if (const int T = Tilt(K))
        AGlyph = DynamicImageMaker::Rotate(AGlyph.get(), float(T) * AngleStep);
    return -1;
}

void DominoEffect::MakeCharBinary(std::unique_ptr<TLedBitmap> AGlyph, int AX, int AY)
{
    TTextStepList Window;
    int First = -1;
    for (int K = 1; K <= CharFrames; ++K) {
        const int T = Tilt(K % 13);
        int Icon = 0;
        if (T != 0)
            Icon = AddIcon(DynamicImageMaker::Rotate(AGlyph.get(), float(T) * AngleStep));
        else
            Icon = AddIcon(std::make_unique<TLedBitmap>(*AGlyph));
        if (K == 1)
            First = Icon;
        Window.append(TTextStep{Icon, 0, 0, 1});
    }
    AddElement(AX, AY, First, WindowSteps(2 * CharIndex - 2, Window, 0));
}
