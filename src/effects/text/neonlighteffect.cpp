/*
 * Recolours every character each frame from a colour list chosen in Create by the screen's colour
 * mode. FrameColor walks that list with an offset per character, or picks at random when
 * RandomOrder is set. Both TransformCharFrame and MakeCharBinary render Piece() again in the
 * frame's colour rather than tinting the glyph they receive.
 */
#include "effects/text/neonlighteffect.h"

#include "common/core/ledrandom.h"
#include "common/colour/signcolorconstants.h"

void NeonLightEffect::Create(const TFlashTextSnapshot& ARegion)
{
    DynamicTextEffectBase::Create(ARegion);
    FrameCount = 10;
    RandomOrder = false;
    Backwards = false;
    // Colour mode 3 takes the same colours as mode 2.
    const quint8 Mode = Region().ColorMode == 3 ? 2 : Region().ColorMode;
    if (Mode == 0 || Mode == 255) {
        Colors = {GetSingleColorTable().first()};
    } else if (Mode == 1) {
        Colors = GetDoubleColorTable().mid(0, 3);
    } else if (Mode == 2 && Region().ColorGrayed != 0) {
        QList<TColor> Choices;
        for (TColor Color : GetFullColorTable()) {
            if (Color != GetLedBlackColor() && !Choices.contains(Color))
                Choices.append(Color);
        }
        Colors.clear();
        while (Colors.size() < 7 && !Choices.isEmpty())
            Colors.append(Choices.takeAt(TLedRandom::Bounded(quint32(Choices.size()))));
    } else {
        Colors = GetSevenColorTable().mid(0, 7);
    }
}

TColor NeonLightEffect::FrameColor(int AFrame) const
{
    const int Count = int(Colors.size());
    // With no colours, falls back to the font colour.
    if (Count == 0)
        return Region().FontInfo.Color.Color;
    if (RandomOrder)
        return Colors[TLedRandom::Bounded(quint32(Count))];
    // Character 1 in frame 1 takes index 0 and character 2 takes index 1, so neighbours differ by
    // one colour. With 3 colours, character 1 in frame 4 is back at index 0.
    return Colors[(AFrame + CharIndex - 2) % Count];
}

int NeonLightEffect::TransformCharFrame(int AFrameIndex, std::unique_ptr<TLedBitmap>& AGlyph, int& AX, int& AY)
{
    // If the glyph cannot be made, the previous glyph stays.
    if (auto Glyph = MakeTextGlyph(Piece(), FrameColor(AFrameIndex)))
        AGlyph = std::move(Glyph);
    return -1;
}

void NeonLightEffect::MakeCharBinary(std::unique_ptr<TLedBitmap> AGlyph, int AX, int AY)
{
    // AGlyph is not used here; each of the 10 frames is rendered from Piece().
    AddFrameSequence(AX, AY, 10, [&](int P) { return MakeTextGlyph(Piece(), FrameColor(P)); });
}
