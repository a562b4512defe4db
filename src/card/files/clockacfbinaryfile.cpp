/*
 * Writes a digital clock's area file in two passes that follow the same order. The fixed part
 * records each glyph set's sizes and positions and leaves an offset placeholder. The data part
 * patches each placeholder just before writing the data it points at. Because PatchOffset stores
 * the current position, the face, date, week and time placeholders must be patched in the order
 * their data is written.
 */
#include "card/files/clockacfbinaryfile.h"

#include "common/buffers/ibuffer.h"

namespace {

// Character width and height, then cell width and height, one byte each.
void WriteSizes(IBuffer& ABuffer, const DateTimeCharactersInfo& AChars)
{
    ABuffer.PutByte(AChars.CharWidth);
    ABuffer.PutByte(AChars.CharHeight);
    ABuffer.PutByte(AChars.CellWidth);
    ABuffer.PutByte(AChars.CellHeight);
}

void WritePosition(IBuffer& ABuffer, const ClockBinaryMatrixInfo::TPosition& APosition)
{
    ABuffer.PutInt16(APosition.X);
    ABuffer.PutInt16(APosition.Y);
}

} // namespace

ClockACFBinaryFile::ClockACFBinaryFile(const ClockBinaryMatrixInfo& AInfo) : FInfo(AInfo)
{
    SetBodyLength(AInfo.BodyLength);
}

void ClockACFBinaryFile::WriteBody(IBuffer& ABuffer)
{
    WriteAreaStart(ABuffer, AreaType, FInfo);
    const int FaceAt = WritePlaceholder(ABuffer, 1);
    const int BorderAt = WriteBorderRecord(ABuffer, FInfo);
    ABuffer.PutInt16(FInfo.Reserved1);
    ABuffer.PutInt16(FInfo.Reserved2);
    // TimeOffset is written byte by byte, so its own length decides how many bytes this part
    // takes.
    for (quint8 Byte : FInfo.TimeOffset)
        ABuffer.PutByte(Byte);
    ABuffer.PutInt16(0);
    ABuffer.PutInt16(FInfo.Flags);

    WriteSizes(ABuffer, FInfo.DateChars);
    // Year high and low digits, month and day: four positions of 4 bytes each, in this fixed
    // order.
    for (const auto* Position : {&FInfo.YearHighPos, &FInfo.YearLowPos, &FInfo.MonthPos, &FInfo.DayPos})
        WritePosition(ABuffer, *Position);
    // This placeholder follows the date set's sizes and positions. It is patched below with the
    // start of the date glyphs.
    const int DateAt = WritePlaceholder(ABuffer, 1);

    WriteSizes(ABuffer, FInfo.WeekChars);
    WritePosition(ABuffer, FInfo.WeekPos);
    const int WeekAt = WritePlaceholder(ABuffer, 1);

    WriteSizes(ABuffer, FInfo.TimeChars);
    for (const auto* Position : {&FInfo.HourPos, &FInfo.MinutePos, &FInfo.SecondPos})
        WritePosition(ABuffer, *Position);
    const int TimeAt = WritePlaceholder(ABuffer, 1);

    // Face, date, week, then time: each patch is made right before its data, so every offset lands
    // on that data's first byte.
    PatchOffset(ABuffer, FaceAt);
    WriteWords(ABuffer, FInfo.Dots);
    PatchOffset(ABuffer, DateAt);
    WriteWordLists(ABuffer, FInfo.DateChars.Chars);
    PatchOffset(ABuffer, WeekAt);
    WriteWordLists(ABuffer, FInfo.WeekChars.Chars);
    PatchOffset(ABuffer, TimeAt);
    WriteWordLists(ABuffer, FInfo.TimeChars.Chars);
    // The border frames come last, after all the glyph lists, and receive BorderAt from the border
    // record written earlier.
    WriteBorderFrames(ABuffer, BorderAt, FInfo);
}

void ClockACFBinaryFile::ReadBody(IBuffer&)
{
    RaiseNotImplemented();
}
