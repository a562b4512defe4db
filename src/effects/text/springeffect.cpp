/*
 * Stretches each character tall and lets it settle over 5 frames, each one starting a frame after
 * the one before. Growth gives the height added in each phase. TransformCharFrame stretches and
 * recentres the glyph per frame, while MakeCharBinary stores the 5 pictures once and places them
 * in the character's window.
 */
#include "effects/text/springeffect.h"

#include "effects/player/dynamicimagemaker.h"

#include <cmath>

namespace {

// The height added in phase K of a character's 5 frames.
int Growth(int K, int AHeight)
{
    // Phases 2, 3 and 4 add 2H, H and H/2 rounded down: a 16-dot glyph grows by 32, 16 and 8.
    // Phases 1 and 0 add nothing.
    switch (K) {
    case 2:
        return 2 * AHeight;
    case 3:
        return AHeight;
    case 4:
        return int(std::trunc(0.5 * AHeight));
    default:
        return 0;
    }
}

} // namespace

void SpringEffect::Create(const TFlashTextSnapshot& ARegion)
{
    DynamicTextEffectBase::Create(ARegion);
    CharFrames = 5;
    // The last character starts in frame L and runs for 5 frames: 3 characters make 7.
    FrameCount = TextLength() + 4;
}

int SpringEffect::TransformCharFrame(int AFrameIndex, std::unique_ptr<TLedBitmap>& AGlyph, int& AX, int& AY)
{
    const int C = CharIndex;
    // Before its start frame a character is black.
    if (AFrameIndex < C) {
        PaintBlack(*AGlyph);
        return -1;
    }
    // After its 5 frames the glyph stays unchanged; a single character has exactly 5 frames, so
    // the check is skipped.
    if (FrameCount > 5 && AFrameIndex >= C + 5)
        return -1;
    const int H = AGlyph->GetHeight();
    // Character 1 is in phase 1 in frame 1 and phase 0 in frame 5.
    if (const int Add = Growth((AFrameIndex - C + 1) % 5, H)) {
        AGlyph = DynamicImageMaker::Stretch(AGlyph.get(), 0, Add);
        // Moves up by half the height gained, so the stretch grows evenly above and below.
        AY += (H - AGlyph->GetHeight()) / 2;
    }
    return -1;
}

void SpringEffect::MakeCharBinary(std::unique_ptr<TLedBitmap> AGlyph, int AX, int AY)
{
    TTextStepList Window;
    int First = -1;
    int Previous = AGlyph->GetHeight();
    for (int K = 1; K <= CharFrames; ++K) {
        // K 5 gives phase 0, which adds nothing, so the last picture is a copy of the glyph.
        const int Add = Growth(K % 5, AGlyph->GetHeight());
        auto Picture = Add ? DynamicImageMaker::Stretch(AGlyph.get(), 0, Add) : std::make_unique<TLedBitmap>(*AGlyph);
        const int Height = Picture->GetHeight();
        const int Icon = AddIcon(std::move(Picture));
        if (K == 1)
            First = Icon;
        // Shifts by half the height change from the previous picture, the same recentring as
        // TransformCharFrame.
        Window.append(TTextStep{Icon, 0, (Previous - Height) / 2, 1});
        Previous = Height;
    }
    // The window starts at frame CharIndex - 1; only character 1 passes a start icon.
    AddElement(AX, AY, CharIndex == 1 ? First : -1, WindowSteps(CharIndex - 1, Window, -1));
}
