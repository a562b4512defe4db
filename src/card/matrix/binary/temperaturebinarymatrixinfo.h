// The matrix info of a temperature or humidity area: the kind of reading, its
// correction, the unit picture, the glyphs of a reading's characters, a
// static picture with the fixed text and where the reading starts.
#pragma once

#include "card/matrix/binary/binarymatrixinfo.h"
#include "card/matrix/binary/carddigitsinfo.h"

class TemperatureBinaryMatrixInfo : public BinaryMatrixInfo
{
public:
    // 1 for a humidity reading.
    quint8 IsUseRH = 0;
    // The correction in tenths of a degree (or percent).
    qint16 Correction = 0;
    // 0x8000 for Fahrenheit.
    quint16 Flags = 0;
    // Glyphs of "0" .. "9", ".", "-".
    CardDigitsInfo Digits;
    TDotWords Dots;
    qint16 UnitWidth = 0;
    qint16 UnitHeight = 0;
    TDotWords UnitDots;
};
