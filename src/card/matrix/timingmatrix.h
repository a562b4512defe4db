// Turns a timing region into its matrix info: the card counts by itself, so
// the info holds the target moment, the units shown, a static picture with
// the fixed text, a strip of the unit labels (each later label preceded by a
// gap as wide as its number), the digit glyphs and where the count starts.
#pragma once

#include "card/matrix/matrixbase.h"

class TimingMatrix : public MatrixBase
{
public:
    // AData: a TTimingRegionInfo; ARect is not used.
    std::unique_ptr<BinaryMatrixInfo> MakeMatrixInfo(const DataBase* AData, quint8 AColorKind,
                                                     const TLedRect& ARect) override;
};
