/*
 * Reveals the page through a centred square that grows by 2 pixels a frame, or draws the page and
 * shrinks a background cover inset n from every edge.
 */
#include "effects/transitions/box.h"

#include "effects/transitions/transitionshapes.h"

#include <algorithm>

TLedBitmap* Box::GetOutputBitmap()
{
    ClearOutput();
    const int N = NextFrame();
    const int W = Width;
    const int H = Height;
    const int Longer = std::max(W, H);
    if (Grow) {
        // For 64 x 32 the square's side reaches 64 at frame 32, covering the region; frame 33 ends
        // it.
        if (Longer < 2 * N)
            return nullptr;
        FillWithPage(RectanglePath(W / 2.0 - N, H / 2.0 - N, 2 * N, 2 * N));
    } else {
        if (N > Longer / 2.0 + 1)
            return nullptr;
        DrawPage(Page());
        FillBackground(RectanglePath(N, N, W - 2 * N, H - 2 * N));
    }
    return Output.get();
}
