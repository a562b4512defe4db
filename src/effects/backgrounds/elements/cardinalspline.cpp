#include "effects/backgrounds/elements/cardinalspline.h"

namespace {

// The Bézier control points of the segment from P1 to P2 whose outer
// neighbours are P0 and P3: each end moves along its neighbours' chord by a
// third of the tension.
void AddSegment(QPainterPath& APath, const QPointF& P0, const QPointF& P1, const QPointF& P2, const QPointF& P3,
                double ATension)
{
    const double Scale = ATension / 3.0;
    APath.cubicTo(P1 + (P2 - P0) * Scale, P2 - (P3 - P1) * Scale, P2);
}

} // namespace

void TCardinalSpline::AddCurve(QPainterPath& APath, const QList<QPointF>& APoints, double ATension)
{
    const qsizetype N = APoints.size();
    if (N == 0)
        return;
    APath.moveTo(APoints[0]);
    for (qsizetype I = 0; I + 1 < N; ++I) {
        const QPointF& Before = APoints[I > 0 ? I - 1 : 0];
        const QPointF& After = APoints[I + 2 < N ? I + 2 : N - 1];
        AddSegment(APath, Before, APoints[I], APoints[I + 1], After, ATension);
    }
}

void TCardinalSpline::AddClosedCurve(QPainterPath& APath, const QList<QPointF>& APoints, double ATension)
{
    const qsizetype N = APoints.size();
    if (N == 0)
        return;
    APath.moveTo(APoints[0]);
    const auto At = [&](qsizetype I) -> const QPointF& { return APoints[((I % N) + N) % N]; };
    for (qsizetype I = 0; I < N && N > 1; ++I)
        AddSegment(APath, At(I - 1), At(I), At(I + 1), At(I + 2), ATension);
    APath.closeSubpath();
}
