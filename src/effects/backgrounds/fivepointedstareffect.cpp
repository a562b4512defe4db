/*
 * Generates the falling-star background. Create builds one five-pointed outline once. MakeElements
 * then simulates every star frame by frame: it places anew any star not yet placed or below the
 * area, moves each star down and grows it, scales the outline to the star's size, and records the
 * icon key and place. Sizes and Positions carry each star's state from frame to frame, and the
 * loop ends once SpawnCount reaches SpawnBudget.
 */
#include "effects/backgrounds/fivepointedstareffect.h"

#include "effects/backgrounds/elements/backgroundtrack.h"

#include <QTransform>

void FivePointedStarEffect::Create(const TBackgroundSnapshot& AProgram, const TLedRect& AArea)
{
    DynamicBackgroundEffectBase::Create(AProgram, AArea);
    UseIconIndex = true;
    KeepFrameCount = false;
    // The corners of a pentagon of radius 10, every second one, truncated.
    const QPointF Corners[5] = {{9, -3}, {-5, 8}, {0, -10}, {5, 8}, {-9, -3}};
    StarPath = QPainterPath();
    StarPath.setFillRule(Qt::WindingFill);
    StarPath.moveTo(Corners[0]);
    // Joining every second corner in turn traces the five points; under the winding rule a fill
    // also covers the inner pentagon.
    for (int I = 1; I < 5; ++I)
        StarPath.lineTo(Corners[I]);
}

void FivePointedStarEffect::MakeElements()
{
    const int W = Area.Width;
    const int H = Area.Height;
    const int N = int(Elements.size());
    Sizes = QList<float>(N, 0);
    Positions = QList<QPoint>(N);
    const quint32 Red = TLedColor::Create(DrawColor).GetArgb();
    FrameStepAligner Aligner;
    for (int Frame = 0; SpawnCount < SpawnBudget; ++Frame) {
        for (int J = 0; J < N; ++J) {
            // Row 0 occurs only before a star's first placement, since every drawn frame moves a
            // star down 3 rows; so frame 0 places all stars.
            if (Positions[J].y() <= H && Positions[J].y() != 0)
                continue;
            const int X = Random(W);
            Positions[J] = QPoint(X, Random(H));
            Sizes[J] = float(Random(5) + 5);
            ++SpawnCount;
        }
        Aligner.Begin(Elements);
        for (int J = 0; J < N; ++J) {
            Positions[J].ry() += 3;
            Sizes[J] += 0.3f;
            const QPainterPath Star = QTransform::fromScale(Sizes[J] / 10.0, Sizes[J] / 10.0).map(StarPath);
            const int Key = BackgroundTrack::BoundsKey(Star);
            BackgroundTrack::CachedPathIcon(*this, Star, Key, Red);
            RecordFrame(J, Frame, Positions[J].x(), Positions[J].y(), Key);
        }
        Aligner.End(Elements);
    }
}
