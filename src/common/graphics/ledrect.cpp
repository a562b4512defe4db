#include "common/graphics/ledrect.h"

bool TLedRect::Overlaps(const TLedRect& Other) const
{
    // Two rectangles overlap exactly when their column ranges and their row
    // ranges both intersect. A corner-in-rectangle test misses crosses and
    // strips along the last row or column, which would let regions overlap.
    if (Width <= 0 || Height <= 0 || Other.Width <= 0 || Other.Height <= 0)
        return false;
    const qint64 left = qMax<qint64>(X, Other.X);
    const qint64 right = qMin<qint64>(qint64(X) + Width, qint64(Other.X) + Other.Width);
    const qint64 top = qMax<qint64>(Y, Other.Y);
    const qint64 bottom = qMin<qint64>(qint64(Y) + Height, qint64(Other.Y) + Other.Height);
    return left < right && top < bottom;
}
