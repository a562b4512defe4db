// What a dynamic-background effect reads of its program, copied when the
// effect is asked for (the program stays free for the user-interface thread).
#pragma once

#include "common/signledcolor.h"

#include <QList>
#include <QStringList>
#include <QtGlobal>

struct TBackgroundSnapshot
{
    // The effect: a DynamicBackgroundEffectType value.
    quint8 EffectType = 0;
    // 1 (fastest) .. 20 (slowest).
    qint32 Speed = 5;
    // The chosen element shapes (0 .. 25) in the user's order.
    QList<qint32> Elements;
    // The colour the chosen elements are drawn in.
    TSignLedColor ElementColor = TSignLedColor::Plain(255);
    // The slideshow's picture files in order.
    QStringList Images;
    // The screen's colour mode and grey code (random colours and pattern
    // tiling follow them).
    quint8 ColorMode = 0;
    quint8 ColorGrayed = 0;
};
