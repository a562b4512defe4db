/*
 * Inverse flashing: even frames return the page bitmap itself, and odd frames draw a recoloured
 * copy of the page into the cleared output, until FrameLimit frames have passed.
 */
#include "effects/transitions/animators/animator34.h"

#include "common/colour/colorfilter.h"

#include <QPainter>

namespace {

// These are opaque ARGB values; only their RGB bytes are written.
constexpr QRgb Yellow = 0xFFFFFF00u;
constexpr QRgb Green = 0xFF00FF00u;
constexpr QRgb Red = 0xFFFF0000u;
constexpr QRgb Black = 0xFF000000u;

// The page read as 24-bit RGB with every colour swapped by the flashing rule.
QImage InvertedColours(const QImage& Page, QRgb Background)
{
    // RGB888 stores each dot as three bytes (red, green, blue), which the loop reads and writes in
    // place.
    QImage Result = Page.convertToFormat(QImage::Format_RGB888);
    // Alpha is dropped so the background compares with the 24-bit dot values.
    Background &= 0x00FFFFFFu;
    for (int Y = 0; Y < Result.height(); ++Y) {
        uchar* Line = Result.scanLine(Y);
        for (int X = 0; X < Result.width(); ++X) {
            uchar* Dot = Line + 3 * X;
            const QRgb Rgb = (QRgb(Dot[0]) << 16) | (QRgb(Dot[1]) << 8) | QRgb(Dot[2]);
            QRgb Mapped = Black;
            if (Rgb == Background)
                Mapped = Yellow;
            else if (Rgb == 0xFF0000u) // red
                Mapped = Green;
            else if (Rgb == 0x008000u) // the dark green of the colour tables
                Mapped = Red;
            Dot[0] = qRed(Mapped);
            Dot[1] = qGreen(Mapped);
            Dot[2] = qBlue(Mapped);
        }
    }
    return Result;
}

} // namespace

TLedBitmap* Animator34::GetOutputBitmap()
{
    ClearOutput();
    const int N = NextFrame();
    if (N > FrameLimit)
        return nullptr;
    TLedBitmap* Source = Page();
    // Even frames show the unchanged page, or the cleared output when there is no page.
    if (N % 2 == 0)
        return Source ? Source : Output.get();
    if (Source && !Source->IsNull() && HasOutput()) {
        QPainter Painter(&Output->Image());
        Painter.drawImage(0, 0, InvertedColours(Source->Image(), BackgroundArgb()));
    }
    return Output.get();
}
