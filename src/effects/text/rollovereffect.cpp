/*
 * Turns each character about its horizontal axis for 20 frames, each one starting a frame after
 * the one before. TransformCharFrame finds a character's phase from the frame and its index, and
 * borrows WaltzEffect::TurnFrame in vertical mode. MakeCharBinary builds the 20 pictures once and
 * places them in the character's window, offset by its index.
 */
#include "effects/text/rollovereffect.h"

#include "effects/text/waltzeffect.h"

void RollOverEffect::Create(const TFlashTextSnapshot& ARegion)
{
    DynamicTextEffectBase::Create(ARegion);
    CharFrames = 20;
    // The last character starts in frame L and turns for 20 frames: 3 characters make 22 frames.
    FrameCount = TextLength() + 19;
}

int RollOverEffect::TransformCharFrame(int AFrameIndex, std::unique_ptr<TLedBitmap>& AGlyph, int& AX, int& AY)
{
    const int C = CharIndex;
    // Before its start frame a character is black.
    if (AFrameIndex < C) {
        PaintBlack(*AGlyph);
        return -1;
    }
    // After its 20 frames the glyph stays unchanged; with one character FrameCount is exactly 20,
    // so this check is skipped.
    if (FrameCount > 20 && AFrameIndex >= C + 20)
        return -1;
    // Character 2 gives K 1 in frame 2 and 0 in frame 21. Both leave the glyph as it is, and only
    // K 2..19 turn it.
    const int K = (AFrameIndex - C + 1) % 20;
    if (K >= 2) {
        const int W = AGlyph->GetWidth();
        const int H = AGlyph->GetHeight();
        AGlyph = WaltzEffect::TurnFrame(*AGlyph, K, true);
        AX += (W - AGlyph->GetWidth()) / 2;
        AY += (H - AGlyph->GetHeight()) / 2;
    }
    return -1;
}

void RollOverEffect::MakeCharBinary(std::unique_ptr<TLedBitmap> AGlyph, int AX, int AY)
{
    TTextStepList Window;
    int First = -1;
    QSize Previous = AGlyph->GetSize();
    for (int K = 1; K <= CharFrames; ++K) {
        const int Phase = K % 20;
        auto Picture = Phase >= 2 ? WaltzEffect::TurnFrame(*AGlyph, Phase, true) : std::make_unique<TLedBitmap>(*AGlyph);
        const QSize Size = Picture->GetSize();
        const int Icon = AddIcon(std::move(Picture));
        if (K == 1)
            First = Icon;
        // Offsets are relative to the previous picture, keeping each turned picture centred on the
        // glyph's cell.
        Window.append(TTextStep{Icon, (Previous.width() - Size.width()) / 2, (Previous.height() - Size.height()) / 2, 1});
        Previous = Size;
    }
    // The window starts at frame CharIndex - 1, one frame per character; only character 1 passes a
    // start icon.
    AddElement(AX, AY, CharIndex == 1 ? First : -1, WindowSteps(CharIndex - 1, Window, -1));
}
