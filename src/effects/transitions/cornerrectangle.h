// Rectangle from a corner: the page shows through a copy of the region's
// rectangle that grows from one corner until it covers the region. The four
// registered variants, Animator41 to Animator44, only pick the corner.
#pragma once

#include "effects/transitions/effect.h"

enum class TRegionCorner { BottomLeft, TopLeft, BottomRight, TopRight };

class CornerRectangle : public Effect
{
public:
    explicit CornerRectangle(TRegionCorner ACorner) : Corner(ACorner) {}

    // S frames (S the smaller side): frame n shows the region's rectangle
    // scaled by n / S, anchored at the corner; nullptr after them.
    TLedBitmap* GetOutputBitmap() override;

    const TRegionCorner Corner;
};

class Animator41 : public CornerRectangle
{
public:
    Animator41() : CornerRectangle(TRegionCorner::BottomLeft) {}
};

class Animator42 : public CornerRectangle
{
public:
    Animator42() : CornerRectangle(TRegionCorner::TopLeft) {}
};

class Animator43 : public CornerRectangle
{
public:
    Animator43() : CornerRectangle(TRegionCorner::BottomRight) {}
};

class Animator44 : public CornerRectangle
{
public:
    Animator44() : CornerRectangle(TRegionCorner::TopRight) {}
};
