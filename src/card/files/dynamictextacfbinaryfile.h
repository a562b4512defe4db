// The area file of a flash text (area type 7): the border record, the frame,
// element and icon counts, speed and stay time, then the element table, the
// icon table, the tracks and the icon dot words as in the background file,
// and the border frames last.
#pragma once

#include "card/files/acfbinaryfile.h"
#include "card/matrix/binary/dynamicbinarymatrixinfo.h"

class DynamicTextACFBinaryFile : public ACFBinaryFile
{
public:
    static constexpr int AreaType = 7;
    // Where the element table starts.
    static constexpr int ElementTableOffset = 44;

    // AInfo is not owned and must outlive the file.
    explicit DynamicTextACFBinaryFile(const DynamicBinaryMatrixInfo& AInfo);

protected:
    void WriteBody(IBuffer& ABuffer) override;
    void ReadBody(IBuffer& ABuffer) override;

private:
    const DynamicBinaryMatrixInfo& FInfo;
};
