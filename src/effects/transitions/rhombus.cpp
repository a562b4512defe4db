/*
 * Grow fills a diamond of half-diagonal N centred on the output with the page. Otherwise the whole
 * page is drawn and a diamond cover, with half-diagonals W - N and H - N, is filled with
 * background.
 */
#include "effects/transitions/rhombus.h"

#include "effects/transitions/transitionshapes.h"

#include <algorithm>

TLedBitmap* Rhombus::GetOutputBitmap()
{
    ClearOutput();
    const int N = NextFrame();
    const double W = Width;
    const double H = Height;
    if (Grow) {
        if (N > std::max(Width, Height))
            return nullptr;
        FillWithPage(PolygonPath({QPointF(W / 2 - N, H / 2), QPointF(W / 2, H / 2 - N), QPointF(W / 2 + N, H / 2),
                                  QPointF(W / 2, H / 2 + N)}));
    } else {
        if (N > std::min(Width, Height))
            return nullptr;
        DrawPage(Page());
        // With W 64, H 32 and N 0, the diamond reaches x -32 to 96 and y -16 to 48, which covers
        // everything. At N 32 its vertical half-diagonal is 0 and nothing is covered.
        FillBackground(PolygonPath({QPointF(N - W / 2, H / 2), QPointF(W / 2, N - H / 2),
                                    QPointF(1.5 * W - N, H / 2), QPointF(W / 2, 1.5 * H - N)}));
    }
    return Output.get();
}
