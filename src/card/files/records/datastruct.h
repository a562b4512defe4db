// The fixed-size records the controller card reads inside its files: flash
// borders, pages of text and picture areas, moving elements with their
// pictures and tracks, font glyphs, date-times, program schedules and
// file-table entries (the area rectangle is RECTANGULARPARADCB of the
// renderers). The records are plain values; DataStructBinaryWriter writes them
// field by field, so their memory layout never reaches a file. Fields named
// ...Offset are placeholders that the file holding the record patches with
// the absolute position of what they point at.
#pragma once

#include "effects/records/elementparadcb.h"
#include "effects/records/icoparadcb.h"
#include "effects/records/locusparadcb.h"
#include "render/clocks/rectangularparadcb.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QtGlobal>

#include <array>

// The flash border of an area or a program (8 bytes).
struct BORDERPARADCB
{
    qint32 FramesOffset = 0;
    quint8 FrameWidth = 0;  // width of the first border frame, 0 when off
    quint8 FrameHeight = 0; // height of the first border frame, 0 when off
    quint8 Speed = 0;
    quint8 Flags = 0; // 0 when off; else 0x80 plus the direction bits

    // Direction 0 -> 0x20, 1 -> 0x40, 2 -> none, 3 -> 0x21, 4 -> 0x41,
    // 5 -> 0x01, anything else none. Flags stay 0 when AEnabled is false.
    static BORDERPARADCB Create(quint8 AFrameWidth, quint8 AFrameHeight, quint8 ASpeed, int ADirection, bool AEnabled);
    static quint8 DirectionBits(int ADirection);
    bool operator==(const BORDERPARADCB&) const = default;
};

// One page of a text or picture area (12 bytes). The 16-bit stay time is
// split: low byte at record byte 7, high byte at record byte 10.
struct SHOWPARADCB
{
    qint32 DotsOffset = 0;
    quint8 AnimateType = 0;
    quint8 Reserved5 = 0;
    quint8 Speed = 0;
    quint8 StayLow = 0;
    quint8 Reserved8 = 0;
    quint8 Reserved9 = 0;
    quint8 StayHigh = 0;
    quint8 TiaoDian = 0;

    // AStayTime beyond 0..65535 is clamped to that range (a long stay never
    // wraps to a short one).
    static SHOWPARADCB Create(quint8 AAnimateType, quint8 AReserved5, quint8 ASpeed, qint64 AStayTime,
                              quint8 AReserved8, quint8 AReserved9, quint8 ATiaoDian);
    quint16 StayTime() const { return quint16(StayLow | (StayHigh << 8)); }
    bool operator==(const SHOWPARADCB&) const = default;
};

// The companion of a page, written right after its dot words (8 bytes).
struct SHOWPARAEXDCB
{
    qint16 PageWidth = 0;
    qint16 PageY = 0;
    qint16 Reserved4 = 0;
    qint16 Reserved6 = 0;

    static SHOWPARAEXDCB Create(int APageWidth, int APageY);
    bool operator==(const SHOWPARAEXDCB&) const = default;
};

// ICOPARADCB, ELEMENTPARADCB and LOCUSPARADCB (the records of moving
// elements) come with the effects that build them, from the renderers.

// One glyph of the card font file (12 bytes); GlyphOffset is computed by
// the font file, not patched.
struct FONTPARADCB
{
    qint32 GlyphOffset = 0;
    qint32 Reserved = 0;
    quint8 Height = 0;
    quint8 CellWidth = 0; // a multiple of 8
    quint8 CharHeight = 0;
    quint8 CharWidth = 0;

    static FONTPARADCB Create(qint32 AGlyphOffset, quint8 AHeight, quint8 ACellWidth, quint8 ACharHeight,
                              quint8 ACharWidth);
    bool operator==(const FONTPARADCB&) const = default;
};

// A date-time as the card reads it (8 bytes).
struct DATETIMEPARADCB
{
    qint16 Year = 0;
    quint8 Month = 0;
    quint8 Day = 0;
    quint8 WeekDays = 0; // a week-day mask (schedules) or 0 Sunday .. 6 Saturday
    quint8 Hour = 0;
    quint8 Minute = 0;
    quint8 Second = 0;

    // Date from ADate, time of day from ATime, WeekDays as given. An invalid
    // date-time gives zeros for its part.
    static DATETIMEPARADCB Create(quint8 AWeekDays, const QDateTime& ADate, const QDateTime& ATime);
    static DATETIMEPARADCB CreateTime(int AHour, int AMinute, int ASecond);
    static DATETIMEPARADCB CreateFull(int AYear, int AMonth, int ADay, int AWeekDay, int AHour, int AMinute,
                                      int ASecond);
    bool operator==(const DATETIMEPARADCB&) const = default;
};

// When a program plays (20 bytes). Times holds, by Flags, an int32 play time
// (little-endian in its first four bytes) or two DATETIMEPARADCB (start, end).
struct SCHEDULEPARADCB
{
    std::array<quint8, 16> Times{};
    qint16 Flags = 0;

    // The play time in the first four bytes of Times, the rest untouched.
    void SetPlayTime(quint32 ASeconds);
    // The two date-times laid into Times in their written form.
    void SetDateTimes(const DATETIMEPARADCB& AStart, const DATETIMEPARADCB& AEnd);
    DATETIMEPARADCB GetDateTime(int AIndex) const;
    bool operator==(const SCHEDULEPARADCB&) const = default;
};

// The 16-byte form of a card file name: at most 15 characters, NUL padded.
using TCardFileName = std::array<quint8, 16>;

// An entry of the content container's file table (20 bytes).
struct FILENAMEPARADCB
{
    qint32 Offset = 0;
    TCardFileName Name{};

    // AName is already in its 16-byte form (DataStructBinaryWriter::NameToBytes).
    static FILENAMEPARADCB Create(const TCardFileName& AName);
    bool operator==(const FILENAMEPARADCB&) const = default;
};

using TBorderParaList = QList<BORDERPARADCB>;
using TShowParaList = QList<SHOWPARADCB>;
using TShowParaExList = QList<SHOWPARAEXDCB>;
using TLocusParaLists = QList<TLocusParaList>;
using TFontParaList = QList<FONTPARADCB>;
