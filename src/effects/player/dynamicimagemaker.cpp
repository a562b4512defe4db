/*
 * Glyph picture helpers that work directly on pixel rows. Rotate maps every target dot back to one
 * source dot, and Stretch picks the nearest source row and column for every target dot. Flip
 * mirrors in place. Colorize runs the LED colour picker over an opaque copy of a glyph and copies
 * back only the dots that come out non-black. Each call works only on its arguments.
 */
#include "effects/player/dynamicimagemaker.h"

#include "common/colour/colorfilter.h"
#include "common/colour/ledcolorpicker.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

bool IsBlack(QRgb Pixel)
{
    // Only the colour bits count, so opaque and transparent black are both black.
    return (Pixel & 0x00FFFFFFu) == 0;
}

} // namespace

std::unique_ptr<TLedBitmap> DynamicImageMaker::Rotate(const TLedBitmap* AImage, float AAngle)
{
    if (!AImage || AImage->IsNull())
        return nullptr;
    const QImage Source = AImage->Image().convertToFormat(QImage::Format_ARGB32);
    const int W = Source.width();
    const int H = Source.height();
    auto Result = std::make_unique<TLedBitmap>(W, H);
    Result->Clear(GetColorFilter().DefaultColor().GetArgb());
    const double Radians = double(AAngle) * std::numbers::pi / 180.0;
    // Multiples of 90 degrees are taken exactly.
    const auto Exact = [](double V) { return std::abs(V - std::round(V)) < 1e-12 ? std::round(V) : V; };
    const double Cos = Exact(std::cos(Radians));
    const double Sin = Exact(std::sin(Radians));
    // Integer halves: width 5 puts the centre at 2, not 2.5.
    const double Cx = W / 2;
    const double Cy = H / 2;
    QImage& Target = Result->Image();
    for (int Y = 0; Y < H; ++Y) {
        QRgb* Line = reinterpret_cast<QRgb*>(Target.scanLine(Y));
        for (int X = 0; X < W; ++X) {
            // The source dot whose centre lands on this dot's centre.
            const double Dx = X + 0.5 - Cx;
            const double Dy = Y + 0.5 - Cy;
            // The mapping runs from target to source, so every target dot reads at most one source
            // dot and no gaps appear. E.g. 90 degrees on 4 × 4: Cos 0 and Sin 1; target (0, 0) has
            // Dx = Dy = -1.5 and reads source (floor 0.5, floor 3.5) = (0, 3), the bottom-left
            // dot.
            const int Sx = int(std::floor(Cx + Dx * Cos + Dy * Sin));
            const int Sy = int(std::floor(Cy - Dx * Sin + Dy * Cos));
            // Dots whose source falls outside the image keep the cleared colour.
            if (Sx >= 0 && Sx < W && Sy >= 0 && Sy < H)
                Line[X] = Source.pixel(Sx, Sy);
        }
    }
    return Result;
}

TLedBitmap* DynamicImageMaker::Flip(TLedBitmap* ABitmap, bool AVertical)
{
    if (!ABitmap)
        return nullptr;
    QImage& Image = ABitmap->Image();
    // mirrored returns a new image, which is assigned back into the bitmap.
    Image = AVertical ? Image.mirrored(false, true) : Image.mirrored(true, false);
    return ABitmap;
}

std::unique_ptr<TLedBitmap> DynamicImageMaker::Stretch(const TLedBitmap* AImage, int AAddWidth, int AAddHeight)
{
    if (!AImage || AImage->IsNull())
        return nullptr;
    const QImage Source = AImage->Image().convertToFormat(QImage::Format_ARGB32);
    const int W = std::max(1, Source.width() + AAddWidth);
    const int H = std::max(1, Source.height() + AAddHeight);
    auto Result = std::make_unique<TLedBitmap>(W, H);
    QImage& Target = Result->Image();
    for (int Y = 0; Y < H; ++Y) {
        // Picks the nearest source row by proportion; the 64-bit product avoids overflow and min
        // keeps the index in range. E.g. 4 rows stretched to 8: target row 5 reads row 5 * 4 / 8 =
        // 2.
        const int Sy = std::min(Source.height() - 1, int(qint64(Y) * Source.height() / H));
        const QRgb* From = reinterpret_cast<const QRgb*>(Source.constScanLine(Sy));
        QRgb* Line = reinterpret_cast<QRgb*>(Target.scanLine(Y));
        for (int X = 0; X < W; ++X)
            Line[X] = From[std::min(Source.width() - 1, int(qint64(X) * Source.width() / W))];
    }
    return Result;
}

void DynamicImageMaker::Colorize(TLedBitmap& ABitmap, const QRect& ARect, const TSignLedColor& AColor, bool ATile)
{
    if (ABitmap.IsNull())
        return;
    QImage& Glyph = ABitmap.Image();
    if (Glyph.format() != QImage::Format_ARGB32)
        Glyph = Glyph.convertToFormat(QImage::Format_ARGB32);
    // The glyph on black, coloured, then laid back over the glyph with black
    // as the transparent colour.
    QImage Work(Glyph.size(), QImage::Format_RGB32);
    // Transparent dots become opaque black and all others are forced opaque, so the picker gets a
    // plain RGB image with the glyph on black.
    for (int Y = 0; Y < Glyph.height(); ++Y) {
        const QRgb* From = reinterpret_cast<const QRgb*>(Glyph.constScanLine(Y));
        QRgb* Line = reinterpret_cast<QRgb*>(Work.scanLine(Y));
        for (int X = 0; X < Glyph.width(); ++X)
            Line[X] = qAlpha(From[X]) == 0 ? 0xFF000000u : (From[X] | 0xFF000000u);
    }
    // The work copy is coloured instead of the glyph, so the glyph's own transparency is kept.
    TLedColorPicker::ApplyLedColor(Work, ARect, AColor, ATile);
    for (int Y = 0; Y < Glyph.height(); ++Y) {
        const QRgb* From = reinterpret_cast<const QRgb*>(Work.constScanLine(Y));
        QRgb* Line = reinterpret_cast<QRgb*>(Glyph.scanLine(Y));
        for (int X = 0; X < Glyph.width(); ++X) {
            // Dots that come out non-black are written back opaque; black results leave the
            // glyph's dot unchanged, transparent or not.
            if (!IsBlack(From[X]))
                Line[X] = From[X] | 0xFF000000u;
        }
    }
}
