// The area file of a temperature (area type 8) or humidity (area type 9)
// reading: the correction, the unit flags, the digit and unit sizes, then the
// static picture, the unit picture, the glyphs 0 to 9, ".", "-" and the
// border frames.
#pragma once

#include "card/files/acfbinaryfile.h"
#include "card/matrix/binary/temperaturebinarymatrixinfo.h"

class TemperatureACFBinaryFile : public ACFBinaryFile
{
public:
    static constexpr int TemperatureAreaType = 8;
    static constexpr int HumidityAreaType = 9;

    // AInfo is not owned and must outlive the file.
    explicit TemperatureACFBinaryFile(const TemperatureBinaryMatrixInfo& AInfo);

protected:
    void WriteBody(IBuffer& ABuffer) override;
    void ReadBody(IBuffer& ABuffer) override;

private:
    const TemperatureBinaryMatrixInfo& FInfo;
};
