// The glyph set of one part of a digital clock (date digits, week-day names
// or time digits): the glyph and cell size in dots and one dot-word list per
// glyph, in the order the card indexes them.
#pragma once

#include "card/matrix/packing/dotwords.h"

class DateTimeCharactersInfo
{
public:
    quint8 CharWidth = 0;
    quint8 CharHeight = 0;
    quint8 CellWidth = 0;
    quint8 CellHeight = 0;
    TDotWordLists Chars;
};
