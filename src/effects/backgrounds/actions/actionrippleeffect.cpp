#include "effects/backgrounds/actions/actionrippleeffect.h"

#include "common/core/ledexception.h"
#include "common/log/loghandler.h"
#include "effects/backgrounds/elements/backgroundtrack.h"
#include "effects/backgrounds/elements/dynamicbackgroundelement.h"

namespace {

// Column and row step of a direction digit, clockwise from up.
constexpr int ColumnSteps[8] = {0, 1, 1, 1, 0, -1, -1, -1};
constexpr int RowSteps[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
// Dots an element moves per frame along its direction.
constexpr int Stride = 3;

} // namespace

void ActionRippleEffect::Create(const TBackgroundSnapshot& AProgram, const TLedRect& AArea)
{
    DynamicBackgroundEffectBase::Create(AProgram, AArea);
    UseIconIndex = true;
}

void ActionRippleEffect::MakeElements()
{
    const QList<qint32>& Numbers = Program.DynamicBackgroundElements;
    if (Numbers.isEmpty())
        throw EArgumentOutOfRange();
    // Always the last element of the list, never a random pick.
    int Element = Numbers.last();
    const int Count = std::max(0, ElementCount);
    const int W = Area.Width;
    const int H = Area.Height;
    Lives.assign(size_t(Count), 0);
    Positions.assign(size_t(Count), QPoint());
    Directions.assign(size_t(Count), QString());

    // A respawn may jump further than one step holds; the others then wait
    // so that every track keeps one step per frame (the last slot's length
    // is the frame count).
    FrameStepAligner Aligner;
    for (int Frame = 0; SpawnCount < SpawnBudget && Count > 0; ++Frame) {
        for (int J = 0; J < Count; ++J) {
            if (Lives[size_t(J)] >= 1)
                continue;
            ++SpawnCount;
            Lives[size_t(J)] = Random(32);
            const int X = Random(W);
            Positions[size_t(J)] = QPoint(X, Random(H));
        }
        Aligner.Begin(Elements);
        for (int J = 0; J < Count; ++J) {
            QString& Run = Directions[size_t(J)];
            if (Run.isEmpty()) {
                const int Digit = Random(8);
                Run = QString(Random(10) + 5, QChar(u'0' + Digit));
            }
            const int D = Run.at(0).digitValue();
            Run.remove(0, 1);
            QPoint& At = Positions[size_t(J)];
            At += QPoint(Stride * ColumnSteps[D], Stride * RowSteps[D]);
            int& Life = Lives[size_t(J)];
            Life -= Random(2) + 1;
            const int X = At.x() - Life;
            const int Y = At.y() - Life;
            const int Key = 2 * Life < 1 ? 0 : 2 * Life;
            if (!IconCache.contains(Key)) {
                std::unique_ptr<TLedBitmap> Picture;
                if (Key >= 1) {
                    QRectF Bounds;
                    Picture = TDynamicBackgroundElement::MakeElementBitmap(
                        Program, Key, Key, Numbers, Program.DynamicBackgroundElementColor, Bounds, Element);
                    TLogHandler::Log(QStringLiteral("%1,%2").arg(Picture->GetWidth()).arg(Picture->GetHeight()));
                }
                CachedIcon(Key, std::move(Picture));
            }
            RecordFrame(J, Frame, X, Y, Key);
        }
        Aligner.End(Elements);
    }
}
