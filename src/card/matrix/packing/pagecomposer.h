// Puts a rendered page over a region's background for the card: a new 24-bit
// bitmap of the page's size, cleared to the colour filter's default colour,
// the region background drawn, then the page drawn at (0, 0) with its pure
// black dots left out (they show the background).
#pragma once

#include "common/graphics/ledbitmap.h"

class TRegionInfo;

class PageComposer
{
public:
    PageComposer() = delete;

    static TLedBitmap Compose(const TRegionInfo& ARegion, const TLedBitmap& APage);
};
