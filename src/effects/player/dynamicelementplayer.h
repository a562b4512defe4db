// Plays the card description of moving elements (a dynamic background or a
// flash text) the way the card animates it, for the editor's preview: every
// element starts at its place with its first icon and runs through its track
// one frame at a time. The player knows nothing of the effect that made the
// description, so every effect previews through it.
//
// How a step plays: it lasts Count frames (at least one); in each of them the
// element moves by DeltaX, DeltaY dots; a step whose Flag is 1 shows its icon
// (-1 hides the element), a step with icon -1 hides it whatever its flag,
// and a step with Flag 0 and another icon value shows the element's own
// (first) icon moved on by that value (a hold that blinks to a blank icon);
// icon value 0 with Flag 0 leaves the icon as it is. The cycle starts again
// from the first frame after the effect's FrameCount frames (after the
// longest track when the description has no frame count).
//
// The player keeps its own copies of the icons and records, so it outlives
// the effect; it is used by one thread.
#pragma once

#include "common/graphics/ledbitmap.h"
#include "effects/player/dynamiceffect.h"

#include <QImage>
#include <QPoint>
#include <QSize>
#include <vector>

class DynamicElementPlayer
{
public:
    // The elements of AEffect on an area of AArea dots.
    DynamicElementPlayer(const DynamicEffect& AEffect, QSize AArea);

    // Frames of one cycle: the effect's FrameCount, or without one the
    // longest track's frames plus the first frame.
    int FrameCount() const { return FFrameCount; }
    int ElementCount() const { return int(FElements.size()); }
    // Frame AFrame (counted from 0, taken modulo FrameCount): an area-sized
    // picture, transparent where no element shows.
    TLedBitmap Frame(int AFrame) const;

    // Where element AElement stands and which icon it shows (-1: hidden) at
    // frame AFrame of the cycle.
    struct TElementState
    {
        QPoint Place;
        int Icon = -1;
    };
    TElementState StateAt(int AElement, int AFrame) const;

private:
    struct TElement
    {
        QPoint Start;
        int Icon = -1;
        TLocusParaList Track;
    };

    QSize FArea;
    std::vector<QImage> FIcons;
    std::vector<TElement> FElements;
    int FFrameCount = 1;
};
