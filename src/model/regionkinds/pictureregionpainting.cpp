/*
 * Small painting helpers that the picture region uses. DrawAt copies a picture onto a bitmap's top
 * left at its own size. DrawKeyed lays a picture over another with one colour made transparent.
 * DefaultArgb reads the colour filter's default colour.
 */
#include "model/regionkinds/pictureregionpainting.h"

#include "common/colour/colorfilter.h"
#include "common/graphics/ledbitmap.h"

#include <QPainter>

namespace PictureRegionPainting {

quint32 DefaultArgb()
{
    return GetColorFilter().DefaultColor().GetArgb();
}

void DrawKeyed(QImage& ATarget, const QImage& ASource, QRgb AKey)
{
    if (ASource.isNull() || ATarget.isNull())
        return;
    // The source is scaled only when the sizes differ, and the aspect ratio is ignored.
    QImage Overlay = ASource.size() == ATarget.size()
                         ? ASource.convertToFormat(QImage::Format_ARGB32)
                         : ASource.scaled(ATarget.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation)
                               .convertToFormat(QImage::Format_ARGB32);
    // Alpha is left out of the comparison. Matching dots become fully transparent, and all others
    // are forced opaque, so the source's own alpha never blends.
    const QRgb Key = AKey & 0x00FFFFFFu;
    for (int Y = 0; Y < Overlay.height(); ++Y) {
        auto* Line = reinterpret_cast<QRgb*>(Overlay.scanLine(Y));
        for (int X = 0; X < Overlay.width(); ++X)
            Line[X] = (Line[X] & 0x00FFFFFFu) == Key ? 0u : (Line[X] | 0xFF000000u);
    }
    QPainter Painter(&ATarget);
    Painter.drawImage(0, 0, Overlay);
}

void DrawAt(TLedBitmap& ATarget, const QImage& ASource)
{
    if (ASource.isNull())
        return;
    QPainter Painter(&ATarget.Image());
    Painter.drawImage(0, 0, ASource);
}

} // namespace PictureRegionPainting
