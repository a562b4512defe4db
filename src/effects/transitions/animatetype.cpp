/*
 * Maps each AnimateType value to its class name in the transition registry.
 */
#include "effects/transitions/animatetype.h"

QString GetAnimateTypeName(int Value)
{
    if (Value == 0)
        return QStringLiteral("Auto");
    if (Value == 1)
        return QStringLiteral("Animator01");
    // 2 + 47 gives Animator49.
    if (Value >= 2 && Value <= 5)
        return QStringLiteral("Animator%1").arg(Value + 47);
    if (Value >= 6 && Value <= 48)
        return QStringLiteral("Animator%1").arg(Value, 2, 10, QLatin1Char('0'));
    // 49 + 839 gives Animator888, and 53 gives Animator892.
    if (Value >= 49 && Value <= 53)
        return QStringLiteral("Animator%1").arg(Value + 839);
    return QString();
}
