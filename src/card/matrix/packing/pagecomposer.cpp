/*
 * Builds the card page for a region by laying a rendered page over the region's background.
 * Same-sized RGB888 or ARGB32 sources are copied byte by byte straight into the 24-bit target. Any
 * other source is turned into an ARGB32 overlay, where black dots are fully transparent and the
 * rest fully opaque, and QPainter draws it on.
 */
#include "card/matrix/packing/pagecomposer.h"

#include "common/colour/colorfilter.h"
#include "model/regions/regioninfo.h"

#include <QPainter>

TLedBitmap PageComposer::Compose(const TRegionInfo& ARegion, const TLedBitmap& APage)
{
    TLedBitmap Page(APage.GetWidth(), APage.GetHeight(), TLedBitmap::pf24bppRGB);
    // A null page is returned unchanged, with no clearing or drawing.
    if (Page.IsNull())
        return Page;
    Page.Clear(GetColorFilter().DefaultColor().GetArgb());
    ARegion.DrawBackground(Page);
    // The page's dots that are not pure black replace the background's, as
    // they are; black ones leave it showing.
    QImage& Target = Page.Image();
    const QImage& Source = APage.Image();
    // The direct copy needs an RGB888 target and a source of exactly the same size in RGB888 or
    // ARGB32; anything else takes the painter path below.
    if (Target.format() == QImage::Format_RGB888 && Source.size() == Target.size() &&
        (Source.format() == QImage::Format_RGB888 || Source.format() == QImage::Format_ARGB32)) {
        const bool Packed = Source.format() == QImage::Format_RGB888;
        for (int Y = 0; Y < Source.height(); ++Y) {
            uchar* Out = Target.scanLine(Y);
            if (Packed) {
                const uchar* In = Source.constScanLine(Y);
                for (int X = 0; X < Source.width(); ++X, In += 3, Out += 3)
                    if (In[0] | In[1] | In[2]) {
                        Out[0] = In[0];
                        Out[1] = In[1];
                        Out[2] = In[2];
                    }
            } else {
                // Each ARGB32 dot is one word indexed by X, while Out still steps 3 bytes per dot.
                const auto* In = reinterpret_cast<const QRgb*>(Source.constScanLine(Y));
                for (int X = 0; X < Source.width(); ++X, Out += 3)
                    if ((In[X] & 0x00FFFFFFu) != 0) {
                        Out[0] = uchar(qRed(In[X]));
                        Out[1] = uchar(qGreen(In[X]));
                        Out[2] = uchar(qBlue(In[X]));
                    }
            }
        }
        return Page;
    }
    QImage Overlay = Source.convertToFormat(QImage::Format_ARGB32);
    for (int Y = 0; Y < Overlay.height(); ++Y) {
        auto* Line = reinterpret_cast<QRgb*>(Overlay.scanLine(Y));
        for (int X = 0; X < Overlay.width(); ++X)
            Line[X] = (Line[X] & 0x00FFFFFFu) == 0 ? 0u : (Line[X] | 0xFF000000u);
    }
    QPainter Painter(&Target);
    Painter.drawImage(0, 0, Overlay);
    return Page;
}
