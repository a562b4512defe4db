/*
 * Produces one page-turning frame from Sweep and Edge, kept between calls. Sweep first falls from
 * H, so the cover's free corner rises. After that, Edge walks along the top row and shrinks the
 * corner triangle. The page is drawn whole and the Covered polygon is filled with background over
 * it.
 */
#include "effects/transitions/pageturning.h"

#include "effects/transitions/transitionshapes.h"

TLedBitmap* PageTurning::GetOutputBitmap()
{
    ClearOutput();
    const int N = NextFrame();
    const int W = Width;
    const int H = Height;
    // The first frame resets both counters, so an instance can play again; with H = 32 that frame
    // uses a Sweep of 31.
    if (N == Step) {
        Sweep = H;
        Edge = Vertical ? W : 0;
    }
    Sweep -= 1;
    QPainterPath Covered;
    if (Sweep > 0) {
        if (Vertical)
            Covered = PolygonPath({QPointF(0, 0), QPointF(W, 0), QPointF(W, Sweep), QPointF(0, H)});
        else
            Covered = PolygonPath({QPointF(0, 0), QPointF(W, 0), QPointF(W, H), QPointF(0, Sweep)});
    } else if (Vertical) {
        Edge -= 1;
        if (Edge <= 0)
            return nullptr;
        Covered = PolygonPath({QPointF(0, 0), QPointF(Edge, 0), QPointF(0, H)});
    } else {
        Edge += 1;
        if (Edge >= W)
            return nullptr;
        Covered = PolygonPath({QPointF(Edge, 0), QPointF(W, 0), QPointF(W, H)});
    }
    DrawPage(Page());
    FillBackground(Covered);
    return Output.get();
}
