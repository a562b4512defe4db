// What a flash-text effect reads of its region, copied when the effect is
// asked for (the region stays free for the user-interface thread, and the
// effect may reshape the copy's text without touching the region).
#pragma once

#include "common/colour/colorfilter.h"
#include "common/colour/ledcolor.h"
#include "common/text/ledfontinfo.h"
#include "common/graphics/ledrect.h"

#include <QImage>
#include <QList>
#include <QString>

struct TFlashTextSnapshot
{
    QString Text;
    // Font and LED colour of the text (pattern and random flag included).
    TLedFontInfo FontInfo;
    // One colour per character of Text while the colour is random.
    QList<TLedColor> CharColors;
    // The screen's colour mode and grey code.
    quint8 ColorMode = 0;
    quint8 ColorGrayed = 0;
    // The effect: a DynamicTextEffectType value.
    quint8 Style = 0;
    // The content area in dots: the region's rectangle inside its flash
    // border (screen coordinates); the effects use its width and height.
    TLedRect Area;
    // The region's own height in dots.
    int RegionHeight = 0;
    // The region background at the area's size for the still picture; null: black.
    QImage Background;
    // The colour filter of blank glyphs (drawn through it, yellow as blue).
    TColorFilterSettings ColorFilter;
};
