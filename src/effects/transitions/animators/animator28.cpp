/*
 * Counter-clockwise fan: each frame fills two page blades pivoting at the exact centre. Blade
 * one's free edge sweeps the top, the left side and the bottom; blade two's sweeps the bottom, the
 * right side and the top.
 */
#include "effects/transitions/animators/animator28.h"

#include <QPainterPath>
#include <QPolygonF>

TLedBitmap* Animator28::GetOutputBitmap()
{
    ClearOutput();
    const int N = NextFrame();
    const int W = Width;
    const int H = Height;
    if (N > W + H)
        return nullptr;
    // Exact halves for the points; the first phase ends at the integer half.
    const double W2 = W / 2.0;
    const double H2 = H / 2.0;
    QPointF A, B, C, D, E, F;
    // With W = 20 and H = 10, frame 5 puts the edges at (5, 0) and (15, 10).
    if (N < W / 2) {
        A = B = C = QPointF(W2 - N, 0);
        D = E = F = QPointF(W2 + N, H);
    } else if (N >= W2 + H) {
        A = QPointF(0, 0);
        B = QPointF(0, H);
        C = QPointF(N - W2 - H, H);
        D = QPointF(W, H);
        E = QPointF(W, 0);
        F = QPointF(W - (N - W2 - H), 0);
    } else {
        A = QPointF(0, 0);
        B = C = QPointF(0, N - W2);
        D = QPointF(W, H);
        E = F = QPointF(W, H + W2 - N);
    }
    QPainterPath Blade1;
    Blade1.addPolygon(QPolygonF({QPointF(W2, H2), QPointF(W2, 0), A, B, C}));
    Blade1.closeSubpath();
    QPainterPath Blade2;
    Blade2.addPolygon(QPolygonF({QPointF(W2, H2), QPointF(W2, H), D, E, F}));
    Blade2.closeSubpath();
    FillWithPage(Blade1);
    FillWithPage(Blade2);
    return Output.get();
}
