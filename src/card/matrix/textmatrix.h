// Turns a text region into card pages: its rich text laid out as one line
// and cut into pages of the content width, each page put over the region
// background and packed, with its page record (how it enters, how long it
// stays) and its companion (where its visible text ends, its vertical
// reference). A text whose colour file could not be loaded goes without its
// colour runs, and the info's LeftOut names that file.
#pragma once

#include "card/matrix/matrixbase.h"

class TTextRegionInfo;

class TextMatrix : public MatrixBase
{
public:
    // AData: a TTextRegionInfo; ARect is not used.
    std::unique_ptr<BinaryMatrixInfo> MakeMatrixInfo(const DataBase* AData, quint8 AColorKind,
                                                     const TLedRect& ARect) override;

    // The companion's first value of page AIndex of ACount pages AWidth wide,
    // with AGap blank dots at the end of the last page.
    static int PageWidth(int AIndex, int ACount, int AWidth, int AGap, int AHorzAlignment, int AModeIndex);
};
