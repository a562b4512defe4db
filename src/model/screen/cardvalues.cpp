/*
 * Maps the model's screen, program and date values to the numeric codes the controller card takes,
 * each by a fixed switch or a small sum with no shared state. Grey depth passes through levels (0,
 * 32, 256) as the common form between the screen's code (0, 1, 2) and the card's code (0, 5, 8),
 * so screen code 2 gives 256 levels and then card code 8. Only the two screen setters change
 * anything, and both ignore values outside their tables.
 */
#include "model/screen/cardvalues.h"

#include "model/screen/monitorinfo.h"
#include "model/program/programinfo.h"
#include "model/regionkinds/timingregioninfo.h"

namespace {

// The levels are the keys of both grey mappings; 5 and 8 are the card's codes for them, and any
// value outside these pairs maps to 0 in either direction.
constexpr qint32 Grey32Levels = 32;
constexpr qint32 Grey256Levels = 256;
constexpr quint8 CardGrey32Code = 5;
constexpr quint8 CardGrey256Code = 8;

// The card's colour code of full colour: the old stored colour mode 3, + 1.
constexpr qint32 CardFullColorCode = 4;

} // namespace

TCardDateTime DateTimeToCardDateTime(const QDateTime& AValue)
{
    TCardDateTime Result;
    // The default record is returned as it is, so every field stays 0.
    if (!AValue.isValid())
        return Result;
    const QDate Date = AValue.date();
    const QTime Time = AValue.time();
    Result.Year = Date.year();
    Result.Month = Date.month();
    Result.Day = Date.day();
    // The % 7 turns Sunday's 7 into 0 and leaves Monday..Saturday as 1..6; a Wednesday (3) stays
    // 3.
    Result.WeekDay = Date.dayOfWeek() % 7; // Qt counts Monday 1 .. Sunday 7
    Result.Hour = Time.hour();
    Result.Minute = Time.minute();
    Result.Second = Time.second();
    return Result;
}

TCardDateTime GetTimingCardDestDateTime(const TTimingRegionInfo& ATiming)
{
    return DateTimeToCardDateTime(ATiming.DestDateTime());
}

qint32 GetScreenGreyLevels(const TMonitorInfo& AScreen)
{
    switch (AScreen.ColorGrayed()) {
    case 1:
        return Grey32Levels;
    case 2:
        return Grey256Levels;
    default:
        return 0;
    }
}

void SetScreenGreyLevels(TMonitorInfo& AScreen, qint32 ALevels)
{
    // Only 0, 32 and 256 reach SetColorGrayed; 64, for example, falls to default and the screen
    // keeps its code without any event.
    switch (ALevels) {
    case 0:
        AScreen.SetColorGrayed(0);
        break;
    case Grey32Levels:
        AScreen.SetColorGrayed(1);
        break;
    case Grey256Levels:
        AScreen.SetColorGrayed(2);
        break;
    default:
        break;
    }
}

quint8 GreyLevelsToCardGreyCode(qint32 ALevels)
{
    switch (ALevels) {
    case Grey32Levels:
        return CardGrey32Code;
    case Grey256Levels:
        return CardGrey256Code;
    default:
        return 0;
    }
}

qint32 CardGreyCodeToGreyLevels(qint32 ACardGreyCode)
{
    switch (ACardGreyCode) {
    case CardGrey32Code:
        return Grey32Levels;
    case CardGrey256Code:
        return Grey256Levels;
    default:
        return 0;
    }
}

quint8 GetScreenCardColorCode(const TMonitorInfo& AScreen)
{
    // ColorMode 0, 1 or 2 gives 1, 2 or 3, so this never yields the card's full-colour code 4.
    return quint8(AScreen.ColorMode() + 1);
}

void SetScreenCardColorCode(TMonitorInfo& AScreen, qint32 ACode)
{
    if (ACode < 1 || ACode > CardFullColorCode)
        return;
    AScreen.SetColorMode(ACode - 1); // 3, the old full colour, is kept as 2
}

quint8 GetProgramCardPlayMode(quint8 APlayMode)
{
    // Modes 0 (in order) and 1 (fixed length) both give 0; mode 2 (timed) and any unknown value
    // above 3 give 1.
    if (APlayMode <= TProgramInfo::PlayFixedLength)
        return 0;
    if (APlayMode == TProgramInfo::PlayExternalControl)
        return 2;
    return 1;
}

quint32 GetProgramCardPlayTime(quint8 APlayMode, quint32 AHeartInterval, quint32 AExtrocontrolInterval)
{
    // Timed programs (mode 2) and in-order ones get 0: only these two modes carry a length.
    switch (APlayMode) {
    case TProgramInfo::PlayFixedLength:
        return AHeartInterval;
    case TProgramInfo::PlayExternalControl:
        return AExtrocontrolInterval;
    default:
        return 0;
    }
}

quint8 GetProgramCardWeekDays(quint8 APlayWeekDays)
{
    // With bit 7 cleared, 0x83 becomes 0x03: Sunday and Monday.
    return APlayWeekDays & TProgramInfo::AllWeekDays;
}

quint8 GetProgramCardPlayMode(const TProgramInfo& AProgram)
{
    return GetProgramCardPlayMode(AProgram.PlayMode());
}

quint32 GetProgramCardPlayTime(const TProgramInfo& AProgram)
{
    return GetProgramCardPlayTime(AProgram.PlayMode(), AProgram.HeartInterval(), AProgram.ExtrocontrolInterval());
}

quint8 GetProgramCardWeekDays(const TProgramInfo& AProgram)
{
    return GetProgramCardWeekDays(AProgram.PlayWeekDays());
}

TRegionFlashBorder* GetProgramFlashBorder(const TProgramInfo& AProgram)
{
    return AProgram.FlashBorder();
}
