// The fill patterns an LED colour may carry, drawn by the program from the
// colour table of the screen's colour mode (the same pictures every run).
//
// Entry 0 of every table is the "random" picture: one dot-wide diagonal band
// of each colour of the palette, in table order. Entries 1 and up are the
// patterns: bands of BandWidth dots in a sequence of colours, the sequence
// repeating; every picture is a square of (colours × BandWidth) dots, so it
// tiles without seams from any corner.
//
//   dual colour (20): shapes × sequences, entry p = 1 + shape + 5 × sequence;
//     shapes: horizontal bands, vertical bands, diagonal bands falling to the
//     right, diagonal bands rising to the right, checks;
//     sequences: red-green, red-yellow, green-yellow, red-green-yellow.
//   seven colour (20): the same five shapes; sequences: red-green-blue,
//     the rainbow red-yellow-green-cyan-blue-magenta, yellow-magenta-cyan,
//     red-white-blue.
//   full colour (16): shapes horizontal, vertical, falling diagonal, checks,
//     entry p = 1 + shape + 4 × sequence; sequences: the rainbow red-orange-
//     yellow-green-cyan-blue-magenta, warm red-orange-yellow, cool
//     blue-cyan-green, pastel pink-cream-mint-ice-peach.
//
// Colour modes as TLedColorPicker reads them: 0 and 255 single colour (no
// patterns), 1 dual, 2 (or 3) without grey seven colour, with grey full
// colour, anything else seven colour.
#pragma once

#include <QImage>
#include <QtGlobal>

class TLedColorPatterns
{
public:
    static constexpr int BandWidth = 2;

    // Number of entries of the table, the random picture included: 21 dual,
    // 21 seven colour, 17 full colour, 0 single colour.
    static int Count(quint8 AColorMode, quint8 AColorGrayed);
    // Entry AIndex of the table as a 32-bit RGB picture; a null image outside
    // the table.
    static QImage Draw(int AIndex, quint8 AColorMode, quint8 AColorGrayed);
};
