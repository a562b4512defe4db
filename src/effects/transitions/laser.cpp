/*
 * Produces one frame of the laser wipe for each call. The uncovered strip grows N pixels from the
 * chosen edge. Each page dot just beyond the strip that is not background is then stretched across
 * the part still covered.
 */
#include "effects/transitions/laser.h"

#include "effects/transitions/transitionshapes.h"

TLedBitmap* Laser::GetOutputBitmap()
{
    ClearOutput();
    const int N = NextFrame();
    const int W = Width;
    const int H = Height;
    // With an extent of 64, frames 0 to 63 are drawn and N = 64 returns nullptr.
    if (N > (Vertical ? H : W) - 1)
        return nullptr;
    if (Vertical)
        FillWithPage(RectanglePath(0, Direction > 0 ? 0 : H - N, W, N));
    else
        FillWithPage(RectanglePath(Direction > 0 ? 0 : W - N, 0, N, H));

    const TLedBitmap* Source = Page();
    // Without an output or a page to sample, the frame is returned with only the uncovered strip
    // filled.
    if (!HasOutput() || !Source || Source->IsNull())
        return Output.get();
    const QImage& PageImage = Source->Image();
    QImage& Image = Output->Image();
    const quint32 Background = BackgroundArgb();
    // Each edge dot that is not background is drawn as a one-dot line over
    // the covered part (both ends included, the far end clipped to the output).
    const int Lines = Vertical ? W : H;
    for (int I = 0; I < Lines; ++I) {
        // The sampled edge lies at N from the start edge: for Direction +1 it is the first covered
        // column or row; for -1 it is W - N or H - N.
        const int EdgeX = Vertical ? I : (Direction > 0 ? N : W - N);
        const int EdgeY = Vertical ? (Direction > 0 ? N : H - N) : I;
        if (!PageImage.valid(EdgeX, EdgeY))
            continue;
        const QRgb Colour = PageImage.pixel(EdgeX, EdgeY);
        if (Colour == Background)
            continue;
        const int Extent = Vertical ? H : W;
        const int From = Direction > 0 ? N : 0;
        // Example with Extent 64 and N 10: Direction +1 draws dots 10 to 63, and -1 draws dots 0
        // to 54.
        const int To = Direction > 0 ? Extent - 1 : Extent - N;
        for (int J = From; J <= To; ++J) {
            if (Vertical)
                Image.setPixel(I, J, Colour);
            else
                Image.setPixel(J, I, Colour);
        }
    }
    return Output.get();
}
