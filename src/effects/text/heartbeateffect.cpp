/*
 * Beats each character between half size and whole over 2 frames. In frame 1, TransformCharFrame
 * shrinks the glyph and shifts its position to keep the same centre. MakeCharBinary stores the
 * whole and the halved glyph as two icons, plus one step to the small icon with the same centring
 * offset.
 */
#include "effects/text/heartbeateffect.h"

#include "effects/player/dynamicimagemaker.h"

void HeartBeatEffect::Create(const TFlashTextSnapshot& ARegion)
{
    DynamicTextEffectBase::Create(ARegion);
    FrameCount = 2;
}

int HeartBeatEffect::TransformCharFrame(int AFrameIndex, std::unique_ptr<TLedBitmap>& AGlyph, int& AX, int& AY)
{
    if (AFrameIndex == 1) {
        const int W = AGlyph->GetWidth();
        const int H = AGlyph->GetHeight();
        // Stretches by minus half of each side; the new size is read back after, so the offsets
        // use the real result.
        AGlyph = DynamicImageMaker::Stretch(AGlyph.get(), -(W / 2), -(H / 2));
        // Moves by half the size lost, so the smaller glyph stays centred on the original cell.
        AX += (W - AGlyph->GetWidth()) / 2;
        AY += (H - AGlyph->GetHeight()) / 2;
    }
    return -1;
}

void HeartBeatEffect::MakeCharBinary(std::unique_ptr<TLedBitmap> AGlyph, int AX, int AY)
{
    const int W = AGlyph->GetWidth();
    const int H = AGlyph->GetHeight();
    auto Half = DynamicImageMaker::Stretch(AGlyph.get(), -(W / 2), -(H / 2));
    const int HalfW = Half->GetWidth();
    const int HalfH = Half->GetHeight();
    const int First = AddIcon(std::move(AGlyph));
    const int Small = AddIcon(std::move(Half));
    // The full glyph is the start icon; the single step switches to the halved one, shifted to its
    // centre.
    AddElement(AX, AY, First, {TTextStep{Small, (W - HalfW) / 2, (H - HalfH) / 2, 1}});
}
