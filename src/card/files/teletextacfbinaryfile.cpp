#include "card/files/teletextacfbinaryfile.h"

#include "card/files/datastructbinarywriter.h"
#include "common/ibuffer.h"

TeleTextACFBinaryFile::TeleTextACFBinaryFile(const HyperTextMatrixInfo& AInfo) : FInfo(AInfo)
{
    SetBodyLength(AInfo.BodyLength);
}

void TeleTextACFBinaryFile::WriteBody(IBuffer& ABuffer)
{
    ABuffer.PutInt16(AreaType);
    DataStructBinaryWriter::WriteRectangle(ABuffer, FInfo.AreaRect);
    const int PageTableAt = WritePlaceholder(ABuffer, 1);
    const int BorderAt = ABuffer.Position();
    DataStructBinaryWriter::WriteBorder(ABuffer, FInfo.Border);
    ABuffer.PutInt16(FInfo.PageCount());
    ABuffer.PutInt16(0);
    ABuffer.PutInt32(0);
    ABuffer.PutInt32(0);

    PatchOffset(ABuffer, PageTableAt);
    QList<int> PageStarts;
    for (int I = 0; I < FInfo.PageCount(); ++I) {
        PageStarts.append(ABuffer.Position());
        DataStructBinaryWriter::WriteShowPara(ABuffer, FInfo.Pages.value(I));
    }
    WriteWordListsWithOffsets(ABuffer, PageStarts, &FInfo.PageExtras, FInfo.PageDots);
    PatchOffset(ABuffer, BorderAt);
    WriteWordLists(ABuffer, FInfo.BorderFrames);
}

void TeleTextACFBinaryFile::ReadBody(IBuffer&)
{
    RaiseNotImplemented();
}
