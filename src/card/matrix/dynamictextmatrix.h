// Turns a flash-text region into the matrix info of its area file (area type
// 7): the region's effect describes its characters as moving elements, which
// the card animates itself. The effect works on a copy of the region, so the
// region's text and colours stay as they are.
#pragma once

#include "card/matrix/dynamicmatrixbase.h"

class DynamicTextMatrix : public DynamicMatrixBase
{
public:
    // AData: a TFlashTextRegionInfo; ARect is not used. Null for any other
    // data, and (with a line in the send log) when the region's effect has no
    // class or describes no element (an empty text).
    std::unique_ptr<BinaryMatrixInfo> MakeMatrixInfo(const DataBase* AData, quint8 AColorKind,
                                                     const TLedRect& ARect) override;
    // The body length of a flash-text area: 34 + the moving part + the
    // border frames' bytes.
    static qint64 BodyLengthOf(const DynamicBinaryMatrixInfo& AInfo);
};
