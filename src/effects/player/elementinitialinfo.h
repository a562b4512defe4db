// One element of a dynamic background before it becomes card records: its
// first icon, start place, the place it had at its last recorded frame, and
// its steps.
#pragma once

#include "effects/records/locusparadcb.h"

#include <QtGlobal>

struct ElementInitialInfo
{
    qint16 IconIndex = 0;
    // Top-left corner relative to the area; may lie outside it.
    qint16 X = 0;
    qint16 Y = 0;
    qint16 LastX = 0;
    qint16 LastY = 0;
    TLocusParaList Locus;
};
