// Box: the page shows in a square growing from the middle, or a cover
// shrinks from the edges towards the middle.
#pragma once

#include "effects/transitions/effect.h"

class Box : public Effect
{
public:
    explicit Box(bool AGrow) : Grow(AGrow) {}

    // Grow: a centred square of side 2n shows the page until it spans the
    // longer side. Otherwise a cover inset by n on every side shrinks away.
    // nullptr after the last frame.
    TLedBitmap* GetOutputBitmap() override;

    const bool Grow;
};

struct Animator35 : Box { Animator35() : Box(true) {} };
struct Animator36 : Box { Animator36() : Box(false) {} };
