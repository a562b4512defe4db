/*
 * Fills a band centred on the middle line with the page, widening it by 2 pixels a frame.
 */
#include "effects/transitions/curtainup.h"

#include "effects/transitions/transitionshapes.h"

TLedBitmap* CurtainUp::GetOutputBitmap()
{
    ClearOutput();
    const int N = NextFrame();
    const int W = Width;
    const int H = Height;
    // Height 32: frame 16 spans the region and frame 17 is the last.
    if (N > (Vertical ? W : H) / 2 + 1)
        return nullptr;
    if (Vertical)
        FillWithPage(RectanglePath(W / 2 - N, 0, 2 * N, H));
    else
        FillWithPage(RectanglePath(0, H / 2 - N, W, 2 * N));
    return Output.get();
}
