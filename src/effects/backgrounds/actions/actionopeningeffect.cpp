/*
 * Draws the left half of the area in the drawing colour with rows of program elements, mirrors it
 * for the right half, and makes two elements, one per half, that each slide Half columns outwards
 * and then back.
 */
#include "effects/backgrounds/actions/actionopeningeffect.h"

#include "effects/backgrounds/elements/backgroundtrack.h"

#include <algorithm>

void ActionOpeningEffect::Create(const TBackgroundSnapshot& AProgram, const TLedRect& AArea)
{
    DynamicBackgroundEffectBase::Create(AProgram, AArea);
    ElementCount = 2;
    UseIconIndex = true;
    KeepFrameCount = true;
}

void ActionOpeningEffect::MakeElements()
{
    constexpr int Cell = 16;
    const int W = std::max(0, Area.Width);
    const int H = Area.Height;
    const int Half = W / 2;
    const int Rows = std::max(0, H) / Cell;
    const int Top = (H - Rows * Cell) / 2;
    auto Leaf = BackgroundTrack::FilledPicture(Half, H, TLedColor::Create(DrawColor).GetArgb());
    for (int R = 0; R < Rows; ++R) {
        int Number = -1;
        // Cells fill from the middle outwards: Half = 50 puts them at 34, 18 and 2.
        for (int X = Half - Cell; X >= 0; X -= Cell) {
            auto Picture = BackgroundTrack::ElementPicture(*this, 13, Cell, Number);
            BackgroundTrack::DrawAt(*Leaf, *Picture, X, Top + Cell * R);
        }
    }
    auto Right = BackgroundTrack::Mirrored(*Leaf);
    AddIcon(std::move(Leaf));
    AddIcon(std::move(Right));

    for (int I = 0; I < 2; ++I) {
        auto Element = std::make_unique<ElementInitialInfo>();
        Element->X = qint16(I * Half);
        Element->IconIndex = qint16(I);
        // The left leaf (I = 0) slides left and the right one slides right; both then return.
        const int Out = I == 0 ? -1 : 1;
        BackgroundTrack::Slide(Element->Locus, Out, 0, Half);
        BackgroundTrack::Slide(Element->Locus, -Out, 0, Half);
        Elements[size_t(I)] = std::move(Element);
    }
    FrameCount = W;
}
