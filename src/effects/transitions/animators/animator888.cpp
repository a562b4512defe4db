/*
 * Endless flash: odd frames show the page, even frames the background.
 */
#include "effects/transitions/animators/animator888.h"

TLedBitmap* Animator888::GetOutputBitmap()
{
    ClearOutput();
    const int N = NextFrame();
    if (N % 2 != 0)
        DrawPage(Page());
    return Output.get();
}
