/*
 * Writes the area file of a temperature or humidity region from its matrix info; a nonzero IsUseRH
 * picks area type 9 over 8, and reading is not implemented. The header holds slots for the static
 * picture, the unit picture and the digit glyphs, each passed to PatchOffset just before that
 * block is written: face dots, unit dots, then the twelve glyphs, with the border frames last.
 */
#include "card/files/temperatureacfbinaryfile.h"

#include "common/buffers/ibuffer.h"

TemperatureACFBinaryFile::TemperatureACFBinaryFile(const TemperatureBinaryMatrixInfo& AInfo) : FInfo(AInfo)
{
    SetBodyLength(AInfo.BodyLength);
}

void TemperatureACFBinaryFile::WriteBody(IBuffer& ABuffer)
{
    WriteAreaStart(ABuffer, FInfo.IsUseRH ? HumidityAreaType : TemperatureAreaType, FInfo);
    const int FaceAt = WritePlaceholder(ABuffer, 1);
    const int BorderAt = WriteBorderRecord(ABuffer, FInfo);
    ABuffer.PutInt16(FInfo.Correction);
    ABuffer.PutInt16(FInfo.Flags);
    const CardDigitsInfo& Digits = FInfo.Digits;
    const int DigitsAt = WriteDigitsRecord(ABuffer, Digits);
    ABuffer.PutInt16(FInfo.UnitWidth);
    ABuffer.PutInt16(FInfo.UnitHeight);
    // The unit picture's slot follows its width and height; its data only comes after the whole
    // header.
    const int UnitAt = WritePlaceholder(ABuffer, 1);

    PatchOffset(ABuffer, FaceAt);
    WriteWords(ABuffer, FInfo.Dots);
    PatchOffset(ABuffer, UnitAt);
    WriteWords(ABuffer, FInfo.UnitDots);
    PatchOffset(ABuffer, DigitsAt);
    WriteWordLists(ABuffer, Digits.Digits);
    WriteBorderFrames(ABuffer, BorderAt, FInfo);
}

void TemperatureACFBinaryFile::ReadBody(IBuffer&)
{
    RaiseNotImplemented();
}
