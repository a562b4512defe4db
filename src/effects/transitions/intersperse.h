// Intersperse: twenty strips slide the cover away, neighbouring strips to
// opposite sides.
#pragma once

#include "effects/transitions/effect.h"

class Intersperse : public Effect
{
public:
    explicit Intersperse(bool AVertical) : Vertical(AVertical) {}

    // Extent frames (the height when Vertical: column strips move up and
    // down; else the width: row strips move left and right); nullptr after them.
    TLedBitmap* GetOutputBitmap() override;

    const bool Vertical;
};

struct Animator29 : Intersperse { Animator29() : Intersperse(false) {} };
struct Animator30 : Intersperse { Animator30() : Intersperse(true) {} };
