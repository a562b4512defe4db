/*
 * Draws the page and covers a background band inset n from two opposite edges, so the page appears
 * from those edges inwards.
 */
#include "effects/transitions/curtainfall.h"

#include "effects/transitions/transitionshapes.h"

TLedBitmap* CurtainFall::GetOutputBitmap()
{
    ClearOutput();
    const int N = NextFrame();
    const int W = Width;
    const int H = Height;
    // Width 64 with Vertical gives 33 frames; at frame 32 the band's width reaches 0.
    if (N > (Vertical ? W : H) / 2 + 1)
        return nullptr;
    DrawPage(Page());
    if (Vertical)
        FillBackground(RectanglePath(N, 0, W - 2 * N, H));
    else
        FillBackground(RectanglePath(0, N, W, H - 2 * N));
    return Output.get();
}
