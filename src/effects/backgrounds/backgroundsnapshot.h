// What a dynamic-background effect reads of its program, copied when the
// effect is asked for.
#pragma once

#include "common/colour/colorfilter.h"
#include "common/colour/signledcolor.h"

#include <QList>
#include <QStringList>
#include <QtGlobal>

struct TBackgroundSnapshot
{
    // The effect: a DynamicBackgroundEffectType value.
    quint8 EffectType = 0;
    // The element shapes the custom actions draw (numbers 0 to 25), in the
    // program's order, and the colour they are drawn in.
    QList<qint32> DynamicBackgroundElements;
    TSignLedColor DynamicBackgroundElementColor = TSignLedColor::Plain(255);
    // The screen's colour mode and grey code (random colours, patterns).
    quint8 ColorMode = 0;
    quint8 ColorGrayed = 0;

    // The picture slideshow: its speed (1 fastest .. 20) and its picture
    // files in showing order.
    qint32 DynamicBackgroundSpeed = 5;
    QStringList DynamicBackgroundImages;
    // The colour filter the slideshow pictures go through.
    TColorFilterSettings ColorFilter;
};
