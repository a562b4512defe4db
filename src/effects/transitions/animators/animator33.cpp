/*
 * Draws the page, then covers it with an 11 by 10 grid of background blocks whose width shrinks by
 * 2 each call, starting from the cell width.
 */
#include "effects/transitions/animators/animator33.h"

#include <QRectF>
#include <cmath>

TLedBitmap* Animator33::GetOutputBitmap()
{
    ClearOutput();
    NextFrame();
    if (CellWidth == 0) {
        // W = 64 gives cells 7 wide and block widths of 5, 3, 1 and -1 before the end.
        CellWidth = Width / 10 + 1;
        CellHeight = Height / 10 + 1;
        CoverWidth = CellWidth;
    }
    CoverWidth -= 2;
    if (CoverWidth < -1)
        return nullptr;
    DrawPage(Page());
    const int OddRowShift = int(std::ceil((CellWidth - CoverWidth) / 2.0));
    const int EvenRowShift = int(std::ceil(CoverWidth / 2.0));
    for (int Column = 0; Column <= 10; ++Column) {
        for (int Row = 0; Row <= 9; ++Row) {
            const int X = Column * CellWidth + (Row % 2 != 0 ? OddRowShift : -EvenRowShift);
            FillBackground(QRectF(X, Row * CellHeight, CoverWidth, CellHeight));
        }
    }
    return Output.get();
}
