/*
 * Writes the area file of a timing region from its matrix info; reading is not implemented. The
 * header holds the label widths, flags, target moment, digit record and label-strip size, with
 * slots for the static picture, the label strip and the digit glyphs. Each slot is passed to
 * PatchOffset just before its block is written, in the order face dots, label dots, the ten digit
 * glyphs, then border frames.
 */
#include "card/files/timingacfbinaryfile.h"

#include "common/buffers/ibuffer.h"

TimingACFBinaryFile::TimingACFBinaryFile(const TimingBinaryMatrixInfo& AInfo) : FInfo(AInfo)
{
    SetBodyLength(AInfo.BodyLength);
}

void TimingACFBinaryFile::WriteBody(IBuffer& ABuffer)
{
    WriteAreaStart(ABuffer, AreaType, FInfo);
    const int FaceAt = WritePlaceholder(ABuffer, 1);
    const int BorderAt = WriteBorderRecord(ABuffer, FInfo);
    // The four label widths are single bytes in the fixed order day, hour, minute, second.
    for (quint8 Width : {FInfo.DayUnitWidth, FInfo.HourUnitWidth, FInfo.MinuteUnitWidth, FInfo.SecondUnitWidth})
        ABuffer.PutByte(Width);
    // A 16-bit zero sits between the label widths and the flags.
    ABuffer.PutInt16(0);
    ABuffer.PutInt16(FInfo.Flags);
    ABuffer.PutInt16(FInfo.DestYear);
    // The target moment: after the 16-bit year, month, day, week day, hour, minute and second take
    // one byte each.
    for (quint8 Part : {FInfo.DestMonth, FInfo.DestDay, FInfo.DestWeekDay, FInfo.DestHour, FInfo.DestMinute,
                        FInfo.DestSecond})
        ABuffer.PutByte(Part);
    const CardDigitsInfo& Digits = FInfo.Digits;
    const int DigitsAt = WriteDigitsRecord(ABuffer, Digits);
    ABuffer.PutInt16(FInfo.UnitsWidth);
    ABuffer.PutInt16(FInfo.UnitsHeight);
    const int UnitsAt = WritePlaceholder(ABuffer, 1);

    PatchOffset(ABuffer, FaceAt);
    WriteWords(ABuffer, FInfo.Dots);
    PatchOffset(ABuffer, UnitsAt);
    WriteWords(ABuffer, FInfo.UnitsDots);
    PatchOffset(ABuffer, DigitsAt);
    WriteWordLists(ABuffer, Digits.Digits);
    WriteBorderFrames(ABuffer, BorderAt, FInfo);
}

void TimingACFBinaryFile::ReadBody(IBuffer&)
{
    RaiseNotImplemented();
}
