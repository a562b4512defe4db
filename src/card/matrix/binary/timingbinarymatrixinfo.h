// The matrix info of a timing area: the target moment, the units shown, a
// static picture with the fixed text, the strip of unit labels, the digit
// glyphs and where the count line starts.
#pragma once

#include "card/matrix/binary/binarymatrixinfo.h"
#include "card/matrix/binary/carddigitsinfo.h"
#include "common/graphics/ledbitmap.h"

#include <memory>

class TimingBinaryMatrixInfo : public BinaryMatrixInfo
{
public:
    quint8 DayUnitWidth = 0;
    quint8 HourUnitWidth = 0;
    quint8 MinuteUnitWidth = 0;
    quint8 SecondUnitWidth = 0;
    // 0x8000 days, 0x4000 hours, 0x2000 minutes, 0x1000 seconds.
    quint16 Flags = 0;
    qint16 DestYear = 0;
    quint8 DestMonth = 0;
    quint8 DestDay = 0;
    // 0 Sunday .. 6 Saturday.
    quint8 DestWeekDay = 0;
    quint8 DestHour = 0;
    quint8 DestMinute = 0;
    quint8 DestSecond = 0;
    // Glyphs of "0" .. "9".
    CardDigitsInfo Digits;
    TDotWords Dots;
    // The static picture the dots were made from.
    std::unique_ptr<TLedBitmap> Picture;
    qint16 UnitsWidth = 0;
    qint16 UnitsHeight = 0;
    TDotWords UnitsDots;
};
