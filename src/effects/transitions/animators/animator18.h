// Flash: the page and the background alternate for nine frames, the page
// first, each frame drawn over the previous one.
#pragma once

#include "effects/transitions/effect.h"

class Animator18 : public Effect
{
public:
    // Odd frames 1 to 9 draw the page over the previous frame, even frames
    // clear to the background; nullptr after the ninth.
    TLedBitmap* GetOutputBitmap() override;
};
