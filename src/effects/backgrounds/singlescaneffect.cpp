/*
 * Sets up two 4-dot-wide full-height bars sharing one icon; MakeElements puts one at each edge and
 * gives them opposite slides over the same range, so both tracks are equally long.
 */
#include "effects/backgrounds/singlescaneffect.h"

#include "effects/backgrounds/elements/backgroundtrack.h"

void SingleScanEffect::Create(const TBackgroundSnapshot& AProgram, const TLedRect& AArea)
{
    DynamicBackgroundEffectBase::Create(AProgram, AArea);
    ElementCount = 2;
    UseIconIndex = true;
    KeepFrameCount = true;
}

void SingleScanEffect::MakeElements()
{
    const int W = Area.Width;
    AddIcon(BackgroundTrack::FilledPicture(4, Area.Height, TLedColor::Create(DrawColor).GetArgb()));
    // Areas narrower than 5 dots leave no room to slide: the bars stand still.
    int Count = 0;
    for (int I = 0; I < 2; ++I) {
        auto Element = std::make_unique<ElementInitialInfo>();
        // Bar 1 starts at W - 4, so its right edge meets the area's; width 64 puts it at 60.
        Element->X = qint16((W - 4) * I);
        Count = BackgroundTrack::Slide(Element->Locus, I == 0 ? 1 : -1, 0, W - 5);
        Elements[size_t(I)] = std::move(Element);
    }
    FrameCount = Count + 1;
}
