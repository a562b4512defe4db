// The LED colour routines of the colour picker that drawing code needs
// without any picker on screen: random colours of a screen's palette, the
// highest palette index, and filling the white parts of a drawing with an
// LED colour or pattern.
//
// Colour modes: 0 single colour, 1 dual colour, 2 three primaries (full
// colour when the grey code is above 0); 3 is read as 2, 255 as 0, and any
// other value as three primaries without grey.
//
// Random draws come from TLedRandom. Safe from any thread.
#pragma once

#include "common/colour/signledcolor.h"

#include <QImage>
#include <QRect>

class TListRichEditLedColor;

class TLedColorPicker
{
public:
    // A random LED colour for a screen, with no pattern and the random flag
    // off: single colour gives red (the table's first entry); dual colour a
    // random entry of the four-entry table; full colour a random 24-bit
    // colour (0 becomes 255, red); three primaries without grey a random entry
    // of the eight-entry table. A black pick becomes the table's first entry.
    static TSignLedColor GetRandomColor(quint8 AColorMode, quint8 AColorGrayed);
    // A random colour of the same palette that is none of AExcluded: drawn
    // evenly from the palette's colours (black never, as GetRandomColor
    // never gives it) left after taking AExcluded away. Only when none is
    // left does it give GetRandomColor's draw.
    static TColor GetRandomColorExcept(quint8 AColorMode, quint8 AColorGrayed, const QList<TColor>& AExcluded);
    // The highest index of the screen's LED palette: 1 single colour, 3 dual
    // colour, 39 full colour, 7 three primaries without grey.
    static int GetColorHigh(quint8 AColorMode, quint8 AColorGrayed);
    // Gives the white parts of ABitmap within ARect the colour (or pattern)
    // AColor: the area is combined with a work picture of its size by a
    // bitwise AND of red, green and blue (alpha is kept), so white takes the
    // colour or pattern and black stays black. The work picture is AColor's
    // colour, or its pattern tiled (ATile) or stretched over the area. The
    // part of ARect outside ABitmap is ignored; nothing is reported.
    static void ApplyLedColor(QImage& ABitmap, const QRect& ARect, const TSignLedColor& AColor, bool ATile);
    // The picture of pattern AIndex of the screen's pattern table (see
    // TLedColorPatterns; 0 is the random picture); a null image outside the
    // table or for a single-colour screen.
    static QImage LoadPatternBitmap(int AIndex, quint8 AColorMode, quint8 AColorGrayed);

    // The most characters of one run that get a colour of their own: a run
    // read from a damaged colour file may claim billions of characters.
    static constexpr qint32 MaxRandomRunLength = 1 << 20;
    // Gives every run whose random flag is set a new list of one random
    // colour (GetRandomColor) per character of its range, at most
    // MaxRandomRunLength; an empty or reversed range gets an empty list.
    // Other runs are left as they are.
    static void FillRandomColors(TListRichEditLedColor& ARuns, quint8 AColorMode, quint8 AColorGrayed);
};
