/*
 * Builds the flash text area file: the area start, the border record, the frame, element and icon
 * counts, speed and stay time, then two placeholders that WriteDynamicTables fills as it writes
 * the element and icon tables. The border frames follow last, patched back to the border record.
 * Reading raises not implemented.
 */
#include "card/files/dynamictextacfbinaryfile.h"

#include "common/buffers/ibuffer.h"

DynamicTextACFBinaryFile::DynamicTextACFBinaryFile(const DynamicBinaryMatrixInfo& AInfo) : FInfo(AInfo)
{
    SetBodyLength(AInfo.BodyLength);
}

void DynamicTextACFBinaryFile::WriteBody(IBuffer& ABuffer)
{
    WriteAreaStart(ABuffer, AreaType, FInfo);
    const int BorderAt = WriteBorderRecord(ABuffer, FInfo);
    ABuffer.PutInt16(FInfo.FrameCount);
    ABuffer.PutInt16(TableCount(FInfo.ElementRecords.size(), "ElementRecords"));
    ABuffer.PutInt16(TableCount(FInfo.IconRecords.size(), "IconRecords"));
    ABuffer.PutByte(FInfo.Speed);
    ABuffer.PutByte(FInfo.StayTime);
    const int ElementTableAt = WritePlaceholder(ABuffer, 1);
    const int IconTableAt = WritePlaceholder(ABuffer, 1);
    WriteDynamicTables(ABuffer, FInfo, ElementTableAt, IconTableAt);
    WriteBorderFrames(ABuffer, BorderAt, FInfo);
}

void DynamicTextACFBinaryFile::ReadBody(IBuffer&)
{
    RaiseNotImplemented();
}
