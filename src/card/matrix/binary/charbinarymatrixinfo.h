// The matrix info of a variable-text area: the card draws the text itself
// with its font file; the info names that file and holds the area's number,
// where the characters start, the text colour as a colour code and the area
// background as dot words.
#pragma once

#include "card/matrix/binary/binarymatrixinfo.h"

#include <QString>

class CharBinaryMatrixInfo : public BinaryMatrixInfo
{
public:
    QString FontFileName = QStringLiteral("ALL.TCF");
    qint16 Flags = 0;
    qint16 RegionIndex = 0;
    qint16 StartX = 0;
    qint16 StartY = 0;
    // Red 0, green 1, yellow 2, blue 3, purple 4, lime 5, white 6.
    quint8 ColorIndex = 0;
    TDotWords Dots;
};
