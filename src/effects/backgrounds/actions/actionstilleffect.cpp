/*
 * Draws every row of element pictures into one area-sized picture. The single element shows that
 * picture in a single step.
 */
#include "effects/backgrounds/actions/actionstilleffect.h"

#include "effects/backgrounds/elements/backgroundtrack.h"

#include <algorithm>

void ActionStillEffect::Create(const TBackgroundSnapshot& AProgram, const TLedRect& AArea)
{
    DynamicBackgroundEffectBase::Create(AProgram, AArea);
    ElementCount = 1;
    UseIconIndex = true;
    KeepFrameCount = true;
}

void ActionStillEffect::MakeElements()
{
    const int W = Area.Width;
    const int H = Area.Height;
    // The same cell rule as the rotating action, so the grid is centred the same way.
    const int Cell = H >= 32 ? 32 : 16;
    const int Rows = std::max(0, H) / Cell;
    const int Top = (H - Rows * Cell) / 2;
    auto Picture = BackgroundTrack::FilledPicture(W, H, BackgroundTrack::BackgroundArgb());
    for (int R = 0; R < Rows; ++R) {
        int Number = -1;
        // The cells run from the right edge leftward, so a strip narrower than a cell is left at
        // the left edge. With W = 100 and Cell = 32, X is 68, 36 and then 4.
        for (int X = W - Cell; X >= 0; X -= Cell) {
            auto Element = BackgroundTrack::ElementPicture(*this, Cell - 3, Cell, Number);
            BackgroundTrack::DrawAt(*Picture, *Element, X, Top + Cell * R);
        }
    }
    AddIcon(std::move(Picture));
    auto Element = std::make_unique<ElementInitialInfo>();
    Element->Locus.append(LOCUSPARADCB::Create(0));
    Elements[0] = std::move(Element);
    FrameCount = 1;
}
