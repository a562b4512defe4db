/*
 * Converts between the USB-export dialog's choices and a screen's status bytes and display
 * settings. LoadFrom reads the timing, brightness and on/off status bytes together with the
 * display's time, brightness values, period table and on/off times. ApplyTo writes the choices
 * back, setting each status to apply or keep. It rebuilds the time-brightness table from the
 * chosen periods only when brightness is applied and at least one period is enabled.
 */
#include "card/send/usbexportchoices.h"

#include "model/screen/displayinfo.h"
#include "model/screen/monitorinfo.h"

namespace {

constexpr quint8 KApply = 2;
constexpr quint8 KKeep = 0;

QTime PeriodTime(qint8 Hour, qint8 Minute, qint8 Second)
{
    // A stored period with an impossible time, such as 25:00:00, loads as 00:00 rather than as an
    // invalid QTime.
    const QTime Time(Hour, Minute, Second);
    return Time.isValid() ? Time : QTime(0, 0);
}

} // namespace

int TUsbExportChoices::EnableBits() const
{
    int Bits = 0;
    // Period K sets bit K; with periods 0 and 2 enabled the result is 0b101 = 5.
    for (size_t K = 0; K < Periods.size(); ++K)
        if (Periods[K].Enabled)
            Bits |= 1 << K;
    return Bits;
}

TUsbExportChoices TUsbExportChoices::LoadFrom(const TMonitorInfo& AScreen)
{
    const TDisplayInfo& Display = *AScreen.DisplayInfo();
    TUsbExportChoices Choices;
    Choices.CheckTime = AScreen.TimingStatus() == KApply;
    Choices.DateTime = Display.Timing();
    // A card whose time-brightness table is switched on counts as having its brightness set, even
    // when the brightness status says keep.
    Choices.AlertLight = AScreen.BrightnessStatus() == KApply || Display.TimeBrightEnable() != 0;
    Choices.LightValue = Display.BrightValue();
    Choices.AutoLight = Display.AutoBright();
    Choices.TimeBright = Display.TimeBrightEnable() != 0;
    const TTimeBrightInfo& Table = Display.TimeBright();
    Choices.DefaultLevel = Table.DefaultBright;
    for (int K = 0; K < TTimeBrightInfo::PeriodCount; ++K) {
        const TTimeBrightPeriod& Period = Table.Periods[K];
        // Bit K of the table's flags enables period K, the reverse of EnableBits.
        Choices.Periods[K].Enabled = (Table.Flags >> K) & 1;
        Choices.Periods[K].Start = PeriodTime(Period.StartHour, Period.StartMinute, Period.StartSecond);
        Choices.Periods[K].End = PeriodTime(Period.EndHour, Period.EndMinute, Period.EndSecond);
        Choices.Periods[K].Level = Period.Bright;
    }
    Choices.TimeOnOff = AScreen.OcStatus() == KApply;
    Choices.OnTime = Display.AutoOpenScreenTime();
    Choices.OffTime = Display.AutoCloseScreenTime();
    return Choices;
}

void TUsbExportChoices::ApplyTo(TMonitorInfo& AScreen, const QDateTime& ANow) const
{
    TDisplayInfo& Display = *AScreen.DisplayInfo();
    if (CheckTime) {
        AScreen.SetTimingStatus(KApply);
        // A manual time is used only when it is valid; otherwise the clock is set to the time of
        // the export.
        Display.SetTiming(ManualTiming && DateTime.isValid() ? DateTime : ANow);
    } else {
        AScreen.SetTimingStatus(KKeep);
    }

    if (AlertLight) {
        Display.SetAutoBright(AutoLight);
        AScreen.SetBrightnessStatus(KApply);
        Display.SetBrightValue(LightValue);
        // With no period enabled, the stored period table and its enable flag are left as they
        // were.
        if (EnableBits() != 0) {
            // Time periods override the light sensor, so the AutoLight set just above is cleared
            // again.
            Display.SetAutoBright(false);
            // Starting from the stored table keeps any of its fields that are not overwritten
            // below.
            TTimeBrightInfo Table = Display.TimeBright();
            Table.Count = TTimeBrightInfo::PeriodCount;
            // At most four bits are set (the value is at most 15), so the narrowing to qint8 loses
            // nothing.
            Table.Flags = qint8(EnableBits());
            Table.DefaultBright = qint16(DefaultLevel);
            for (int K = 0; K < TTimeBrightInfo::PeriodCount; ++K) {
                const TPeriod& Chosen = Periods[K];
                TTimeBrightPeriod& Period = Table.Periods[K];
                Period.Bright = qint16(Chosen.Level);
                Period.StartHour = qint8(Chosen.Start.hour());
                Period.StartMinute = qint8(Chosen.Start.minute());
                Period.StartSecond = qint8(Chosen.Start.second());
                Period.EndHour = qint8(Chosen.End.hour());
                Period.EndMinute = qint8(Chosen.End.minute());
                Period.EndSecond = qint8(Chosen.End.second());
            }
            Display.SetTimeBright(Table);
            Display.SetTimeBrightEnable(TimeBright ? 1 : 0);
        }
    } else {
        AScreen.SetBrightnessStatus(KKeep);
    }

    if (TimeOnOff) {
        Display.SetEnableAutoOpenScreen(true);
        Display.SetEnableAutoCloseScreen(true);
        Display.SetAutoOpenScreenBitControl(Display.AutoOpenScreenBitControl());
        Display.SetAutoCloseScreenBitControl(Display.AutoCloseScreenBitControl());
        Display.SetAutoCloseScreenTime(OffTime);
        Display.SetAutoOpenScreenTime(OnTime);
        AScreen.SetOcStatus(KApply);
    } else {
        // Without timed on/off only the times change; the auto-open and auto-close enable flags
        // keep their stored values.
        Display.SetAutoCloseScreenTime(QDateTime(QDate(2000, 1, 1), QTime(3, 0, 0)));
        Display.SetAutoOpenScreenTime(QDateTime(QDate(2000, 1, 1), QTime(3, 0, 1)));
        AScreen.SetOcStatus(KKeep);
    }
}
