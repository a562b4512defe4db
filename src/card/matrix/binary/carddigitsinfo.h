// The digit glyphs of a timing or temperature area as the card draws them:
// the glyph and cell size, where the digits start inside the content
// rectangle, and one dot-word list per glyph in glyph order.
#pragma once

#include "card/matrix/packing/dotwords.h"

class CardDigitsInfo
{
public:
    quint8 DigitWidth = 0;
    quint8 DigitHeight = 0;
    quint8 CellWidth = 0;
    quint8 CellHeight = 0;
    qint16 Left = 0;
    qint16 Top = 0;
    TDotWordLists Digits;
};
