// Growing cross: a cross centred on the region grows and shows the page.
#pragma once

#include "effects/transitions/effect.h"

#include <QPainterPath>

// The cross of the two rectangles (-3, -1, 6, 2) and (-1, -3, 2, 6), scaled
// by Scale and moved to the centre of a Width x Height area (winding fill).
QPainterPath CentredCross(double Scale, int Width, int Height);

class Animator39 : public Effect
{
public:
    // Frame n shows the page through the cross scaled by n; nullptr once the
    // larger side is below 2n.
    TLedBitmap* GetOutputBitmap() override;
};
