/*
 * Composes a card page: a 24-bit bitmap of the page's size, cleared and given the region
 * background, then the page drawn over it through an ARGB32 overlay.
 */
#include "card/matrix/pagecomposer.h"

#include "common/colorfilter.h"
#include "model/regions/regioninfo.h"

#include <QPainter>

TLedBitmap PageComposer::Compose(const TRegionInfo& ARegion, const TLedBitmap& APage)
{
    TLedBitmap Page(APage.GetWidth(), APage.GetHeight(), TLedBitmap::pf24bppRGB);
    if (Page.IsNull())
        return Page;
    Page.Clear(GetColorFilter().DefaultColor().GetArgb());
    ARegion.DrawBackground(Page);
    QImage Overlay = APage.Image().convertToFormat(QImage::Format_ARGB32);
    for (int Y = 0; Y < Overlay.height(); ++Y) {
        auto* Line = reinterpret_cast<QRgb*>(Overlay.scanLine(Y));
        for (int X = 0; X < Overlay.width(); ++X)
            Line[X] = (Line[X] & 0x00FFFFFFu) == 0 ? 0u : (Line[X] | 0xFF000000u);
    }
    QPainter Painter(&Page.Image());
    Painter.drawImage(0, 0, Overlay);
    return Page;
}
