// Writes the card's fixed-size records into a card-file buffer at its current
// position, advancing it, field by field. The card files switch their buffers
// to little-endian, so every 16- and 32-bit field lands least significant
// byte first. A buffer too small for the record raises the buffer's range
// error and is left as it was.
#pragma once

#include "card/files/records/datastruct.h"

#include <QString>

class IBuffer;

class DataStructBinaryWriter
{
public:
    DataStructBinaryWriter() = delete;

    // X, Y, Width, Height as 16-bit values (8 bytes).
    static void WriteRectangle(IBuffer& ABuffer, const RECTANGULARPARADCB& ARect);
    // A zero offset (whatever the record holds), width, height, speed, flags (8 bytes).
    static void WriteBorder(IBuffer& ABuffer, const BORDERPARADCB& ABorder);
    static void WriteShowPara(IBuffer& ABuffer, const SHOWPARADCB& APage);
    static void WriteShowParaEx(IBuffer& ABuffer, const SHOWPARAEXDCB& AExtra);
    static void WriteIcon(IBuffer& ABuffer, const ICOPARADCB& AIcon);
    static void WriteElement(IBuffer& ABuffer, const ELEMENTPARADCB& AElement);
    static void WriteLocus(IBuffer& ABuffer, const LOCUSPARADCB& ALocus);
    static void WriteDateTime(IBuffer& ABuffer, const DATETIMEPARADCB& AValue);
    // The 16 bytes of ATimes as two date-times.
    static void WriteDateTimePair(IBuffer& ABuffer, const std::array<quint8, 16>& ATimes);
    // Flags 0: the first four bytes as an int32 play time, then 12 zero
    // bytes; otherwise the two date-times (16 bytes).
    static void WriteScheduleTimes(IBuffer& ABuffer, const std::array<quint8, 16>& ATimes, qint16 AFlags);
    // The times, then Flags and a zero int16 (20 bytes).
    static void WriteSchedule(IBuffer& ABuffer, const SCHEDULEPARADCB& ASchedule);
    // A zero offset, then the 16 name bytes (20 bytes).
    static void WriteFileName(IBuffer& ABuffer, const FILENAMEPARADCB& AEntry);
    static void WriteBytes(IBuffer& ABuffer, const QByteArray& ABytes);
    // The 16-byte form of a name: the low 8 bits of each UTF-16 unit of its
    // first 15 characters, stopping after a 0; the rest 0.
    static TCardFileName NameToBytes(const QString& AName);
    // NameToBytes, then its 16 bytes.
    static void WriteName(IBuffer& ABuffer, const QString& AName);
};
