/*
 * Circle of diameter ASize centred in the tile: TileSize 16 with ASize 6 gives a box at (5, 5).
 */
#include "effects/backgrounds/circleeffect.h"

QPainterPath CircleEffect::GetShape(int ASize) const
{
    const double Corner = (TileSize - ASize) / 2.0;
    QPainterPath Path;
    Path.addEllipse(QRectF(Corner, Corner, ASize, ASize));
    return Path;
}
