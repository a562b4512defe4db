// Painting steps the picture region's editor view and preview share: the
// screen's default colour, a picture drawn at the top left, and a picture
// drawn over another with one colour left out.
#pragma once

#include <QImage>
#include <QtGlobal>

class TLedBitmap;

namespace PictureRegionPainting {

// The colour filter's default colour as ARGB.
quint32 DefaultArgb();
// Draws ASource over ATarget, stretched to ATarget's size, leaving out the
// dots of ASource whose colour is AKey so that the target shows through them.
// Nothing when either picture is empty.
void DrawKeyed(QImage& ATarget, const QImage& ASource, QRgb AKey);
// Draws ASource at (0, 0) of ATarget; nothing when ASource is empty.
void DrawAt(TLedBitmap& ATarget, const QImage& ASource);

} // namespace PictureRegionPainting
