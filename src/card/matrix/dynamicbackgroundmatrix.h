// Turns a program's dynamic background into the matrix info of its
// background file: the background effect describes moving elements with
// their pictures and tracks, which the card animates itself.
#pragma once

#include "card/matrix/dynamicmatrixbase.h"

class DynamicBackgroundMatrix : public DynamicMatrixBase
{
public:
    // AData: a TProgramInfo; ARect: the area of the background (the
    // card-file builder passes the screen's bounds). Null for any other
    // data, and (with a line in the send log) when the program's effect has
    // no class yet or leaves no element to show (the log gives the effect's
    // own reason when it has one). Slots the effect left empty and elements
    // naming a picture it did not make are left out (logged); a frame count
    // beyond the card's 16 bits is stored as the largest and logged.
    std::unique_ptr<BinaryMatrixInfo> MakeMatrixInfo(const DataBase* AData, quint8 AColorKind,
                                                     const TLedRect& ARect) override;
    // The body length of a background file: 18 + the moving part.
    static qint64 BodyLengthOf(const DynamicBinaryMatrixInfo& AInfo);
};
