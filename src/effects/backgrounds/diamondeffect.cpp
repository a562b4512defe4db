/*
 * Diamond with corners ASize from the tile centre on each axis: TileSize 16 with ASize 4 gives (4,
 * 8), (8, 4), (12, 8) and (8, 12).
 */
#include "effects/backgrounds/diamondeffect.h"

#include <QPolygonF>

QPainterPath DiamondEffect::GetShape(int ASize) const
{
    const double H = TileSize / 2.0;
    const double R = ASize;
    QPainterPath Path;
    Path.addPolygon(QPolygonF({QPointF(H - R, H), QPointF(H, H - R), QPointF(H + R, H), QPointF(H, H + R)}));
    Path.closeSubpath();
    return Path;
}
