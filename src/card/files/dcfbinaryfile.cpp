/*
 * Writes the screen's display settings file. It holds flags saying which settings apply, the
 * brightness, the auto open and close times, the clock to set, and the timed brightness table. The
 * body length is a constant, so the table always has the full number of period slots. Each
 * period's values are also written to the log.
 */
#include "card/files/dcfbinaryfile.h"

#include "card/files/records/datastructbinarywriter.h"
#include "common/buffers/ibuffer.h"
#include "common/log/loghandler.h"
#include "model/screen/cardvalues.h"
#include "model/screen/displayinfo.h"
#include "model/screen/monitorinfo.h"

namespace {

// A status equal to 2 marks a group of settings as applied; only then do that group's flag bits
// appear.
constexpr quint8 StatusApply = 2;

DATETIMEPARADCB TimeOfDay(const QDateTime& AValue)
{
    // An invalid date-time stands for midnight, so a time record is always written.
    const QTime T = AValue.isValid() ? AValue.time() : QTime(0, 0);
    return DATETIMEPARADCB::CreateTime(T.hour(), T.minute(), T.second());
}

} // namespace

DCFBinaryFile::DCFBinaryFile(const TMonitorInfo* AMonitor) : BinaryFileBase("DCF"), FMonitor(AMonitor)
{
    SetBodyLength(Length);
}

qint16 DCFBinaryFile::Flags(const TMonitorInfo& AMonitor)
{
    const TDisplayInfo& Display = *AMonitor.DisplayInfo();
    // 0x02 is always set. Brightness applied with auto brightness (0x80 and 0x100), timing applied
    // (0x48) and auto open enabled (0x30) together give 0x1FA.
    int Flags = 0x02;
    if (AMonitor.BrightnessStatus() == StatusApply) {
        Flags |= 0x80;
        if (Display.AutoBright())
            Flags |= 0x100;
    }
    if (AMonitor.TimingStatus() == StatusApply)
        Flags |= 0x48;
    // Auto open and close needs both the applied status and the display's own switch.
    if (AMonitor.OcStatus() == StatusApply && Display.EnableAutoOpenScreen())
        Flags |= 0x30;
    return qint16(Flags);
}

void DCFBinaryFile::WriteBody(IBuffer& ABuffer)
{
    const TDisplayInfo& Display = *FMonitor->DisplayInfo();
    ABuffer.PutInt16(Flags(*FMonitor));
    ABuffer.PutInt16(Display.BrightValue());
    ABuffer.PutInt16(0x3FF0);
    ABuffer.PutInt16(0x3FF0);
    DataStructBinaryWriter::WriteDateTime(ABuffer, TimeOfDay(Display.AutoOpenScreenTime()));
    DataStructBinaryWriter::WriteDateTime(ABuffer, TimeOfDay(Display.AutoCloseScreenTime()));
    // The clock is converted to the card's date-time fields, week day included, and written as one
    // full record.
    const TCardDateTime Clock = DateTimeToCardDateTime(Display.Timing());
    DataStructBinaryWriter::WriteDateTime(ABuffer, DATETIMEPARADCB::CreateFull(Clock.Year, Clock.Month, Clock.Day,
                                                                              Clock.WeekDay, Clock.Hour,
                                                                              Clock.Minute, Clock.Second));
    const TTimeBrightInfo& Bright = Display.TimeBright();
    // Count and Flags are cast to one byte each, while DefaultBright takes 16 bits.
    ABuffer.PutByte(quint8(Bright.Count));
    ABuffer.PutByte(quint8(Bright.Flags));
    ABuffer.PutInt16(Bright.DefaultBright);
    TLogHandler::Log(QStringLiteral("亮度个数%1").arg(Bright.Count));
    TLogHandler::Log(QStringLiteral("亮度保留值%1").arg(Bright.Flags));
    // Every one of the PeriodCount slots is written, 8 bytes each, whatever Bright.Count says, so
    // the size does not depend on the count.
    for (int K = 0; K < TTimeBrightInfo::PeriodCount; ++K) {
        const TTimeBrightPeriod& Period = Bright.Periods[K];
        ABuffer.PutInt16(Period.Bright);
        ABuffer.PutByte(quint8(Period.StartHour));
        ABuffer.PutByte(quint8(Period.StartMinute));
        ABuffer.PutByte(quint8(Period.StartSecond));
        ABuffer.PutByte(quint8(Period.EndHour));
        ABuffer.PutByte(quint8(Period.EndMinute));
        ABuffer.PutByte(quint8(Period.EndSecond));
        TLogHandler::Log(QStringLiteral("亮度设置%1 %2").arg(K + 1).arg(Period.Bright));
        TLogHandler::Log(QStringLiteral("开始时间%1 %2:%3:%4")
                             .arg(K + 1)
                             .arg(Period.StartHour)
                             .arg(Period.StartMinute)
                             .arg(Period.StartSecond));
        TLogHandler::Log(QStringLiteral("结束时间%1 %2:%3:%4")
                             .arg(K + 1)
                             .arg(Period.EndHour)
                             .arg(Period.EndMinute)
                             .arg(Period.EndSecond));
    }
}

void DCFBinaryFile::ReadBody(IBuffer&)
{
    RaiseSystemNotImplemented();
}
