/*
 * Draws the page and covers twenty strips with the background: even strips open from their far end
 * and odd strips from their near end, so neighbouring strips open in opposite directions.
 */
#include "effects/transitions/intersperse.h"

#include "effects/transitions/transitionshapes.h"

TLedBitmap* Intersperse::GetOutputBitmap()
{
    ClearOutput();
    const int N = NextFrame();
    const int W = Width;
    const int H = Height;
    // With Vertical and height 32, frame 32 leaves no cover and frame 33 ends the transition.
    if (N > (Vertical ? H : W))
        return nullptr;
    DrawPage(Page());
    const int Strip = (Vertical ? W : H) / 20 + 1;
    QPainterPath Covered;
    for (int K = 0; K < 20; ++K) {
        const bool Odd = K % 2 != 0;
        if (Vertical)
            Covered.addPath(RectanglePath(Strip * K, Odd ? N : 0, Strip, H - N));
        else
            Covered.addPath(RectanglePath(Odd ? N : 0, Strip * K, W - N, Strip));
    }
    FillBackground(Covered);
    return Output.get();
}
