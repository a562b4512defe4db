// The custom tile action whose tiles show one of the program's elements
// growing; the element is picked at random from the program's list on the
// first frame and kept for every later frame.
#pragma once

#include "effects/backgrounds/circleeffect.h"

class ActionZoomOutEffect : public CircleEffect
{
public:
    // The program's element of size ASize in a tile-sized box, in the
    // program's element colour; raises EArgumentOutOfRange when the program
    // has no elements.
    std::unique_ptr<TLedBitmap> RenderTile(int ASize, QRectF& ABounds, int& AElement) override;
};
