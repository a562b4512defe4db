// Picture routines of the dynamic text effects: rotation, mirroring,
// stretching and colouring of glyph bitmaps. Pixels are sampled nearest-
// neighbour. Stateless; safe from any thread.
#pragma once

#include "common/graphics/ledbitmap.h"
#include "common/colour/signledcolor.h"

#include <QRect>
#include <memory>

class DynamicImageMaker
{
public:
    // A new 32-bit bitmap of AImage's size, cleared to the colour filter's
    // default colour, with AImage rotated by AAngle degrees (clockwise on
    // screen) about (width div 2, height div 2); what leaves the bitmap is
    // cut off. Null for a null image.
    static std::unique_ptr<TLedBitmap> Rotate(const TLedBitmap* AImage, float AAngle);
    // Mirrors ABitmap in place, top to bottom when AVertical, else left to
    // right; returns ABitmap (null stays null).
    static TLedBitmap* Flip(TLedBitmap* ABitmap, bool AVertical);
    // A new 32-bit bitmap of (width + AAddWidth) × (height + AAddHeight),
    // each at least 1, with AImage stretched over the whole of it (nothing
    // cleared first). Null for a null image.
    static std::unique_ptr<TLedBitmap> Stretch(const TLedBitmap* AImage, int AAddWidth, int AAddHeight);
    // Gives the non-black dots of a white glyph within ARect the LED colour
    // AColor (its pattern tiled when ATile, else stretched over ARect);
    // black dots stay as they are. In place.
    static void Colorize(TLedBitmap& ABitmap, const QRect& ARect, const TSignLedColor& AColor, bool ATile);
};
