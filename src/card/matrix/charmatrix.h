// Turns a variable-text region into its matrix info: the card draws the text
// itself from its font file, so only the area's background is packed here,
// with the text colour as the card's colour code.
#pragma once

#include "card/matrix/matrixbase.h"
#include "common/colour/ledcolor.h"

class CharMatrix : public MatrixBase
{
public:
    // AData: a TCharRegionInfo; ARect is not used.
    std::unique_ptr<BinaryMatrixInfo> MakeMatrixInfo(const DataBase* AData, quint8 AColorKind,
                                                     const TLedRect& ARect) override;
    // The card's code of a text colour: red 0, green 1, yellow 2, blue 3,
    // purple 4, lime 5, white 6; any other colour 0.
    static quint8 ColorIndexOf(TColor AColor);
};
