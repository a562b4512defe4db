// What the user chooses in the USB-export dialog before the files are built:
// whether the card's clock, brightness and timed on/off are to be set by the
// display-control file or kept as the card has them. Loaded from a screen,
// and written back into the screen's status bytes and display settings (a
// status of 2 tells the card to apply a setting, 0 to keep its own).
#pragma once

#include <QDateTime>
#include <QTime>
#include <array>

class TMonitorInfo;

struct TUsbExportChoices
{
    struct TPeriod
    {
        bool Enabled = false;
        QTime Start{0, 0};
        QTime End{0, 0};
        int Level = 15; // 0..15
    };

    // Clock: set it (to DateTime when ManualTiming, else to the time of the export).
    bool CheckTime = false;
    bool ManualTiming = false;
    QDateTime DateTime;
    // Brightness: set it, by the light sensor (AutoLight), by time periods
    // (TimeBright with the enabled periods and DefaultLevel) or to LightValue.
    bool AlertLight = false;
    bool AutoLight = false;
    bool TimeBright = false;
    int LightValue = 15;
    int DefaultLevel = 12;
    std::array<TPeriod, 4> Periods;
    // Timed switching on and off, daily at OnTime and OffTime.
    bool TimeOnOff = false;
    QDateTime OnTime;
    QDateTime OffTime;

    // The choices a screen's settings stand for.
    static TUsbExportChoices LoadFrom(const TMonitorInfo& AScreen);
    // Stores the choices into AScreen; ANow is the time of the export. Without
    // timed on/off the card is switched off at 03:00:00 and on again at
    // 03:00:01 of 1 January 2000, so it stays lit.
    void ApplyTo(TMonitorInfo& AScreen, const QDateTime& ANow) const;
    // Bit k set for each enabled period k.
    int EnableBits() const;
};
