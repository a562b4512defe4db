// The area file of a dial (area type 3): the hand tables (a rectangle and
// a picture offset per hand position), then the face, the hour, minute and
// second hand pictures in table order and the border frames.
#pragma once

#include "card/files/acfbinaryfile.h"
#include "card/matrix/binary/dialbinarymatrixinfo.h"

class DialACFBinaryFile : public ACFBinaryFile
{
public:
    static constexpr int AreaType = 3;
    // Where the hand tables start.
    static constexpr int HandTablesOffset = 40;

    // AInfo is not owned and must outlive the file.
    explicit DialACFBinaryFile(const DialBinaryMatrixInfo& AInfo);

protected:
    void WriteBody(IBuffer& ABuffer) override;
    void ReadBody(IBuffer& ABuffer) override;

private:
    const DialBinaryMatrixInfo& FInfo;
};
