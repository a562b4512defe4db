// Turns a program's running border into the border record and frames of its
// program file. The info's area rectangle stays zero.
#pragma once

#include "card/matrix/matrixbase.h"

class ProgramMatrix : public MatrixBase
{
public:
    // AData: a TProgramInfo. Body length: 10 + the frames' bytes.
    std::unique_ptr<BinaryMatrixInfo> MakeMatrixInfo(const DataBase* AData, quint8 AColorKind,
                                                     const TLedRect& ARect) override;
};
