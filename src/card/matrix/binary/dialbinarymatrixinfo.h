// The matrix info of a dial area: the face without hands and, per hand, one
// rectangle and one picture for each of its positions (same order).
#pragma once

#include "card/matrix/binary/binarymatrixinfo.h"

#include <array>

class DialBinaryMatrixInfo : public BinaryMatrixInfo
{
public:
    // Sign (1 ahead, 0 behind), hours, minutes, seconds.
    std::array<quint8, 4> TimeOffset{};
    TRectangularParaList HourRects;
    TRectangularParaList MinuteRects;
    TRectangularParaList SecondRects;
    TDotWords FaceDots;
    TDotWordLists HourHands;
    TDotWordLists MinuteHands;
    TDotWordLists SecondHands;
};
