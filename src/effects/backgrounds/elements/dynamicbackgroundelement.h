// The library of the 26 element shapes that the custom background actions
// draw: each shape as paths for an element size inside a square box, and
// the element picture in the program's element colour. Class operations
// only; safe from any thread (random picks come from TLedRandom).
//
// Element numbers 0 to 25 name the shapes; any other number draws a plain
// circle. Sizes and boxes are in dots; an element of size a sits centred in
// a box of b with its top-left corner at (b - a) / 2.
#pragma once

#include "common/graphics/ledbitmap.h"
#include "common/colour/signledcolor.h"
#include "effects/backgrounds/backgroundsnapshot.h"

#include <QList>
#include <QPainterPath>
#include <QRectF>
#include <memory>

class TDynamicBackgroundElement
{
public:
    // The highest element number with a shape of its own.
    static constexpr int LastElement = 25;

    // The paths of element ANumber of size ASize in a box of ABox (only the
    // paths: the turns, mirrors and the discs of the picture are added by
    // MakeElementBitmap), and in ABounds their common bounds. Sizes below 1
    // give degenerate shapes (the wave keeps its single first point).
    static QList<QPainterPath> GetElementPaths(int ASize, int ABox, int ANumber, QRectF& ABounds);

    // A new ABox by ABox (at least 1) 32-bit picture cleared to the
    // background colour with element AElement drawn without anti-aliasing in
    // AColor (a random colour of AProgram's screen when AColor is random,
    // its pattern when it has one). A negative AElement on entry picks a
    // random entry of AElements and writes it back, so the caller's next call
    // draws the same element; with AElements empty that raises
    // EArgumentOutOfRange. ABounds receives the paths' bounds.
    static std::unique_ptr<TLedBitmap> MakeElementBitmap(const TBackgroundSnapshot& AProgram, int ASize, int ABox,
                                                         const QList<qint32>& AElements,
                                                         const TSignLedColor& AColor, QRectF& ABounds,
                                                         int& AElement);
};
