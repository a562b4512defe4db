// Immediate display: every page appears at once and is shown complete.
#pragma once

#include "effects/transitions/effect.h"

class Animator01 : public Effect
{
public:
    // Without OnNextPage it ends at once, without a frame. The first call
    // shows the first page; every later call shows the next page from
    // OnNextPage, and the end of the pages ends the transition. Every frame,
    // and the end, has PageComplete set.
    TLedBitmap* GetOutputBitmap() override;

    // True until the first page has been shown.
    bool FirstPage = true;
};
