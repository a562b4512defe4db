/*
 * Each frame draws the whole page and then covers the still-closed part of each of the twenty
 * slats with the background.
 */
#include "effects/transitions/blind.h"

#include "effects/transitions/transitionshapes.h"

TLedBitmap* Blind::GetOutputBitmap()
{
    ClearOutput();
    const int N = NextFrame();
    const int W = Width;
    const int H = Height;
    const int Extent = Vertical ? H : W;
    // Extent 100 gives slats of 6 pixels; twenty slats always reach past the extent, and the
    // overhang falls outside the output.
    const int Slat = Extent / 20 + 1;
    // Frame n leaves Slat - n of each slat covered, so frame Slat is the fully open page and the
    // next call ends the transition.
    if (N > Extent / 2 + 1 || N > Slat)
        return nullptr;
    DrawPage(Page());
    QPainterPath Covered;
    for (int K = 0; K < 20; ++K) {
        const int Start = Slat * K + (Direction > 0 ? N : 0);
        if (Vertical)
            Covered.addPath(RectanglePath(0, Start, W, Slat - N));
        else
            Covered.addPath(RectanglePath(Start, 0, Slat - N, H));
    }
    FillBackground(Covered);
    return Output.get();
}
