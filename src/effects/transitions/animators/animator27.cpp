/*
 * Clockwise fan: each frame fills two page blades pivoting at the centre. Blade one's free edge
 * sweeps the bottom, the left side and the top; blade two's sweeps the top, the right side and the
 * bottom.
 */
#include "effects/transitions/animators/animator27.h"

#include <QPainterPath>
#include <QPolygonF>

TLedBitmap* Animator27::GetOutputBitmap()
{
    ClearOutput();
    const int N = NextFrame();
    const int W = Width;
    const int H = Height;
    if (N > W + H)
        return nullptr;
    // Integer halves: the blades turn about the centre dot.
    const int W2 = W / 2;
    const int H2 = H / 2;
    QPointF A, B, C, D, E, F;
    // With W = 20 and H = 10, frame 5 puts the edges at (5, 10) and (15, 0).
    if (N < W2) {
        // Repeated points keep every phase a five-point polygon.
        A = B = C = QPointF(W2 - N, H);
        D = E = F = QPointF(W2 + N, 0);
    } else if (N < W2 + H) {
        A = QPointF(0, H);
        B = C = QPointF(0, W2 + H - N);
        D = QPointF(W, 0);
        E = F = QPointF(W, N - W2);
    } else {
        A = QPointF(0, H);
        B = QPointF(0, 0);
        C = QPointF(N - W2 - H, 0);
        D = QPointF(W, 0);
        E = QPointF(W, H);
        F = QPointF(W + W2 + H - N, H);
    }
    QPainterPath Blade1;
    Blade1.addPolygon(QPolygonF({QPointF(W2, H2), QPointF(W2, H), A, B, C}));
    Blade1.closeSubpath();
    QPainterPath Blade2;
    Blade2.addPolygon(QPolygonF({QPointF(W2, H2), QPointF(W2, 0), D, E, F}));
    Blade2.closeSubpath();
    FillWithPage(Blade1);
    FillWithPage(Blade2);
    return Output.get();
}
