// Rhombus: the page shows in a diamond growing from the middle, or a
// diamond cover shrinks away.
#pragma once

#include "effects/transitions/effect.h"

class Rhombus : public Effect
{
public:
    explicit Rhombus(bool AGrow) : Grow(AGrow) {}

    // Grow: as many frames as the longer side; otherwise as the shorter
    // side. nullptr after them.
    TLedBitmap* GetOutputBitmap() override;

    const bool Grow;
};

struct Animator37 : Rhombus { Animator37() : Rhombus(true) {} };
struct Animator38 : Rhombus { Animator38() : Rhombus(false) {} };
