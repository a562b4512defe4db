// Scallops: a V-shaped opening, mirrored about the vertical middle line,
// uncovers the page.
#pragma once

#include "effects/transitions/effect.h"

class Scallops : public Effect
{
public:
    explicit Scallops(bool AVertical) : Vertical(AVertical) {}

    // True: the V points at the bottom middle and opens upwards, then two
    // side triangles shrink downwards; else the V opens from the top
    // middle and two top triangles shrink towards the middle. nullptr at the end.
    TLedBitmap* GetOutputBitmap() override;

    const bool Vertical;
    // The moving corners of the covered polygons, in pixels.
    int EdgeA = 0;
    int EdgeB = 0;
};

struct Animator25 : Scallops { Animator25() : Scallops(true) {} };
struct Animator26 : Scallops { Animator26() : Scallops(false) {} };
