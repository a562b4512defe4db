// Shapes the transition families fill: rectangles that are empty when their
// size is zero or negative (a painter would turn them round) and closed polygons.
#pragma once

#include <QPainterPath>
#include <QPointF>
#include <QPolygonF>

#include <initializer_list>

// The rectangle (X, Y, W, H) in output pixels; an empty path when W or H is not above 0.
inline QPainterPath RectanglePath(double X, double Y, double W, double H)
{
    QPainterPath Path;
    if (W > 0 && H > 0)
        Path.addRect(X, Y, W, H);
    return Path;
}

// The closed polygon through Points, added to Path.
inline void AddPolygon(QPainterPath& Path, std::initializer_list<QPointF> Points)
{
    Path.addPolygon(QPolygonF(Points));
    Path.closeSubpath();
}

inline QPainterPath PolygonPath(std::initializer_list<QPointF> Points)
{
    QPainterPath Path;
    AddPolygon(Path, Points);
    return Path;
}
