/*
 * Shrinking cross: draws the page, then fills a centred background cross whose scale falls by one
 * each frame.
 */
#include "effects/transitions/animators/animator40.h"

#include "effects/transitions/animators/animator39.h"

#include <algorithm>

TLedBitmap* Animator40::GetOutputBitmap()
{
    DrawPage(Page());
    const int N = NextFrame();
    const int M = std::max(Width, Height);
    if (M < 3 * N)
        return nullptr;
    FillBackground(CentredCross(M / 3 - N, Width, Height));
    return Output.get();
}
