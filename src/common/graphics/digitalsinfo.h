// The digit glyphs of a timing or temperature region, as the card draws them.
#pragma once

#include "common/buffers/autofreelist.h"

#include <QList>

class DigitalsInfo
{
public:
    quint8 DigitWidth = 0;  // glyph width in dots
    quint8 DigitHeight = 0; // glyph height in dots
    quint8 CellWidth = 0;
    quint8 CellHeight = 0;
    qint16 Left = 0; // column of the digits inside the region image
    qint16 Top = 0;  // row of the digits inside the region image
    // One list of 16-bit dot words per glyph; owned; nullptr until filled.
    std::unique_ptr<TAutoFreeList<QList<quint16>>> Digits;
};
