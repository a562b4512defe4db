// Conversions between the model's values (a colour mode, a grey-depth code,
// a program's play mode and week days, a date and time) and the codes the
// controller card expects, so that the card-file writers, the protocol
// messages and the matrices agree on them. Pure functions, except the two
// screen setters.
//
// Codes:
//   screen grey code (TMonitorInfo::ColorGrayed): 0 none, 1 32 levels, 2 256 levels
//   grey levels: 0, 32, 256
//   card grey code: 0 none, 5 for 32 levels, 8 for 256 levels
//   card colour code: the screen's ColorMode + 1 (1 single, 2 dual,
//     3 three primaries; full colour is 3 with a grey depth above 0)
//   card play mode of a program: 0 in order, 1 timed, 2 external control
#pragma once

#include <QDateTime>
#include <QtGlobal>

class TMonitorInfo;
class TProgramInfo;
class TRegionFlashBorder;
class TTimingRegionInfo;

// The card's form of a date and time: seven signed 32-bit values in this
// order, as the card files and protocol messages carry them.
struct TCardDateTime
{
    qint32 Year = 0;
    qint32 Month = 0;   // 1..12
    qint32 Day = 0;     // 1..31
    qint32 WeekDay = 0; // 0 Sunday, 1 Monday, ... 6 Saturday
    qint32 Hour = 0;    // 0..23
    qint32 Minute = 0;
    qint32 Second = 0;

    bool operator==(const TCardDateTime&) const = default;
};
static_assert(sizeof(TCardDateTime) == 7 * sizeof(qint32));

// Dates ---------------------------------------------------------------------
// Year, month, day, weekday (Sunday 0), hour, minute and second of AValue as
// it is kept (no time-zone conversion); milliseconds are dropped. An invalid
// AValue gives all seven values 0.
TCardDateTime DateTimeToCardDateTime(const QDateTime& AValue);
// DateTimeToCardDateTime of the timing region's target moment.
TCardDateTime GetTimingCardDestDateTime(const TTimingRegionInfo& ATiming);

// Grey depth ----------------------------------------------------------------
// The screen's grey levels: ColorGrayed 1 -> 32, 2 -> 256, anything else 0.
qint32 GetScreenGreyLevels(const TMonitorInfo& AScreen);
// Levels 0, 32 and 256 set the screen's grey code to 0, 1 and 2 through
// SetColorGrayed (with its events and colour-filter update); any other value
// changes nothing and fires nothing.
void SetScreenGreyLevels(TMonitorInfo& AScreen, qint32 ALevels);
// 32 -> 5, 256 -> 8, anything else 0.
quint8 GreyLevelsToCardGreyCode(qint32 ALevels);
// 5 -> 32, 8 -> 256, anything else 0.
qint32 CardGreyCodeToGreyLevels(qint32 ACardGreyCode);

// Colour --------------------------------------------------------------------
// The screen's ColorMode + 1: 1, 2 or 3.
quint8 GetScreenCardColorCode(const TMonitorInfo& AScreen);
// A card colour code 1..4 sets the screen's colour mode to ACode - 1 through
// SetColorMode, so the colour filter follows and the events fire; code 4
// (the card's full colour) becomes three primaries (2), the grey depth is
// left to SetScreenGreyLevels. Any other code is no colour code: it changes
// nothing and fires nothing.
void SetScreenCardColorCode(TMonitorInfo& AScreen, qint32 ACode);

// Program schedule ------------------------------------------------------------
// The card play mode of a program's PlayMode (0 in order, 1 fixed length,
// 2 timed, 3 external control): 0 and 1 -> 0 (the length of mode 1 travels
// in GetProgramCardPlayTime), 3 -> 2, every other value 1.
quint8 GetProgramCardPlayMode(quint8 APlayMode);
// The play length in seconds the card gets: AHeartInterval for PlayMode 1,
// AExtrocontrolInterval for PlayMode 3, else 0.
quint32 GetProgramCardPlayTime(quint8 APlayMode, quint32 AHeartInterval, quint32 AExtrocontrolInterval);
// A program's PlayWeekDays with bit 7 cleared: bit 0 Sunday .. bit 6 Saturday.
quint8 GetProgramCardWeekDays(quint8 APlayWeekDays);

// The same conversions read from a program (PlayMode, HeartInterval,
// ExtrocontrolInterval, PlayWeekDays).
quint8 GetProgramCardPlayMode(const TProgramInfo& AProgram);
quint32 GetProgramCardPlayTime(const TProgramInfo& AProgram);
quint8 GetProgramCardWeekDays(const TProgramInfo& AProgram);
// The program's own running border (owned by the program, never null).
TRegionFlashBorder* GetProgramFlashBorder(const TProgramInfo& AProgram);
