/*
 * Produces one wipe frame: the page fills a rectangle N pixels deep from the chosen edge, and a
 * frame number past extent + 1 ends the effect.
 */
#include "effects/transitions/overlap.h"

#include "effects/transitions/transitionshapes.h"

TLedBitmap* Overlap::GetOutputBitmap()
{
    ClearOutput();
    const int N = NextFrame();
    const int W = Width;
    const int H = Height;
    if (N > (Vertical ? H : W) + 1) {
        PageComplete = true;
        return nullptr;
    }
    if (Vertical)
        FillWithPage(RectanglePath(0, Direction > 0 ? 0 : H - N, W, N));
    else
        FillWithPage(RectanglePath(Direction > 0 ? 0 : W - N, 0, N, H));
    return Output.get();
}
