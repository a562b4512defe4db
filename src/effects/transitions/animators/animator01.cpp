/*
 * Immediate display: each call clears the output, draws one whole page and marks it complete.
 */
#include "effects/transitions/animators/animator01.h"

TLedBitmap* Animator01::GetOutputBitmap()
{
    if (!OnNextPage)
        return nullptr;
    ClearOutput();
    NextFrame();
    // Without a first page, even the first call asks OnNextPage.
    if (FirstPage && Page()) {
        DrawPage(Page());
        PageComplete = true;
        FirstPage = false;
        return Output.get();
    }
    TLedBitmap* Next = TakeNextPage();
    PageComplete = true;
    if (!Next)
        return nullptr;
    DrawPage(Next);
    ReleasePage(Next);
    return Output.get();
}
