/*
 * Fills a right triangle anchored at the chosen corner with the page; it grows with n / S, S being
 * the smaller side, until frame S covers the region.
 */
#include "effects/transitions/cornertriangle.h"

#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>

TLedBitmap* CornerTriangle::GetOutputBitmap()
{
    ClearOutput();
    const int N = NextFrame();
    const int S = std::min(Width, Height);
    if (S < N)
        return nullptr;
    const double Scale = double(N) / S;
    const bool Left = Corner == TRegionCorner::BottomLeft || Corner == TRegionCorner::TopLeft;
    const bool Top = Corner == TRegionCorner::TopLeft || Corner == TRegionCorner::TopRight;
    // The right angle sits at the corner; the legs run into the region.
    const QPointF Apex(Left ? 0 : Width, Top ? 0 : Height);
    // Legs twice the region's sides put the long side through the opposite corner at frame S; for
    // 64 x 32 at frame 16 the legs are 64 and 32.
    const double LegX = 2.0 * Width * Scale * (Left ? 1 : -1);
    const double LegY = 2.0 * Height * Scale * (Top ? 1 : -1);
    QPainterPath Shape;
    Shape.addPolygon(QPolygonF({Apex, Apex + QPointF(LegX, 0), Apex + QPointF(0, LegY)}));
    Shape.closeSubpath();
    FillWithPage(Shape);
    return Output.get();
}
