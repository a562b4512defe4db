/*
 * Alternates the page and the background by frame parity, ending after frame 9.
 */
#include "effects/transitions/animators/animator18.h"

TLedBitmap* Animator18::GetOutputBitmap()
{
    const int N = NextFrame();
    if (N > 9)
        return nullptr;
    if (N % 2 != 0)
        DrawPage(Page());
    else
        ClearOutput();
    return Output.get();
}
