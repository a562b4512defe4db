// The area file of a variable-text region (area type 10): the font file's
// name, the area's number, where the characters start and their colour code,
// then the area picture's dot words and the border frames.
#pragma once

#include "card/files/acfbinaryfile.h"
#include "card/matrix/binary/charbinarymatrixinfo.h"

class CharACFBinaryFile : public ACFBinaryFile
{
public:
    static constexpr int AreaType = 10;

    // AInfo is not owned and must outlive the file.
    explicit CharACFBinaryFile(const CharBinaryMatrixInfo& AInfo);

protected:
    void WriteBody(IBuffer& ABuffer) override;
    void ReadBody(IBuffer& ABuffer) override;

private:
    const CharBinaryMatrixInfo& FInfo;
};
