// What every dynamic effect (flash-text effects, dynamic backgrounds) offers:
// a still picture, preview frames, and the card description of its animation.
#pragma once

#include "common/graphics/ledbitmap.h"

#include <memory>

class IEffect
{
public:
    virtual ~IEffect() = default;

    // A still picture of the effect's content (the caller owns it), or null.
    virtual std::unique_ptr<TLedBitmap> GetBitmap() = 0;
    // Sets AFrameCount to the number of frames of one cycle and returns
    // preview frame AFrameIndex (counted from 1; the caller owns it), or null
    // when AFrameIndex is beyond the count.
    virtual std::unique_ptr<TLedBitmap> GetFrameBitmap(int AFrameIndex, int& AFrameCount) = 0;
    // Fills the effect's icon, icon-record, element-record and step lists
    // with the card description of the animation.
    virtual void MakeBinary() = 0;
};
