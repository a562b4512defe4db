// Triangle from a corner: the page shows through a right triangle that grows
// from one corner, its legs along the two edges that meet there, until its
// long side passes the opposite corner. The four registered variants,
// Animator45 to Animator48, only pick the corner.
#pragma once

#include "effects/transitions/cornerrectangle.h"

class CornerTriangle : public Effect
{
public:
    explicit CornerTriangle(TRegionCorner ACorner) : Corner(ACorner) {}

    // S frames (S the smaller side): frame n shows the triangle with legs
    // 2W and 2H scaled by n / S; nullptr after them.
    TLedBitmap* GetOutputBitmap() override;

    const TRegionCorner Corner;
};

class Animator45 : public CornerTriangle
{
public:
    Animator45() : CornerTriangle(TRegionCorner::BottomLeft) {}
};

class Animator46 : public CornerTriangle
{
public:
    Animator46() : CornerTriangle(TRegionCorner::TopLeft) {}
};

class Animator47 : public CornerTriangle
{
public:
    Animator47() : CornerTriangle(TRegionCorner::BottomRight) {}
};

class Animator48 : public CornerTriangle
{
public:
    Animator48() : CornerTriangle(TRegionCorner::TopRight) {}
};
