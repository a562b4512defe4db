// The matrix info of moving elements (a flash text or a program's dynamic
// background): the elements, their pictures and tracks, and the pictures'
// dot words. The info owns copies of the effect's record lists, so it stays
// valid after the effect is gone.
#pragma once

#include "card/matrix/binary/binarymatrixinfo.h"

class DynamicBinaryMatrixInfo : public BinaryMatrixInfo
{
public:
    qint16 FrameCount = 0;
    TElementParaList ElementRecords;
    TIcoParaList IconRecords;
    // One track per element, in element order.
    TLocusParaLists LocusLists;
    // One word list per icon, in icon order.
    TDotWordLists IconDots;
    quint8 Speed = 0;
    // Flash text only: the region's stay time.
    quint8 StayTime = 0;
};
