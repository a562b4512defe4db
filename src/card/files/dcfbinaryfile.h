// "ALL.DCF": how the card shows a screen: brightness (manual, by sensor or by
// time periods), the timed switching on and off, and the card clock.
#pragma once

#include "card/files/binaryfilebase.h"

class TMonitorInfo;

class DCFBinaryFile : public BinaryFileBase
{
public:
    static constexpr qint32 Length = 68;

    // AMonitor is not owned.
    explicit DCFBinaryFile(const TMonitorInfo* AMonitor);

    // The flags word: 0x02, 0x80 for brightness set here (0x100 more with
    // the sensor), 0x48 for the card clock, 0x30 for timed switching on.
    static qint16 Flags(const TMonitorInfo& AMonitor);

protected:
    // Also writes each time-brightness value to the text log.
    void WriteBody(IBuffer& ABuffer) override;
    void ReadBody(IBuffer& ABuffer) override;

private:
    const TMonitorInfo* FMonitor;
};
