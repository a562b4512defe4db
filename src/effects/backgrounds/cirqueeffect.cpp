/*
 * Rings spawn with a random life of 0 to 31 at a random place. Each moves 3 dots per frame in runs
 * of 5 to 14 frames in one direction and loses 1 or 2 of its life per frame. A ring's diameter is
 * twice its life, and each diameter is drawn once and cached. A ring whose life runs out hides and
 * respawns on the next frame.
 */
#include "effects/backgrounds/cirqueeffect.h"

#include <QPainter>

void CirqueEffect::Create(const TBackgroundSnapshot& AProgram, const TLedRect& AArea)
{
    DynamicBackgroundEffectBase::Create(AProgram, AArea);
    UseIconIndex = true;
    KeepFrameCount = false;
}

int CirqueEffect::RingIcon(int AKey)
{
    // Keys of 0 or less, and keys already cached, only look up or add the default icon; nothing is
    // drawn.
    if (AKey <= 0 || IconCache.contains(AKey))
        return CachedIcon(std::max(0, AKey), nullptr);
    auto Ring = BackgroundTrack::FilledPicture(AKey, AKey, BackgroundTrack::BackgroundArgb());
    {
        QPainter Painter(&Ring->Image());
        Painter.setRenderHint(QPainter::Antialiasing, false);
        Painter.setPen(QPen(QColor::fromRgba(TLedColor::Create(DrawColor).GetArgb()), 1.0));
        Painter.setBrush(Qt::NoBrush);
        // The size AKey - 1 keeps the 1-dot outline inside the AKey × AKey picture.
        Painter.drawEllipse(QRectF(0, 0, AKey - 1, AKey - 1));
    }
    return CachedIcon(AKey, std::move(Ring));
}

void CirqueEffect::MakeElements()
{
    const int W = Area.Width;
    const int H = Area.Height;
    const int N = int(Elements.size());
    Lives = QList<int>(N, 0);
    Positions = QList<QPoint>(N);
    Directions = QList<QString>(N);
    FrameStepAligner Aligner;
    // The budget is 4 × N, so N = 0 means a budget of 0 and the loop never runs.
    for (int Frame = 0; SpawnCount < SpawnBudget; ++Frame) {
        for (int J = 0; J < N; ++J) {
            if (Lives[J] > 0)
                continue;
            // A life of 0 makes the ring hide on its first frame and respawn on the next.
            Lives[J] = Random(32);
            Positions[J] = QPoint(Random(W), Random(H));
            ++SpawnCount;
        }
        Aligner.Begin(Elements);
        for (int J = 0; J < N; ++J) {
            if (Directions[J].isEmpty()) {
                const int Digit = Random(8);
                Directions[J] = QString(Random(10) + 5, QChar('0' + Digit));
            }
            const int D = Directions[J].at(0).digitValue();
            Directions[J].remove(0, 1);
            Positions[J] += QPoint(3 * BackgroundTrack::DirectionColumn[D], 3 * BackgroundTrack::DirectionRow[D]);
            Lives[J] -= Random(2) + 1;
            const int Life = Lives[J];
            // Life 7 gives a 14-dot ring.
            const int Key = Life > 0 ? 2 * Life : 0;
            RingIcon(Key);
            // The offset of minus Life centres the ring on its position. RingIcon must run first,
            // because RecordFrame reads the icon from IconCache.
            RecordFrame(J, Frame, Positions[J].x() - Life, Positions[J].y() - Life, Key);
        }
        Aligner.End(Elements);
    }
}
