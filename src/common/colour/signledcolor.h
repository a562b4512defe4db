// The LED colour of a text run, fill or background: a plain colour, a random
// colour, or a fill pattern picture with its index in the pattern table.
#pragma once

#include "common/colour/ledcolor.h"

#include <QImage>

struct TSignLedColor
{
    TColor Color = 0;
    // The fill pattern; a null image stands for none. QImage copies share
    // pixels until written, so every record effectively owns its own picture.
    QImage Bitmap;
    quint8 IsRandom = 0;
    qint32 PatternIndex = 0;

    static TSignLedColor Plain(TColor AColor)
    {
        TSignLedColor C;
        C.Color = AColor;
        return C;
    }

    bool HasBitmap() const { return !Bitmap.isNull(); }
    // Copies every field; the target gets its own copy of the fill pattern.
    void Assign(const TSignLedColor& Source) { *this = Source; }
    void FreeBitmap() { Bitmap = QImage(); }
    // Plain: not random and no fill pattern.
    bool IsPlain() const { return IsRandom == 0 && !HasBitmap(); }

    // Random colours are equal to each other whatever their Color; patterns
    // are compared by format, size and pixels; plain colours by Color.
    static bool Equals(const TSignLedColor& A, const TSignLedColor& B);
};

// Same pixel format, width, height and pixel bytes.
bool IsSameBitmap(const QImage& A, const QImage& B);
