/*
 * Turns an effect value into its name, with an empty text for values outside the count: the twelve
 * classic effects come from one table, the thirty reserved values get a numbered placeholder, and
 * the thirteen actions come from a second table.
 */
#include "effects/backgrounds/dynamicbackgroundeffecttype.h"

QString GetDynamicBackgroundEffectTypeName(int AValue)
{
    static const char* const First[] = {"Cirque", "FivePointedStar", "Babysbreath", "Snow",
                                        "Arrow", "SideswaySlipLine", "FaceToFaceSlipLine", "Diamond",
                                        "Block", "Circle", "CrewelScan", "SingleScan"};
    static const char* const Actions[] = {"ActionImage",     "ActionRipple",     "ActionComet",
                                          "ActionZoomOut",   "ActionZoomIn",     "ActionBreathing",
                                          "ActionReflection", "ActionRadiation", "ActionRotate",
                                          "ActionStill",     "ActionMoving",     "ActionOpening",
                                          "ActionFlicker"};
    if (AValue < 0 || AValue >= DynamicBackgroundEffectTypeCount)
        return QString();
    if (AValue < 12)
        return QString::fromLatin1(First[AValue]);
    // Values 12 to 41 give _BaseReserve1 to _BaseReserve30: 12 - 11 = 1 and 41 - 11 = 30.
    if (AValue < 42)
        return QStringLiteral("_BaseReserve%1").arg(AValue - 11);
    // Values 42 to 54 index Actions from 0, and the range check above keeps the index within its
    // 13 entries.
    return QString::fromLatin1(Actions[AValue - 42]);
}
