// The kind code of a region (one byte). Each kind's constructor sets it; it is
// stored in the column Type of RegionInfo and RegionParams and selects the
// class when a program is loaded.
#pragma once

#include <QtGlobal>

enum class TRegionType : quint8
{
    Text = 0,        // TTextRegionInfo
    Picture = 1,     // TPictureRegionInfo
    Clock = 2,       // TClockRegionInfo (digital clock)
    Watch = 3,       // TWatchRegionInfo (dial)
    FlashText = 4,   // TFlashTextRegionInfo
    Timing = 5,      // TTimingRegionInfo (count up or down)
    Temperature = 6, // TTemperatureRegionInfo
    Char = 7,        // TCharRegionInfo (variable text)
};

constexpr int RegionTypeCount = 8;

// True for the codes 0..7.
constexpr bool IsKnownRegionType(int AValue)
{
    return AValue >= 0 && AValue < RegionTypeCount;
}

// The clock, dial and timing kinds: their preview shows live snapshots.
constexpr bool IsTimerRegionType(TRegionType AType)
{
    return AType == TRegionType::Clock || AType == TRegionType::Watch || AType == TRegionType::Timing;
}
