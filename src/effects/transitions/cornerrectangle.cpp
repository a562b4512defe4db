/*
 * Fills a copy of the region's rectangle, anchored at the chosen corner, with the page, scaling it
 * by n / S so that frame S covers the region.
 */
#include "effects/transitions/cornerrectangle.h"

#include <QPainterPath>
#include <algorithm>

TLedBitmap* CornerRectangle::GetOutputBitmap()
{
    ClearOutput();
    const int N = NextFrame();
    const int S = std::min(Width, Height);
    if (S < N)
        return nullptr;
    // For 64 x 32, S is 32: frame 16 shows a 32 x 16 rectangle and frame 32 shows the whole
    // region.
    const double Scale = double(N) / S;
    const double W = Width * Scale;
    const double H = Height * Scale;
    const bool Left = Corner == TRegionCorner::BottomLeft || Corner == TRegionCorner::TopLeft;
    const bool Top = Corner == TRegionCorner::TopLeft || Corner == TRegionCorner::TopRight;
    QPainterPath Shape;
    Shape.addRect(Left ? 0 : Width - W, Top ? 0 : Height - H, W, H);
    FillWithPage(Shape);
    return Output.get();
}
