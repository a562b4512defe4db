// The area file of a text or picture region (area type 1): the area, its
// border, the page table, then each page's dot words followed by its
// companion record, and the border frames last.
#pragma once

#include "card/files/acfbinaryfile.h"
#include "card/matrix/binary/hypertextmatrixinfo.h"

class TeleTextACFBinaryFile : public ACFBinaryFile
{
public:
    static constexpr int AreaType = 1;
    // Where the page table starts.
    static constexpr int PageTableOffset = 44;

    // AInfo is not owned and must outlive the file.
    explicit TeleTextACFBinaryFile(const HyperTextMatrixInfo& AInfo);

protected:
    void WriteBody(IBuffer& ABuffer) override;
    void ReadBody(IBuffer& ABuffer) override;

private:
    const HyperTextMatrixInfo& FInfo;
};
