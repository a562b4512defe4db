// The matrix info of a text or picture area: its pages, each with its page
// record, its dot words and its companion record (the three lists have the
// same length, the page count).
#pragma once

#include "card/matrix/binary/binarymatrixinfo.h"

class HyperTextMatrixInfo : public BinaryMatrixInfo
{
public:
    TShowParaList Pages;
    TDotWordLists PageDots;
    TShowParaExList PageExtras;

    int PageCount() const { return int(PageDots.size()); }
};
