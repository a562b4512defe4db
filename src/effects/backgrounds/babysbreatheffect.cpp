/*
 * Simulates N groups of N sparkles frame by frame until the spawn budget is spent. A finished
 * group respawns all its sparkles at one new centre. Each live sparkle moves 0 to 2 dots per frame
 * along its direction and shrinks. Its path is scaled and turned into an icon that is cached by
 * bounds key, and the frame is recorded with RecordFrame. Dead sparkles record hide steps, so
 * every slot gets one step per frame.
 */
#include "effects/backgrounds/babysbreatheffect.h"

#include <QTransform>
#include <algorithm>

void BabysbreathEffect::Create(const TBackgroundSnapshot& AProgram, const TLedRect& AArea)
{
    DynamicBackgroundEffectBase::Create(AProgram, AArea);
    const int N = ElementCount;
    SlotMultiplier = N;
    // The budget grows by N²: with N = 2 it is 4 × 2 + 4 = 12 spawns.
    SpawnBudget += N * N;
    UseIconIndex = true;
    // FrameCount is then taken in MakeBinary from the last slot's step list.
    KeepFrameCount = false;
    // Each group starts counted as fully finished, so every group spawns on frame 0.
    GroupFinished = QList<int>(N, N);
    GroupLife = QList<int>(N, 1);
    SparklePath = BackgroundTrack::SparklePath();
}

void BabysbreathEffect::MakeElements()
{
    const int W = Area.Width;
    const int H = Area.Height;
    const int N = ElementCount;
    const int Slots = int(Elements.size());
    Sizes = QList<float>(Slots, 0);
    Angles = QList<float>(Slots, 0);
    Positions = QList<QPoint>(Slots);
    Directions = QList<QString>(Slots);
    Dead = QList<bool>(Slots, false);
    const quint32 Red = TLedColor::Create(DrawColor).GetArgb();
    const int Run = std::max(W, H);
    FrameStepAligner Aligner;
    for (int Frame = 0; SpawnCount < SpawnBudget && N > 0; ++Frame) {
        for (int P = 0; P < N; ++P) {
            if (GroupFinished[P] < N)
                continue;
            GroupLife[P] = Random(5) + 1;
            // Centres fall in the middle 60 % of the area: with W = 64, CentreX = Random(38) + 12,
            // which is 12 to 49.
            const int CentreX = Random(int(0.6 * W)) + int(0.2 * W);
            const QPoint Centre(CentreX, Random(int(0.6 * H)) + int(0.2 * H));
            for (int Q = 0; Q < N; ++Q) {
                const int S = P * N + Q;
                ++SpawnCount;
                Sizes[S] = float(Random(20));
                Angles[S] = float(Random(360));
                Positions[S] = Centre;
                Dead[S] = false;
                Directions[S].clear();
            }
            GroupFinished[P] = 0;
        }
        Aligner.Begin(Elements);
        for (int S = 0; S < Slots; ++S) {
            const int P = S / N;
            if (Dead[S]) {
                // A dead sparkle records key 0, so RecordFrame adds a hide step and the slot keeps
                // pace with the live ones.
                RecordFrame(S, Frame, Positions[S].x(), Positions[S].y(), 0);
                continue;
            }
            if (Directions[S].isEmpty())
                Directions[S] = QString(Run, QChar('0' + Random(8)));
            const int D = Directions[S].at(0).digitValue();
            Directions[S].remove(0, 1);
            const int StepX = Random(3) * BackgroundTrack::DirectionColumn[D];
            const int StepY = Random(3) * BackgroundTrack::DirectionRow[D];
            Positions[S] += QPoint(StepX, StepY);
            // A size of 0 to 19 shrinks by 2 / GroupLife per frame. With size 10 and GroupLife 5
            // it loses 0.4 per frame and dies after 25 frames. A size of 0 dies on its first
            // frame.
            Sizes[S] -= 2.0f / float(GroupLife[P]);
            if (Sizes[S] <= 0) {
                // Once all N sparkles of group P are dead, the group spawns again at the start of
                // the next frame.
                ++GroupFinished[P];
                Dead[S] = true;
            }
            QTransform Matrix;
            // Size 10 draws the sparkle path at its own scale; each sparkle keeps its own angle.
            Matrix.scale(Sizes[S] / 10.0, Sizes[S] / 10.0);
            Matrix.rotate(Angles[S]);
            const QPainterPath Sparkle = Matrix.map(SparklePath);
            const int Key = BackgroundTrack::BoundsKey(Sparkle);
            // Sparkles with equal bounds keys share one cached icon. The icon must be cached
            // before RecordFrame looks the key up.
            BackgroundTrack::CachedPathIcon(*this, Sparkle, Key, Red);
            RecordFrame(S, Frame, Positions[S].x(), Positions[S].y(), Key);
        }
        Aligner.End(Elements);
    }
}
