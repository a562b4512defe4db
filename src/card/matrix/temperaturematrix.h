// Turns a temperature or humidity region into its matrix info: the card
// reads and prints the number itself, so the info holds the kind of reading,
// the correction, the unit picture, the glyphs of a reading's characters, a
// static picture with the fixed text and where the reading starts.
#pragma once

#include "card/matrix/matrixbase.h"

#include <QPoint>

class TemperatureMatrix : public MatrixBase
{
public:
    // AData: a TTemperatureRegionInfo; ARect is not used.
    std::unique_ptr<BinaryMatrixInfo> MakeMatrixInfo(const DataBase* AData, quint8 AColorKind,
                                                     const TLedRect& ARect) override;
    // Where the reading starts: x is 4 on two lines, and on one line when
    // nothing was placed before it (APos 0); otherwise AX + APos. y and the
    // change of APos are those of the timing layout.
    static QPoint PlaceSize(const QSize& ASize, int& APos, bool ATwoLine, int AX, int AY);
};
