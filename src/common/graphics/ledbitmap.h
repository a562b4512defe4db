// The bitmap into which every region is rendered: a pixel store of a fixed
// size and format with a drawing surface (QPainter on the underlying QImage).
#pragma once

#include "common/colour/ledcolor.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

class TLedBitmap
{
public:
    enum TPixelFormat
    {
        pf32bppARGB, // almost every render target
        pf24bppRGB,  // colour filter output and picture pages
    };

    // An empty bitmap (width and height 0).
    TLedBitmap() = default;
    // A new render target, every pixel transparent black (32-bit) or black (24-bit).
    TLedBitmap(int Width, int Height, TPixelFormat Format = pf32bppARGB);
    // Takes over a picture drawn elsewhere (converted to 32-bit ARGB unless already 24-bit RGB).
    explicit TLedBitmap(const QImage& Image);

    // Loads a picture file; an unreadable file gives an empty bitmap (IsNull()).
    static TLedBitmap FromFile(const QString& FileName);
    // Loads a picture held in memory; unreadable data gives an empty bitmap.
    static TLedBitmap FromData(const QByteArray& Data);

    bool IsNull() const { return FImage.isNull(); }
    int GetWidth() const { return FImage.width(); }
    int GetHeight() const { return FImage.height(); }
    QSize GetSize() const { return FImage.size(); }
    TPixelFormat GetPixelFormat() const;

    // The pixel at (X, Y) as an LED colour (alpha kept in Argb). A position
    // outside the bitmap reads as transparent black.
    TLedColor GetPixelColor(int X, int Y) const;
    void SetPixelColor(int X, int Y, const TLedColor& Color);
    // Fills every pixel with Argb.
    void Clear(quint32 Argb);

    // The pixel store, for QPainter and for row-wise readers.
    QImage& Image() { return FImage; }
    const QImage& Image() const { return FImage; }

private:
    QImage FImage;
};
