// The matrix info of a digital clock area: a static picture with everything
// that never changes, the glyphs of the changing characters and the places
// where the card draws them (dots from the top-left of the content
// rectangle), the parts shown and the region's time offset.
#pragma once

#include "card/matrix/binary/binarymatrixinfo.h"
#include "card/matrix/binary/datetimecharactersinfo.h"

#include <array>

class ClockBinaryMatrixInfo : public BinaryMatrixInfo
{
public:
    struct TPosition
    {
        qint16 X = 0;
        qint16 Y = 0;
    };

    ClockBinaryMatrixInfo() = default;
    ClockBinaryMatrixInfo(int AX, int AY, int AWidth, int AHeight)
    {
        AreaRect = RECTANGULARPARADCB::Create(AX, AY, AWidth, AHeight);
    }

    // Two leading values the card reads before the time offset; 0 here.
    qint16 Reserved1 = 0;
    qint16 Reserved2 = 0;
    // Sign (1 ahead, 0 behind), hours, minutes, seconds.
    std::array<quint8, 4> TimeOffset{};
    quint16 Flags = 0;
    DateTimeCharactersInfo DateChars;
    DateTimeCharactersInfo WeekChars;
    DateTimeCharactersInfo TimeChars;
    TPosition YearHighPos;
    TPosition YearLowPos;
    TPosition MonthPos;
    TPosition DayPos;
    TPosition WeekPos;
    TPosition HourPos;
    TPosition MinutePos;
    TPosition SecondPos;
    // The static picture.
    TDotWords Dots;
};
