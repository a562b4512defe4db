/*
 * Turns each character about its vertical axis over 20 frames. TurnFrame narrows and mirrors a
 * glyph for one frame; it is static, so RollOverEffect also uses it about the horizontal axis.
 * TransformCharFrame swaps in the frame's picture, recentred. MakeCharBinary builds the pictures
 * of frames 2..10 once and plays them forward and back.
 */
#include "effects/text/waltzeffect.h"

#include "effects/player/dynamicimagemaker.h"

#include <cmath>

void WaltzEffect::Create(const TFlashTextSnapshot& ARegion)
{
    DynamicTextEffectBase::Create(ARegion);
    FrameCount = 20;
}

std::unique_ptr<TLedBitmap> WaltzEffect::TurnFrame(const TLedBitmap& AGlyph, int AFrame, bool AVertical)
{
    // Four quarters of five frames: narrowing, widening mirrored, narrowing
    // mirrored, widening.
    const double Size = AVertical ? AGlyph.GetHeight() : AGlyph.GetWidth();
    double Cut = 0;
    bool Mirror = false;
    if (AFrame <= 5) {
        // Width 10 gives cuts of 2 in frame 2 and 8 in frame 5. From frame 6 the glyph is mirrored
        // and the cut falls to 0 by frame 10, a full mirrored glyph. Frames 11..15 narrow again
        // and 16..20 widen.
        Cut = Size * AFrame / 5 - 2;
    } else if (AFrame <= 10) {
        Cut = Size * (10 - AFrame) / 5;
        Mirror = true;
    } else if (AFrame <= 15) {
        Cut = Size * (AFrame - 10) / 5 - 2;
        Mirror = true;
    } else {
        Cut = Size * (20 - AFrame) / 5;
    }
    TLedBitmap Source = AGlyph;
    if (Mirror)
        DynamicImageMaker::Flip(&Source, AVertical);
    // Truncates toward zero before stretching by minus the cut along the chosen axis.
    const int Trunc = int(std::trunc(Cut));
    return DynamicImageMaker::Stretch(&Source, AVertical ? 0 : -Trunc, AVertical ? -Trunc : 0);
}

int WaltzEffect::TransformCharFrame(int AFrameIndex, std::unique_ptr<TLedBitmap>& AGlyph, int& AX, int& AY)
{
    // Frame 1 shows the glyph as it is.
    if (AFrameIndex <= 1)
        return -1;
    const int W = AGlyph->GetWidth();
    const int H = AGlyph->GetHeight();
    AGlyph = TurnFrame(*AGlyph, AFrameIndex, false);
    // Half the width lost moves the narrowed picture to stay centred.
    AX += (W - AGlyph->GetWidth()) / 2;
    AY += (H - AGlyph->GetHeight()) / 2;
    return -1;
}

void WaltzEffect::MakeCharBinary(std::unique_ptr<TLedBitmap> AGlyph, int AX, int AY)
{
    // Icons r = 1 (the glyph) .. 10; the turn runs to r = 10 and back to 1.
    QList<int> Icon(11);
    QList<QSize> Size(11);
    // Copied first, because AGlyph is moved into the icon list next and the turns still need it.
    const TLedBitmap Glyph = *AGlyph;
    Size[1] = Glyph.GetSize();
    Icon[1] = AddIcon(std::move(AGlyph));
    for (int R = 2; R <= 10; ++R) {
        auto Turned = TurnFrame(Glyph, R, false);
        Size[R] = Turned->GetSize();
        Icon[R] = AddIcon(std::move(Turned));
    }
    TTextStepList Steps;
    QSize Previous = Size[1];
    const auto Show = [&](int R) {
        // Offsets are relative to the previous picture's size, keeping each one centred.
        Steps.append(TTextStep{Icon[R], (Previous.width() - Size[R].width()) / 2,
                               (Previous.height() - Size[R].height()) / 2, 1});
        Previous = Size[R];
    };
    // Plays icons 2..10 and then 9..1, 18 steps after the start icon, reusing the stored pictures
    // rather than computing frames 11..20.
    for (int R = 2; R <= 10; ++R)
        Show(R);
    for (int R = 9; R >= 1; --R)
        Show(R);
    Steps.append(TTextStep{});
    AddElement(AX, AY, Icon[1], Steps);
}
