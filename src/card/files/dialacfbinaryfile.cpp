/*
 * Builds the dial area file in one pass with placeholders patched later. The area start is
 * followed by a placeholder for the face offset, the border record, a placeholder for the
 * hand-table offset and the time-offset bytes. Next come the hour, minute and second hand tables,
 * each entry a rectangle plus an int32 placeholder. The face dots and then each hand's pictures
 * follow, each patched back into the placeholder that reserved its place. Reading raises not
 * implemented.
 */
#include "card/files/dialacfbinaryfile.h"

#include "card/files/records/datastructbinarywriter.h"
#include "common/buffers/ibuffer.h"

namespace {

// Each rectangle followed by an int32 0 that is later patched to its
// picture; returns where those offsets stand.
QList<int> WriteHandTable(IBuffer& ABuffer, const TRectangularParaList& ARects)
{
    QList<int> Offsets;
    Offsets.reserve(ARects.size());
    for (const RECTANGULARPARADCB& Rect : ARects) {
        DataStructBinaryWriter::WriteRectangle(ABuffer, Rect);
        // The returned position is kept so that WriteWordListsWithOffsets can later point this
        // entry at its picture; entry i of a table belongs to picture i of the matching hand list.
        Offsets.append(BinaryFileBase::WritePlaceholder(ABuffer, 0));
    }
    return Offsets;
}

} // namespace

DialACFBinaryFile::DialACFBinaryFile(const DialBinaryMatrixInfo& AInfo) : FInfo(AInfo)
{
    SetBodyLength(AInfo.BodyLength);
}

void DialACFBinaryFile::WriteBody(IBuffer& ABuffer)
{
    // One picture per table entry of each hand.
    RequireSameCount(FInfo.HourRects.size(), "HourRects", qsizetype(FInfo.HourHands.size()), "HourHands");
    // The counts must match because each table offset collected below is paired by index with one
    // hand picture; a mismatch would leave a placeholder without a picture.
    RequireSameCount(FInfo.MinuteRects.size(), "MinuteRects", qsizetype(FInfo.MinuteHands.size()), "MinuteHands");
    RequireSameCount(FInfo.SecondRects.size(), "SecondRects", qsizetype(FInfo.SecondHands.size()), "SecondHands");
    WriteAreaStart(ABuffer, AreaType, FInfo);
    const int FaceAt = WritePlaceholder(ABuffer, 1);
    const int BorderAt = WriteBorderRecord(ABuffer, FInfo);
    // The tables placeholder is written before the time-offset bytes, but the tables themselves
    // come after them, so it is patched only once those bytes are out.
    const int TablesAt = WritePlaceholder(ABuffer, 1);
    for (quint8 Byte : FInfo.TimeOffset)
        ABuffer.PutByte(Byte);

    // Now that the tables begin at the current position, the placeholder reserved at TablesAt is
    // patched to point here.
    PatchOffset(ABuffer, TablesAt);
    const QList<int> Hours = WriteHandTable(ABuffer, FInfo.HourRects);
    const QList<int> Minutes = WriteHandTable(ABuffer, FInfo.MinuteRects);
    const QList<int> Seconds = WriteHandTable(ABuffer, FInfo.SecondRects);
    ABuffer.PutInt16(0);

    // The face dots begin here, so the face placeholder written right after the area start is
    // patched to this position.
    PatchOffset(ABuffer, FaceAt);
    WriteWords(ABuffer, FInfo.FaceDots);
    WriteWordListsWithOffsets(ABuffer, Hours, nullptr, FInfo.HourHands);
    WriteWordListsWithOffsets(ABuffer, Minutes, nullptr, FInfo.MinuteHands);
    WriteWordListsWithOffsets(ABuffer, Seconds, nullptr, FInfo.SecondHands);
    // Border frames come last, and the border record written earlier is patched to reach them.
    WriteBorderFrames(ABuffer, BorderAt, FInfo);
}

void DialACFBinaryFile::ReadBody(IBuffer&)
{
    RaiseNotImplemented();
}
