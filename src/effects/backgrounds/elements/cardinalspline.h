// Cardinal splines as cubic Bézier curves, so QPainterPath can hold and draw
// them: a curve through every given point whose tangent at a point is
// parallel to the chord of its two neighbours, scaled by the tension.
#pragma once

#include <QList>
#include <QPainterPath>
#include <QPointF>

class TCardinalSpline
{
public:
    // The tension drawing code uses unless told otherwise.
    static constexpr double DefaultTension = 0.5;

    // Appends the open curve through APoints to APath as a new figure, one
    // cubic segment per pair of neighbours; the end points take their
    // tangent from their only neighbour. One point gives a figure holding
    // just that point; no points add nothing.
    static void AddCurve(QPainterPath& APath, const QList<QPointF>& APoints, double ATension = DefaultTension);
    // As AddCurve, with a last segment back to the first point (neighbours
    // wrap around) and the figure closed.
    static void AddClosedCurve(QPainterPath& APath, const QList<QPointF>& APoints, double ATension = DefaultTension);
};
