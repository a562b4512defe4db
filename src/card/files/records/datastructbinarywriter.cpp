/*
 * Serialises each card record into an IBuffer field by field. Every public writer calls Require
 * for its full size before it writes anything, so a range error leaves the buffer as it was.
 * WriteSchedule, WriteScheduleTimes and WriteDateTimePair check their whole size before they
 * delegate, so the inner checks of the writers they call then pass. Names go through NameToBytes,
 * so a name always takes exactly 16 bytes.
 */
#include "card/files/records/datastructbinarywriter.h"

#include "common/buffers/bufferexceptions.h"
#include "common/buffers/ibuffer.h"

namespace {

// Checked first so that a short buffer never gets half a record.
void Require(const IBuffer& ABuffer, int ASize)
{
    // Capacity less Position is the room left. For example, a capacity of 100 at position 95
    // rejects an 8-byte record but takes a 4-byte one.
    if (ABuffer.Capacity() - ABuffer.Position() < ASize)
        throw ELedException(BufferMessages::Range());
}

// All 16 bytes are written, NUL padding included, so a file-table entry is always 4 + 16 = 20
// bytes.
void PutNameBytes(IBuffer& ABuffer, const TCardFileName& AName)
{
    for (quint8 Byte : AName)
        ABuffer.PutByte(Byte);
}

} // namespace

void DataStructBinaryWriter::WriteRectangle(IBuffer& ABuffer, const RECTANGULARPARADCB& ARect)
{
    Require(ABuffer, 8);
    ABuffer.PutInt16(ARect.X);
    ABuffer.PutInt16(ARect.Y);
    ABuffer.PutInt16(ARect.Width);
    ABuffer.PutInt16(ARect.Height);
}

void DataStructBinaryWriter::WriteBorder(IBuffer& ABuffer, const BORDERPARADCB& ABorder)
{
    Require(ABuffer, 8);
    ABuffer.PutInt32(0);
    ABuffer.PutByte(ABorder.FrameWidth);
    ABuffer.PutByte(ABorder.FrameHeight);
    ABuffer.PutByte(ABorder.Speed);
    ABuffer.PutByte(ABorder.Flags);
}

void DataStructBinaryWriter::WriteShowPara(IBuffer& ABuffer, const SHOWPARADCB& APage)
{
    Require(ABuffer, 12);
    ABuffer.PutInt32(APage.DotsOffset);
    ABuffer.PutByte(APage.AnimateType);
    ABuffer.PutByte(APage.Reserved5);
    ABuffer.PutByte(APage.Speed);
    ABuffer.PutByte(APage.StayLow);
    ABuffer.PutByte(APage.Reserved8);
    ABuffer.PutByte(APage.Reserved9);
    ABuffer.PutByte(APage.StayHigh);
    ABuffer.PutByte(APage.TiaoDian);
}

void DataStructBinaryWriter::WriteShowParaEx(IBuffer& ABuffer, const SHOWPARAEXDCB& AExtra)
{
    Require(ABuffer, 8);
    ABuffer.PutInt16(AExtra.PageWidth);
    ABuffer.PutInt16(AExtra.PageY);
    ABuffer.PutInt16(AExtra.Reserved4);
    ABuffer.PutInt16(AExtra.Reserved6);
}

void DataStructBinaryWriter::WriteIcon(IBuffer& ABuffer, const ICOPARADCB& AIcon)
{
    Require(ABuffer, 8);
    ABuffer.PutInt32(AIcon.DotsOffset);
    ABuffer.PutInt16(AIcon.Width);
    ABuffer.PutInt16(AIcon.Height);
}

void DataStructBinaryWriter::WriteElement(IBuffer& ABuffer, const ELEMENTPARADCB& AElement)
{
    Require(ABuffer, 12);
    ABuffer.PutInt32(AElement.LocusOffset);
    ABuffer.PutInt16(AElement.StepCount);
    ABuffer.PutInt16(AElement.X);
    ABuffer.PutInt16(AElement.Y);
    ABuffer.PutInt16(AElement.IconIndex);
}

void DataStructBinaryWriter::WriteLocus(IBuffer& ABuffer, const LOCUSPARADCB& ALocus)
{
    Require(ABuffer, 8);
    ABuffer.PutInt16(ALocus.IconIndex);
    // The cast keeps only the low eight bits of each delta.
    ABuffer.PutByte(quint8(ALocus.DeltaX));
    ABuffer.PutByte(quint8(ALocus.DeltaY));
    ABuffer.PutByte(ALocus.Flag);
    ABuffer.PutByte(ALocus.Reserved);
    ABuffer.PutInt16(ALocus.Count);
}

void DataStructBinaryWriter::WriteDateTime(IBuffer& ABuffer, const DATETIMEPARADCB& AValue)
{
    Require(ABuffer, 8);
    ABuffer.PutInt16(AValue.Year);
    ABuffer.PutByte(AValue.Month);
    ABuffer.PutByte(AValue.Day);
    ABuffer.PutByte(AValue.WeekDays);
    ABuffer.PutByte(AValue.Hour);
    ABuffer.PutByte(AValue.Minute);
    ABuffer.PutByte(AValue.Second);
}

void DataStructBinaryWriter::WriteDateTimePair(IBuffer& ABuffer, const std::array<quint8, 16>& ATimes)
{
    Require(ABuffer, 16);
    SCHEDULEPARADCB Schedule;
    Schedule.Times = ATimes;
    // The raw bytes go through a SCHEDULEPARADCB so that GetDateTime decodes index 0 and index 1,
    // the start and the end. Each is then written field by field through WriteDateTime.
    WriteDateTime(ABuffer, Schedule.GetDateTime(0));
    WriteDateTime(ABuffer, Schedule.GetDateTime(1));
}

void DataStructBinaryWriter::WriteScheduleTimes(IBuffer& ABuffer, const std::array<quint8, 16>& ATimes, qint16 AFlags)
{
    Require(ABuffer, 16);
    // Any nonzero Flags selects the date-time pair; only 0 means a play time.
    if (AFlags != 0) {
        WriteDateTimePair(ABuffer, ATimes);
        return;
    }
    // The play time is rebuilt from its little-endian bytes: 01 02 00 00 gives 0x201 = 513
    // seconds, which PutInt32 then writes again.
    ABuffer.PutInt32(qint32(quint32(ATimes[0]) | (quint32(ATimes[1]) << 8) | (quint32(ATimes[2]) << 16) |
                            (quint32(ATimes[3]) << 24)));
    // Bytes 4 to 15 of Times are not copied. Twelve zeros take their place, so the times part
    // stays 16 bytes whatever Times holds there.
    for (int I = 0; I < 12; ++I)
        ABuffer.PutByte(0);
}

void DataStructBinaryWriter::WriteSchedule(IBuffer& ABuffer, const SCHEDULEPARADCB& ASchedule)
{
    Require(ABuffer, 20);
    WriteScheduleTimes(ABuffer, ASchedule.Times, ASchedule.Flags);
    // Flags and a zero int16 fill bytes 16 to 19 of the record.
    ABuffer.PutInt16(ASchedule.Flags);
    ABuffer.PutInt16(0);
}

void DataStructBinaryWriter::WriteFileName(IBuffer& ABuffer, const FILENAMEPARADCB& AEntry)
{
    Require(ABuffer, 20);
    ABuffer.PutInt32(0);
    PutNameBytes(ABuffer, AEntry.Name);
}

void DataStructBinaryWriter::WriteBytes(IBuffer& ABuffer, const QByteArray& ABytes)
{
    // The check covers the whole array, so an array too long for the buffer writes nothing; an
    // empty array always passes and writes nothing.
    Require(ABuffer, int(ABytes.size()));
    for (char Byte : ABytes)
        ABuffer.PutByte(quint8(Byte));
}

TCardFileName DataStructBinaryWriter::NameToBytes(const QString& AName)
{
    TCardFileName Bytes{};
    // At most 15 characters are taken, so byte 15 is always 0; a 20-character name keeps its first
    // 15.
    const int Count = qMin<int>(15, int(AName.size()));
    for (int I = 0; I < Count; ++I) {
        // Only the low byte of each UTF-16 unit is kept, so U+0141 becomes 0x41.
        Bytes[size_t(I)] = quint8(AName.at(I).unicode() & 0xFF);
        // A character whose low byte is 0, such as U+0000 or U+0100, ends the copy, and the bytes
        // after it stay 0.
        if (Bytes[size_t(I)] == 0)
            break;
    }
    return Bytes;
}

void DataStructBinaryWriter::WriteName(IBuffer& ABuffer, const QString& AName)
{
    Require(ABuffer, 16);
    PutNameBytes(ABuffer, NameToBytes(AName));
}
