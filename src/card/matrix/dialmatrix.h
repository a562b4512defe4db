// Turns a dial region into its matrix info: the face without hands over the
// region background and, for each hand, 60 pictures with the rectangle each
// belongs at, so that the card can move the hands by itself.
#pragma once

#include "card/matrix/matrixbase.h"

class DialMatrix : public MatrixBase
{
public:
    // AData: a TWatchRegionInfo; ARect is not used.
    std::unique_ptr<BinaryMatrixInfo> MakeMatrixInfo(const DataBase* AData, quint8 AColorKind,
                                                     const TLedRect& ARect) override;
};
