/*
 * Simulates the snow background frame by frame. A flake in Sizes, Positions and Directions is
 * placed anew once its size has run down to zero. On every frame each flake takes one move from
 * its queued direction run and shrinks. It is then drawn as the shared sparkle, scaled and turned,
 * and its icon key and place are recorded. Generation stops once SpawnCount reaches SpawnBudget.
 */
#include "effects/backgrounds/snoweffect.h"

#include "effects/backgrounds/elements/backgroundtrack.h"

#include <QTransform>

void SnowEffect::Create(const TBackgroundSnapshot& AProgram, const TLedRect& AArea)
{
    DynamicBackgroundEffectBase::Create(AProgram, AArea);
    UseIconIndex = true;
    KeepFrameCount = false;
    Rotation = 0;
    SparklePath = BackgroundTrack::SparklePath();
}

void SnowEffect::MakeElements()
{
    const int W = Area.Width;
    const int H = Area.Height;
    const int N = int(Elements.size());
    Sizes = QList<float>(N, 0);
    Positions = QList<QPoint>(N);
    Directions = QList<QString>(N);
    const quint32 Red = TLedColor::Create(DrawColor).GetArgb();
    FrameStepAligner Aligner;
    for (int Frame = 0; SpawnCount < SpawnBudget; ++Frame) {
        for (int J = 0; J < N; ++J) {
            if (Sizes[J] > 0)
                continue;
            Sizes[J] = float(Random(15));
            // Flakes start away from the left edge: width 100 gives Random(80) + 20.
            const int X = int(Random(int(0.8 * W)) + 0.2 * W);
            Positions[J] = QPoint(X, Random(H));
            ++SpawnCount;
        }
        Aligner.Begin(Elements);
        for (int J = 0; J < N; ++J) {
            if (Directions[J].isEmpty()) {
                const int Digit = Random(8);
                // A run is Random(10) + 5 copies of one direction digit; each frame consumes the
                // first character, and an emptied run draws a new digit and length.
                Directions[J] = QString(Random(10) + 5, QChar('0' + Digit));
            }
            const int D = Directions[J].at(0).digitValue();
            Directions[J].remove(0, 1);
            Positions[J] += QPoint(4 * SnowColumn[D], 4 * BackgroundTrack::DirectionRow[D]);
            // A flake spawned at size 3 is drawn six times, at 2.5 down to 0, and respawns on the
            // next frame.
            Sizes[J] -= 0.5f;
            if (Rotation > 359)
                Rotation = 0;
            QTransform Matrix;
            Matrix.scale(Sizes[J] / 10.0, Sizes[J] / 10.0);
            Matrix.rotate(Rotation);
            ++Rotation;
            const QPainterPath Flake = Matrix.map(SparklePath);
            const double Width = Flake.boundingRect().width();
            // A flake less than one dot wide gets key 0 instead of a bounds key.
            const int Key = Width < 1 ? 0 : BackgroundTrack::BoundsKey(Flake);
            BackgroundTrack::CachedPathIcon(*this, Flake, Key, Red);
            RecordFrame(J, Frame, Positions[J].x(), Positions[J].y(), Key);
        }
        Aligner.End(Elements);
    }
}
