/*
 * Sets up the sideways slip lines. Create takes the element count from the area width, and
 * MakeElements gives every line the same 3-dot-wide full-height icon, a start left of the area and
 * a slide track; the last track's length fixes the frame count.
 */
#include "effects/backgrounds/sideswaysliplineeffect.h"

#include "effects/backgrounds/elements/backgroundtrack.h"

#include <algorithm>

void SideswaySlipLineEffect::Create(const TBackgroundSnapshot& AProgram, const TLedRect& AArea)
{
    DynamicBackgroundEffectBase::Create(AProgram, AArea);
    // One line per LineSpacing columns, rounded up.
    const int W = std::max(0, AArea.Width);
    // E.g. width 64 and spacing 9: (64 + 8) / 9 = 8 lines.
    ElementCount = (W + LineSpacing - 1) / LineSpacing;
    UseIconIndex = true;
    KeepFrameCount = true;
}

void SideswaySlipLineEffect::MakeElements()
{
    const int W = Area.Width;
    AddIcon(BackgroundTrack::FilledPicture(3, Area.Height, TLedColor::Create(DrawColor).GetArgb()));
    int Count = 0;
    for (int I = 0; I < ElementCount; ++I) {
        auto Element = std::make_unique<ElementInitialInfo>();
        Element->X = qint16(LineSpacing * I - W);
        Count = BackgroundTrack::Slide(Element->Locus, 1, 0, 2 * W - 1);
        Elements[size_t(I)] = std::move(Element);
    }
    FrameCount = Count + 1;
}
