// What a dynamic-background effect reads of its program, copied when the
// effect is asked for.
#pragma once

#include <QtGlobal>

struct TBackgroundSnapshot
{
    // The effect: a DynamicBackgroundEffectType value.
    quint8 EffectType = 0;
};
