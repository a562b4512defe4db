// What a dynamic-background effect reads of its program, copied when the
// effect is asked for.
#pragma once

#include <QStringList>
#include <QtGlobal>

struct TBackgroundSnapshot
{
    // The effect: a DynamicBackgroundEffectType value.
    quint8 EffectType = 0;

    // The picture slideshow: its speed (1 fastest .. 20) and its picture
    // files in showing order.
    qint32 DynamicBackgroundSpeed = 5;
    QStringList DynamicBackgroundImages;
};
