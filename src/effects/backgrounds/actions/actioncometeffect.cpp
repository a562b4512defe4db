/*
 * Draws each row of 16-dot cells as four cells of a program element on a background-filled strip,
 * keeps the strip and its mirror as the two icons, and makes one element that slides the strip
 * from just left of the area past its right edge and back.
 */
#include "effects/backgrounds/actions/actioncometeffect.h"

#include "effects/backgrounds/elements/backgroundtrack.h"

#include <algorithm>

void ActionCometEffect::Create(const TBackgroundSnapshot& AProgram, const TLedRect& AArea)
{
    DynamicBackgroundEffectBase::Create(AProgram, AArea);
    // Only whole 16-dot rows count: a height of 40 gives 2 rows.
    Rows = std::max(0, AArea.Height) / 16;
    CometTrail = true;
    ElementCount = 1;
    UseIconIndex = true;
    KeepFrameCount = true;
}

void ActionCometEffect::MakeElements()
{
    constexpr int Cell = 16;
    constexpr int StripWidth = 4 * Cell;
    const int W = std::max(0, Area.Width);
    const int H = Area.Height;
    const int Shrink = CometTrail ? 4 : 0;
    // Centres the rows: 40 high with 2 rows leaves 8, so Top is 4.
    const int Top = (H - Rows * Cell) / 2;
    auto Strip = BackgroundTrack::FilledPicture(StripWidth, H, BackgroundTrack::BackgroundArgb());
    for (int R = 0; R < Rows; ++R) {
        int Number = -1;
        // The head (cell 0) on the right, the smallest cell at the left end.
        for (int K = 3; K >= 0; --K) {
            // With the trail the cells K = 3, 2, 1, 0 are 8, 12, 16 and 16 dots; without it all
            // are 16.
            const int Size = K > 1 ? Cell - (K - 1) * Shrink : Cell;
            auto Picture = BackgroundTrack::ElementPicture(*this, Size - 5, Cell, Number);
            BackgroundTrack::DrawAt(*Strip, *Picture, (3 - K) * Cell, Top + Cell * R);
        }
    }
    auto Back = BackgroundTrack::Mirrored(*Strip);
    AddIcon(std::move(Strip));
    AddIcon(std::move(Back));

    auto Element = std::make_unique<ElementInitialInfo>();
    Element->X = -StripWidth;
    const int There = BackgroundTrack::Slide(Element->Locus, 1, 0, W + StripWidth);
    LOCUSPARADCB Turn = LOCUSPARADCB::Create(1);
    Turn.Flag = 1;
    Element->Locus.append(Turn);
    const int Return = BackgroundTrack::Slide(Element->Locus, -1, 0, W + StripWidth);
    Elements[0] = std::move(Element);
    FrameCount = There + Return;
}
