// The card record of one moving element: 12 bytes, LocusOffset (int32, the
// place of its step list, filled in when the file is written), StepCount, X,
// Y and its first IconIndex (int16 each).
#pragma once

#include <QList>
#include <QtGlobal>

struct ELEMENTPARADCB
{
    qint32 LocusOffset = 0;
    qint16 StepCount = 0;
    qint16 X = 0;
    qint16 Y = 0;
    qint16 IconIndex = 0;

    // Every field 0; the effect sets them.
    static constexpr ELEMENTPARADCB Create() { return {}; }
    constexpr bool operator==(const ELEMENTPARADCB& Other) const = default;
};

using TElementParaList = QList<ELEMENTPARADCB>;
