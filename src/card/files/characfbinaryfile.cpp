/*
 * Writes a variable-text area file. First come the shared area start, a face offset placeholder,
 * the border record, the font name and the fixed fields. The face placeholder is then patched to
 * point at the dot words, and the border frames follow them.
 */
#include "card/files/characfbinaryfile.h"

#include "card/files/records/datastructbinarywriter.h"
#include "common/buffers/ibuffer.h"

CharACFBinaryFile::CharACFBinaryFile(const CharBinaryMatrixInfo& AInfo) : FInfo(AInfo)
{
    SetBodyLength(AInfo.BodyLength);
}

void CharACFBinaryFile::WriteBody(IBuffer& ABuffer)
{
    WriteAreaStart(ABuffer, AreaType, FInfo);
    // The face offset is not known yet. It is patched after the fixed fields, just before the dot
    // words it points at.
    const int FaceAt = WritePlaceholder(ABuffer, 1);
    const int BorderAt = WriteBorderRecord(ABuffer, FInfo);
    DataStructBinaryWriter::WriteName(ABuffer, FInfo.FontFileName);
    ABuffer.PutInt16(FInfo.Flags);
    ABuffer.PutInt16(FInfo.RegionIndex);
    ABuffer.PutInt16(FInfo.StartX);
    ABuffer.PutInt16(FInfo.StartY);
    ABuffer.PutByte(FInfo.ColorIndex);
    ABuffer.PutByte(0);
    ABuffer.PutInt16(0);

    // Patching here, and not later, makes the stored offset equal the first byte of the dot words.
    PatchOffset(ABuffer, FaceAt);
    WriteWords(ABuffer, FInfo.Dots);
    WriteBorderFrames(ABuffer, BorderAt, FInfo);
}

void CharACFBinaryFile::ReadBody(IBuffer&)
{
    RaiseNotImplemented();
}
