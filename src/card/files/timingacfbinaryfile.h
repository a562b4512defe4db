// The area file of a timing region (area type 4): the label widths, the
// units shown, the target moment, the digit and label sizes, then the static
// picture, the unit labels, the digit glyphs 0 to 9 and the border frames.
#pragma once

#include "card/files/acfbinaryfile.h"
#include "card/matrix/binary/timingbinarymatrixinfo.h"

class TimingACFBinaryFile : public ACFBinaryFile
{
public:
    static constexpr int AreaType = 4;

    // AInfo is not owned and must outlive the file.
    explicit TimingACFBinaryFile(const TimingBinaryMatrixInfo& AInfo);

protected:
    void WriteBody(IBuffer& ABuffer) override;
    void ReadBody(IBuffer& ABuffer) override;

private:
    const TimingBinaryMatrixInfo& FInfo;
};
