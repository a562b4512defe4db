/*
 * A slip-line effect in which bars 3 dots wide and as tall as the area slide towards each other
 * from both sides. Create sizes the element count to the area's width, and MakeElements builds the
 * one shared icon and one slide per bar.
 */
#include "effects/backgrounds/facetofacesliplineeffect.h"

#include "effects/backgrounds/elements/backgroundtrack.h"

#include <algorithm>

void FaceToFaceSlipLineEffect::Create(const TBackgroundSnapshot& AProgram, const TLedRect& AArea)
{
    DynamicBackgroundEffectBase::Create(AProgram, AArea);
    const int W = std::max(0, AArea.Width);
    // One line per LineSpacing columns, rounded up: a width of 100 with a spacing of 10 gives 10.
    ElementCount = (W + LineSpacing - 1) / LineSpacing;
    UseIconIndex = true;
    KeepFrameCount = true;
}

void FaceToFaceSlipLineEffect::MakeElements()
{
    const int W = Area.Width;
    const int N = ElementCount;
    const int Half = N / 2;
    // The lines travel until they have crossed; five columns fewer per extra
    // line. Never below one frame.
    const int Length = std::max(1, 2 * W - 5 * (N - 1));
    AddIcon(BackgroundTrack::FilledPicture(3, Area.Height, TLedColor::Create(DrawColor).GetArgb()));
    int Count = 0;
    for (int I = 0; I < N; ++I) {
        auto Element = std::make_unique<ElementInitialInfo>();
        const bool FromLeft = I < Half;
        // Elements in the first half start to the left, up to half the width outside the area; the
        // rest start at or beyond its right edge.
        Element->X = qint16(FromLeft ? LineSpacing * I - W / 2 + 5 : LineSpacing * (I - Half) + W);
        Count = BackgroundTrack::Slide(Element->Locus, FromLeft ? 1 : -1, 0, Length - 1);
        Elements[size_t(I)] = std::move(Element);
    }
    // Every element gets the same slide, so the last Count stands for all of them; the extra frame
    // is the starting position.
    FrameCount = Count + 1;
}
