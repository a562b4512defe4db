/*
 * Growing cross: each frame clears the output and fills, with the page, a plus-shaped path scaled
 * by the frame number about the region's centre.
 */
#include "effects/transitions/animators/animator39.h"

#include <QTransform>
#include <algorithm>

QPainterPath CentredCross(double Scale, int Width, int Height)
{
    QPainterPath Cross;
    Cross.setFillRule(Qt::WindingFill);
    Cross.addRect(-3, -1, 6, 2);
    Cross.addRect(-1, -3, 2, 6);
    QTransform Place;
    Place.translate(Width / 2.0, Height / 2.0);
    Place.scale(Scale, Scale);
    // The shape is moved, not the painter, so the page brush stays in place.
    QPainterPath Placed = Place.map(Cross);
    Placed.setFillRule(Qt::WindingFill);
    return Placed;
}

TLedBitmap* Animator39::GetOutputBitmap()
{
    ClearOutput();
    const int N = NextFrame();
    // With W = 40 and H = 20 it ends after frame 20, when the arms reach 60 dots from the centre.
    if (std::max(Width, Height) < 2 * N)
        return nullptr;
    FillWithPage(CentredCross(N, Width, Height));
    return Output.get();
}
