/*
 * Compares LED colour records: random colours match each other, fill patterns match by their
 * images, and plain colours match by value.
 */
#include "common/colour/signledcolor.h"

#include <cstring>

bool IsSameBitmap(const QImage& A, const QImage& B)
{
    if (A.isNull() || B.isNull())
        return A.isNull() && B.isNull();
    if (A.format() != B.format() || A.size() != B.size())
        return false;
    // Only the used bytes of each row are compared, because scan lines may carry padding; width 10
    // at depth 1 gives (10+7)/8 = 2 bytes.
    const qsizetype RowBytes = (qsizetype(A.width()) * A.depth() + 7) / 8;
    for (int Y = 0; Y < A.height(); ++Y) {
        if (std::memcmp(A.constScanLine(Y), B.constScanLine(Y), size_t(RowBytes)) != 0)
            return false;
    }
    return A.colorTable() == B.colorTable();
}

bool TSignLedColor::Equals(const TSignLedColor& A, const TSignLedColor& B)
{
    if ((A.IsRandom != 0) != (B.IsRandom != 0))
        return false;
    if (A.IsRandom)
        return true;
    if (A.HasBitmap() && B.HasBitmap())
        return IsSameBitmap(A.Bitmap, B.Bitmap);
    if (!A.HasBitmap() && !B.HasBitmap())
        return A.Color == B.Color;
    return false;
}
