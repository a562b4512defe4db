/*
 * Writes the area file of a text or picture region from its HyperTextMatrixInfo; reading is not
 * implemented. WriteBody first lays down the fixed header, keeping the positions of the page-table
 * slot and of the border record. Each kept position is passed to PatchOffset just before the block
 * it belongs to is written: the page records and their words after the header, then the border
 * frames last.
 */
#include "card/files/teletextacfbinaryfile.h"

#include "card/files/records/datastructbinarywriter.h"
#include "common/buffers/ibuffer.h"

TeleTextACFBinaryFile::TeleTextACFBinaryFile(const HyperTextMatrixInfo& AInfo) : FInfo(AInfo)
{
    SetBodyLength(AInfo.BodyLength);
}

void TeleTextACFBinaryFile::WriteBody(IBuffer& ABuffer)
{
    // Every page has its record, its dot words and its companion.
    RequireSameCount(FInfo.Pages.size(), "Pages", FInfo.PageCount(), "PageDots");
    RequireSameCount(FInfo.PageExtras.size(), "PageExtras", FInfo.PageCount(), "PageDots");
    ABuffer.PutInt16(AreaType);
    DataStructBinaryWriter::WriteRectangle(ABuffer, FInfo.AreaRect);
    const int PageTableAt = WritePlaceholder(ABuffer, 1);
    // The border record's own start serves as a slot: it is handed to PatchOffset right before the
    // border frames are written.
    const int BorderAt = ABuffer.Position();
    DataStructBinaryWriter::WriteBorder(ABuffer, FInfo.Border);
    ABuffer.PutInt16(TableCount(FInfo.PageCount(), "Pages"));
    ABuffer.PutInt16(0);
    ABuffer.PutInt32(0);
    ABuffer.PutInt32(0);

    PatchOffset(ABuffer, PageTableAt);
    // Each page record's start is kept so the word-list writer gets it along with that page's dot
    // words and companion record, in page order.
    QList<int> PageStarts;
    for (int I = 0; I < FInfo.PageCount(); ++I) {
        PageStarts.append(ABuffer.Position());
        DataStructBinaryWriter::WriteShowPara(ABuffer, FInfo.Pages.at(I));
    }
    WriteWordListsWithOffsets(ABuffer, PageStarts, &FInfo.PageExtras, FInfo.PageDots);
    PatchOffset(ABuffer, BorderAt);
    WriteWordLists(ABuffer, FInfo.BorderFrames);
}

void TeleTextACFBinaryFile::ReadBody(IBuffer&)
{
    RaiseNotImplemented();
}
