// Rolling blind: strips of the cover are released one after another.
#pragma once

#include "effects/transitions/effect.h"

class RollingBlind : public Effect
{
public:
    explicit RollingBlind(int AVertical) : Vertical(AVertical) {}

    // The output is not cleared: the whole page is drawn each call and the
    // strips still covered are filled with the background. Strips are 16
    // pixels from an extent of 144 on, else a tenth of the extent plus one;
    // nullptr once the last strip is gone.
    TLedBitmap* GetOutputBitmap() override;

    // 0: horizontal strips over the height; 1: vertical strips over the width.
    const int Vertical;
};

struct Animator31 : RollingBlind { Animator31() : RollingBlind(0) {} };
struct Animator32 : RollingBlind { Animator32() : RollingBlind(1) {} };
