/*
 * Turns an effect value into its name by indexing a table kept in the enum's order; any value
 * outside 0..15 gives an empty text.
 */
#include "effects/text/dynamictexteffecttype.h"

QString GetDynamicTextEffectTypeName(int AValue)
{
    static const char* const Names[DynamicTextEffectTypeCount] = {
        "HeartBeat", "Waltz",    "Excursion", "RadioWave", "FlashBulb",   "Spring",    "RollOver",   "Domino",
        "ExcursionReverse", "Swirling", "NeonLight", "RandomColor", "RainbowUp", "RainbowDown", "RainbowLeft",
        "RainbowRight"};
    if (AValue < 0 || AValue >= DynamicTextEffectTypeCount)
        return QString();
    return QString::fromLatin1(Names[AValue]);
}
