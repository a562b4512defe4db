/*
 * Factories that fill the card's record structs from plain values, converting wider inputs to the
 * byte or word widths of the fields. Border flags combine an enable bit with direction bits. The
 * stay time is clamped to 16 bits and split into low and high bytes. The schedule record's 16-byte
 * array holds either a 4-byte little-endian play time or two 8-byte date-times, a start at offset
 * 0 and an end at offset 8, and GetDateTime reads one of those back.
 */
#include "card/files/records/datastruct.h"

#include <algorithm>

quint8 BORDERPARADCB::DirectionBits(int ADirection)
{
    // Directions 0, 1, 3, 4 and 5 have bits; 2 and any other value give 0.
    switch (ADirection) {
    case 0: return 0x20;
    case 1: return 0x40;
    case 3: return 0x21;
    case 4: return 0x41;
    case 5: return 0x01;
    default: return 0;
    }
}

BORDERPARADCB BORDERPARADCB::Create(quint8 AFrameWidth, quint8 AFrameHeight, quint8 ASpeed, int ADirection,
                                    bool AEnabled)
{
    BORDERPARADCB R;
    R.FrameWidth = AFrameWidth;
    R.FrameHeight = AFrameHeight;
    R.Speed = ASpeed;
    // Example: direction 3 with AEnabled set gives 0x80|0x21 = 0xA1. When disabled, the flags are
    // 0 whatever the direction.
    R.Flags = AEnabled ? quint8(0x80 | DirectionBits(ADirection)) : 0;
    return R;
}

SHOWPARADCB SHOWPARADCB::Create(quint8 AAnimateType, quint8 AReserved5, quint8 ASpeed, qint64 AStayTime,
                                quint8 AReserved8, quint8 AReserved9, quint8 ATiaoDian)
{
    // Example: 300 is 0x012C, giving StayLow 0x2C and StayHigh 0x01; 70000 clamps to 0xFFFF, and a
    // negative value clamps to 0.
    const quint16 Stay = quint16(std::clamp<qint64>(AStayTime, 0, 0xFFFF));
    SHOWPARADCB R;
    R.AnimateType = AAnimateType;
    R.Reserved5 = AReserved5;
    R.Speed = ASpeed;
    R.StayLow = quint8(Stay & 0xFF);
    R.Reserved8 = AReserved8;
    R.Reserved9 = AReserved9;
    R.StayHigh = quint8(Stay >> 8);
    R.TiaoDian = ATiaoDian;
    return R;
}

SHOWPARAEXDCB SHOWPARAEXDCB::Create(int APageWidth, int APageY)
{
    SHOWPARAEXDCB R;
    // Both values are narrowed to 16 bits without a range check.
    R.PageWidth = qint16(APageWidth);
    R.PageY = qint16(APageY);
    return R;
}

FONTPARADCB FONTPARADCB::Create(qint32 AGlyphOffset, quint8 AHeight, quint8 ACellWidth, quint8 ACharHeight,
                                quint8 ACharWidth)
{
    FONTPARADCB R;
    R.GlyphOffset = AGlyphOffset;
    R.Height = AHeight;
    R.CellWidth = ACellWidth;
    R.CharHeight = ACharHeight;
    R.CharWidth = ACharWidth;
    return R;
}

DATETIMEPARADCB DATETIMEPARADCB::Create(quint8 AWeekDays, const QDateTime& ADate, const QDateTime& ATime)
{
    DATETIMEPARADCB R;
    // An invalid date or time leaves those fields as a default-constructed record holds them,
    // while WeekDays is always set.
    if (ADate.isValid()) {
        const QDate D = ADate.date();
        R.Year = qint16(D.year());
        R.Month = quint8(D.month());
        R.Day = quint8(D.day());
    }
    R.WeekDays = AWeekDays;
    if (ATime.isValid()) {
        const QTime T = ATime.time();
        R.Hour = quint8(T.hour());
        R.Minute = quint8(T.minute());
        R.Second = quint8(T.second());
    }
    return R;
}

DATETIMEPARADCB DATETIMEPARADCB::CreateTime(int AHour, int AMinute, int ASecond)
{
    // Year, month, day and weekday are all 0, so only the time fields carry values.
    return CreateFull(0, 0, 0, 0, AHour, AMinute, ASecond);
}

DATETIMEPARADCB DATETIMEPARADCB::CreateFull(int AYear, int AMonth, int ADay, int AWeekDay, int AHour, int AMinute,
                                            int ASecond)
{
    DATETIMEPARADCB R;
    R.Year = qint16(AYear);
    R.Month = quint8(AMonth);
    R.Day = quint8(ADay);
    R.WeekDays = quint8(AWeekDay);
    R.Hour = quint8(AHour);
    R.Minute = quint8(AMinute);
    R.Second = quint8(ASecond);
    return R;
}

void SCHEDULEPARADCB::SetPlayTime(quint32 ASeconds)
{
    // The seconds are stored little-endian in the first four bytes; for example, 300 gives 2C 01
    // 00 00.
    for (int I = 0; I < 4; ++I)
        Times[size_t(I)] = quint8(ASeconds >> (8 * I));
}

namespace {

void PutDateTime(std::array<quint8, 16>& ATimes, int AAt, const DATETIMEPARADCB& AValue)
{
    const size_t At = size_t(AAt);
    // The year is stored low byte first; for example, 1000 (0x03E8) gives E8 then 03.
    ATimes[At] = quint8(quint16(AValue.Year) & 0xFF);
    ATimes[At + 1] = quint8(quint16(AValue.Year) >> 8);
    ATimes[At + 2] = AValue.Month;
    ATimes[At + 3] = AValue.Day;
    ATimes[At + 4] = AValue.WeekDays;
    ATimes[At + 5] = AValue.Hour;
    ATimes[At + 6] = AValue.Minute;
    ATimes[At + 7] = AValue.Second;
}

} // namespace

void SCHEDULEPARADCB::SetDateTimes(const DATETIMEPARADCB& AStart, const DATETIMEPARADCB& AEnd)
{
    PutDateTime(Times, 0, AStart);
    PutDateTime(Times, 8, AEnd);
}

DATETIMEPARADCB SCHEDULEPARADCB::GetDateTime(int AIndex) const
{
    // Index 0 reads the start date-time; any other index reads the end one at offset 8.
    const size_t At = AIndex == 0 ? 0 : 8;
    // The two year bytes are rejoined low byte first, reversing PutDateTime.
    return DATETIMEPARADCB::CreateFull(qint16(Times[At] | (Times[At + 1] << 8)), Times[At + 2], Times[At + 3],
                                       Times[At + 4], Times[At + 5], Times[At + 6], Times[At + 7]);
}

FILENAMEPARADCB FILENAMEPARADCB::Create(const TCardFileName& AName)
{
    FILENAMEPARADCB R;
    R.Name = AName;
    return R;
}
