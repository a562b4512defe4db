/*
 * Draws the page each frame and covers each strip still closed with background. Each lower strip
 * lags its neighbour by Count frames and then shrinks towards its far edge.
 */
#include "effects/transitions/rollingblind.h"

#include "effects/transitions/transitionshapes.h"

TLedBitmap* RollingBlind::GetOutputBitmap()
{
    const int N = NextFrame();
    const int W = Width;
    const int H = Height;
    const int Extent = Vertical == 0 ? H : W;
    int Count = 10;
    // An extent of 64 gives Count 10 and Size 7, while 160 gives Count 11 and Size 16.
    int Size = Extent / 10 + 1;
    if (Extent / 16 > 8) {
        Count = Extent / 16 + 1;
        Size = 16;
    }
    // Frames per pixel of a strip.
    const double Rate = double(Count) / Size;
    if (Size - int(N / Rate) < 0)
        return nullptr;
    DrawPage(Page());
    QPainterPath Covered;
    for (int K = Count; K >= 0; --K) {
        // Strip K covers E pixels ending at Size * K. With Count 10, Size 7 and Rate 1.43, the
        // last strip (K 10) has gone by N 12, since int(12 / 1.43) is 8, which is above 7.
        const int E = Size - int((Count + N - K) / Rate);
        if (E < 0)
            continue;
        if (Vertical == 0)
            Covered.addPath(RectanglePath(0, Size * K - E, W, E));
        else
            Covered.addPath(RectanglePath(Size * K - E, 0, E, H));
    }
    FillBackground(Covered);
    return Output.get();
}
