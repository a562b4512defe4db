/*
 * Keeps a bitmap's pixels in a QImage of one of two formats, 24-bit RGB888 or 32-bit ARGB32. Every
 * constructor routes its picture into one of these, so pixel access only has to handle two
 * layouts. Files and byte data are loaded through TImageSizeLimit; a picture it refuses or cannot
 * decode comes back as a null image, which makes a null bitmap.
 */
#include "common/graphics/ledbitmap.h"

#include "common/graphics/imagesizelimit.h"

#include <QBuffer>
#include <QImageReader>

namespace {

QImage::Format QtFormat(TLedBitmap::TPixelFormat Format)
{
    return Format == TLedBitmap::pf24bppRGB ? QImage::Format_RGB888 : QImage::Format_ARGB32;
}

// A null image is returned as it is. Any format other than the two kept, such as an 8-bit indexed
// picture, is converted to ARGB32.
QImage Normalised(QImage Image)
{
    if (Image.isNull() || Image.format() == QImage::Format_RGB888 || Image.format() == QImage::Format_ARGB32)
        return Image;
    return Image.convertToFormat(QImage::Format_ARGB32);
}

} // namespace

// A negative width or height is clamped to 0, which gives a null image, so the fill below is
// skipped.
TLedBitmap::TLedBitmap(int Width, int Height, TPixelFormat Format)
    : FImage(qMax(Width, 0), qMax(Height, 0), QtFormat(Format))
{
    // A 24-bit bitmap is filled with opaque black (alpha 255); a 32-bit one with 0, which is
    // transparent black.
    if (!FImage.isNull())
        FImage.fill(Format == pf24bppRGB ? 0xFF000000u : 0u);
}

TLedBitmap::TLedBitmap(const QImage& Image) : FImage(Normalised(Image)) {}

TLedBitmap TLedBitmap::FromFile(const QString& FileName)
{
    return TLedBitmap(TImageSizeLimit::FromFile(FileName));
}

TLedBitmap TLedBitmap::FromData(const QByteArray& Data)
{
    return TLedBitmap(TImageSizeLimit::FromData(Data));
}

TLedBitmap::TPixelFormat TLedBitmap::GetPixelFormat() const
{
    return FImage.format() == QImage::Format_RGB888 ? pf24bppRGB : pf32bppARGB;
}

TLedColor TLedBitmap::GetPixelColor(int X, int Y) const
{
    if (X < 0 || Y < 0 || X >= FImage.width() || Y >= FImage.height())
        return TLedColor::FromArgb(0);
    // An ARGB32 row holds one quint32 per pixel in the same layout as Argb, so the word is read
    // straight from the row.
    if (FImage.format() == QImage::Format_ARGB32)
        return TLedColor::FromArgb(reinterpret_cast<const quint32*>(FImage.constScanLine(Y))[X]);
    return TLedColor::FromArgb(FImage.pixel(X, Y));
}

void TLedBitmap::SetPixelColor(int X, int Y, const TLedColor& Color)
{
    if (X < 0 || Y < 0 || X >= FImage.width() || Y >= FImage.height())
        return;
    // RGB888 has no alpha channel, so a colour stored through setPixel has its alpha forced to
    // 255.
    if (FImage.format() == QImage::Format_ARGB32)
        reinterpret_cast<quint32*>(FImage.scanLine(Y))[X] = Color.Argb;
    else
        FImage.setPixel(X, Y, Color.Argb | 0xFF000000u);
}

void TLedBitmap::Clear(quint32 Argb)
{
    // As in SetPixelColor, a 24-bit bitmap is filled opaque whatever alpha Argb carries.
    FImage.fill(FImage.format() == QImage::Format_RGB888 ? (Argb | 0xFF000000u) : Argb);
}
