// The display state a screen's controller card is told about: screen on or
// off, the card clock value, brightness (manual, by sensor or by time
// periods) and the timed switching on and off of the screen. Each screen's
// parameters own one. It also reads and writes the two texts that travel to
// and from the card: the timed on/off command text and the display-status
// reply.
#pragma once

#include "model/project/projectnotifier.h"

#include <QDateTime>
#include <QString>
#include <type_traits>

class TProjectDatabase;
template <class T>
class TTableRows;

// One brightness period of TTimeBrightInfo: its level and its start and end
// times of day.
struct TTimeBrightPeriod
{
    qint16 Bright = 0;
    qint8 StartHour = 0;
    qint8 StartMinute = 0;
    qint8 StartSecond = 0;
    qint8 EndHour = 0;
    qint8 EndMinute = 0;
    qint8 EndSecond = 0;

    bool operator==(const TTimeBrightPeriod&) const = default;
};

// The brightness-by-time table as the card takes it: 36 bytes, kept whole and
// copied whole. Byte offsets: Count 0, Flags 1, DefaultBright 2, then period k
// (k = 0..3) at 4 + 8k: Bright (2 bytes), start hour, minute, second, end
// hour, minute, second (1 byte each). Flags is passed through as it is.
struct TTimeBrightInfo
{
    static constexpr int PeriodCount = 4;
    // Count, Flags, DefaultBright and seven values per period.
    static constexpr int ValueCount = 3 + 7 * PeriodCount;

    qint8 Count = 0;        // periods in use
    qint8 Flags = 0;
    qint16 DefaultBright = 0; // brightness outside the periods
    TTimeBrightPeriod Periods[PeriodCount];

    bool operator==(const TTimeBrightInfo&) const = default;
};
static_assert(sizeof(TTimeBrightPeriod) == 8, "a period is 8 bytes");
static_assert(sizeof(TTimeBrightInfo) == 36, "the time-brightness table is 36 bytes");
static_assert(std::is_trivially_copyable_v<TTimeBrightInfo>);

class TDisplayInfo
{
public:
    // The default of both timed on/off masks: the 13 flag bits 2, 4, ..., 8192.
    static constexpr quint16 DefaultBitControl = 0x3FFE;

    TDisplayInfo();
    TDisplayInfo(const TDisplayInfo&) = delete;
    TDisplayInfo& operator=(const TDisplayInfo&) = delete;

    bool OpenScreen() const { return FOpenScreen; }
    // The clock value to set on the card (local time, whole seconds are stored).
    const QDateTime& Timing() const { return FTiming; }
    bool AutoBright() const { return FAutoBright; }
    qint32 BrightValue() const { return FBrightValue; }
    quint8 TimeBrightEnable() const { return FTimeBrightEnable; }
    const TTimeBrightInfo& TimeBright() const { return FTimeBright; }
    // The time-brightness text as last loaded from the project database.
    const QString& TimeBrightText() const { return FTimeBrightText; }
    bool EnableAutoOpenScreen() const { return FEnableAutoOpenScreen; }
    bool EnableAutoCloseScreen() const { return FEnableAutoCloseScreen; }
    const QDateTime& AutoOpenScreenTime() const { return FAutoOpenScreenTime; }
    const QDateTime& AutoCloseScreenTime() const { return FAutoCloseScreenTime; }
    // Masks of the 13 flag bits 2, 4, ..., 8192 (bits 1 to 13).
    quint16 AutoOpenScreenBitControl() const { return FAutoOpenScreenBitControl; }
    quint16 AutoCloseScreenBitControl() const { return FAutoCloseScreenBitControl; }
    const TChangeTarget& ChangeTarget() const { return FChangeTarget; }

    // Each stores the value and then announces the change, also when it is unchanged.
    void SetOpenScreen(bool AValue);
    void SetTiming(const QDateTime& AValue);
    void SetAutoBright(bool AValue);
    void SetBrightValue(qint32 AValue);
    void SetTimeBright(const TTimeBrightInfo& AValue);
    void SetEnableAutoOpenScreen(bool AValue);
    void SetEnableAutoCloseScreen(bool AValue);
    void SetAutoOpenScreenTime(const QDateTime& AValue);
    void SetAutoCloseScreenTime(const QDateTime& AValue);
    void SetAutoOpenScreenBitControl(quint16 AValue);
    void SetAutoCloseScreenBitControl(quint16 AValue);
    // Stores without announcing a change.
    void SetTimeBrightEnable(quint8 AValue);
    void SetChangeTarget(const TChangeTarget& ATarget) { FChangeTarget = ATarget; }

    // The 31 values of ARecord in decimal joined by "|": Count, Flags,
    // DefaultBright, then per period Bright, start h/m/s, end h/m/s.
    static QString TimeBrightToText(const TTimeBrightInfo& ARecord);
    // The table of a TimeBrightToText text; items beyond 31 are ignored and
    // each value is kept in its field's width. A blank text gives the all-zero
    // table. A text with fewer than 31 items or an item that is not an integer
    // also gives the all-zero table, with *Ok set false.
    static TTimeBrightInfo TextToTimeBright(const QString& AText, bool* Ok = nullptr);

    // The enable digit and the 13 mask digits of one side ("1" or "0"), each
    // followed by "-".
    QString GetAutoSwitchFlagsText(bool AOpen) const;
    // The card's timed on/off command text:
    // "N<open flags><open time>,F<close flags><close time>," with the times as
    // "yyyy-mm-dd-hh-mm-ss".
    QString GetAutoSwitchText() const;
    // Reads one side of the timed on/off settings from the card's text
    // ("d-d-...-d-yyyy-mm-dd-hh-mm-ss": the enable digit, 13 mask digits, the
    // time; empty parts are dropped, items beyond 20 are ignored). The enable
    // flag follows the mask (on when any bit is set). The text is checked
    // whole first: with fewer than 20 items, a time part that is not an
    // integer or a time that is no valid date-time, nothing changes, false is
    // returned and *Error says why.
    bool ParseAutoSwitchText(bool AOpen, const QString& AText, QString* Error = nullptr);
    // Applies the card's display-status reply: comma-separated items, each a
    // tag letter and its value (D date, T time, L brightness, l sensor
    // brightness, S screen state, N / F timed open / close settings; tags are
    // case-sensitive and others are ignored). The reply is checked whole before
    // anything is applied; a blank reply or any malformed item changes nothing,
    // returns false and says why in *Error. Otherwise each item is applied in
    // order through its setter (one change event per item, three for N
    // and F).
    bool ParseStatusText(const QString& AText, QString* Error = nullptr);

    // Copies everything but TimeBrightText and the change target: ten values through
    // their setters (ten change events), then TimeBrightEnable and TimeBright
    // directly.
    void Assign(const TDisplayInfo& ASource);

    // Writes the row AId of table DisplayInfo. Run it inside the caller's
    // transaction: a failing insert throws ESqlError.
    void SaveToDatabase(TProjectDatabase& ADb, int AId) const;
    // Reads the row AId without announcing a change; a missing row or a failing
    // read keeps every value. Then, in every case, TimeBright is rebuilt from
    // TimeBrightText (all zero when that text is blank or malformed).
    void LoadFromDatabase(TProjectDatabase& ADb, int AId);

private:
    void Changed();
    // Sets one side's time, mask and enable flag (on when any bit is set).
    void ApplyAutoSwitch(bool AOpen, const QDateTime& ATime, quint16 AMask);

    bool FOpenScreen = false;
    QDateTime FTiming;
    bool FAutoBright = false;
    qint32 FBrightValue = 15;
    quint8 FTimeBrightEnable = 0;
    TTimeBrightInfo FTimeBright;
    QString FTimeBrightText;
    bool FEnableAutoOpenScreen = false;
    bool FEnableAutoCloseScreen = false;
    QDateTime FAutoOpenScreenTime;
    QDateTime FAutoCloseScreenTime;
    quint16 FAutoOpenScreenBitControl = DefaultBitControl;
    quint16 FAutoCloseScreenBitControl = DefaultBitControl;
    TChangeTarget FChangeTarget;

    // The columns of a DisplayInfo row.
    static const TTableRows<TDisplayInfo>& Rows();
};
