// The area file of a digital clock (area type 2): the fixed part with the
// time offset, the flags, the three glyph sets' sizes and positions, then the
// static picture, the date, week-day and time glyphs and the border frames.
#pragma once

#include "card/files/acfbinaryfile.h"
#include "card/matrix/binary/clockbinarymatrixinfo.h"

class ClockACFBinaryFile : public ACFBinaryFile
{
public:
    static constexpr int AreaType = 2;

    // AInfo is not owned and must outlive the file.
    explicit ClockACFBinaryFile(const ClockBinaryMatrixInfo& AInfo);

protected:
    void WriteBody(IBuffer& ABuffer) override;
    void ReadBody(IBuffer& ABuffer) override;

private:
    const ClockBinaryMatrixInfo& FInfo;
};
