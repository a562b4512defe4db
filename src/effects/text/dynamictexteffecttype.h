// The flash-text effects a flash-text region's display style names. The class
// of a value is registered under the value's name followed by "Effect".
#pragma once

#include <QString>
#include <QtGlobal>

enum class DynamicTextEffectType : quint8
{
    HeartBeat = 0,
    Waltz = 1,
    Excursion = 2,
    RadioWave = 3,
    FlashBulb = 4,
    Spring = 5,
    RollOver = 6,
    Domino = 7,
    ExcursionReverse = 8,
    Swirling = 9,
    NeonLight = 10,
    RandomColor = 11,
    RainbowUp = 12,
    RainbowDown = 13,
    RainbowLeft = 14,
    RainbowRight = 15,
};

constexpr int DynamicTextEffectTypeCount = 16;

// The value's name ("HeartBeat", ...); an empty text outside 0..15.
QString GetDynamicTextEffectTypeName(int AValue);
