/*
 * Square of half side ASize centred in the tile: TileSize 16 with ASize 4 gives corners from (4,
 * 4) to (12, 12).
 */
#include "effects/backgrounds/blockeffect.h"

#include <QPolygonF>

QPainterPath BlockEffect::GetShape(int ASize) const
{
    const double H = TileSize / 2.0;
    const double R = ASize;
    QPainterPath Path;
    Path.addPolygon(
        QPolygonF({QPointF(H - R, H - R), QPointF(H + R, H - R), QPointF(H + R, H + R), QPointF(H - R, H + R)}));
    Path.closeSubpath();
    return Path;
}
