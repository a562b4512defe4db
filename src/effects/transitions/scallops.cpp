/*
 * Produces one scallop frame from EdgeA and EdgeB, kept between calls. Each phase adds two
 * mirrored polygons to Covered: one in the left half and its reflection about M. The page is then
 * drawn and Covered is filled with background. A second phase starts only once the first phase's
 * edge reaches 0.
 */
#include "effects/transitions/scallops.h"

#include "effects/transitions/transitionshapes.h"

TLedBitmap* Scallops::GetOutputBitmap()
{
    ClearOutput();
    const int N = NextFrame();
    const int W = Width;
    const int H = Height;
    const int M = W / 2;
    // The first frame sets the starting corners. When Vertical, EdgeB starts at the middle and
    // EdgeA at the top; otherwise EdgeA starts at the bottom and EdgeB at the left side.
    if (N == Step) {
        EdgeA = Vertical ? 0 : H;
        EdgeB = Vertical ? M : 0;
    }
    QPainterPath Covered;
    if (Vertical) {
        EdgeB -= 1;
        // The uncovered V runs from EdgeB to W - EdgeB on the top row down to the bottom middle,
        // and it widens as EdgeB falls.
        if (EdgeB > 0) {
            AddPolygon(Covered, {QPointF(0, 0), QPointF(EdgeB, 0), QPointF(M, H), QPointF(0, H)});
            AddPolygon(Covered, {QPointF(W - EdgeB, 0), QPointF(W, 0), QPointF(W, H), QPointF(M, H)});
        } else {
            EdgeA += 1;
            if (EdgeA >= H)
                return nullptr;
            AddPolygon(Covered, {QPointF(0, EdgeA), QPointF(M, H), QPointF(0, H)});
            AddPolygon(Covered, {QPointF(W, EdgeA), QPointF(W, H), QPointF(M, H)});
        }
    } else {
        EdgeA -= 1;
        if (EdgeA > 0) {
            AddPolygon(Covered, {QPointF(0, 0), QPointF(M, 0), QPointF(M, H), QPointF(0, EdgeA)});
            AddPolygon(Covered, {QPointF(M, 0), QPointF(W, 0), QPointF(W, EdgeA), QPointF(M, H)});
        } else {
            EdgeB += 1;
            // Compared with W / 2.0 rather than M: with an odd W such as 65, M is 32 and the frame
            // with EdgeB 32 still draws degenerate triangles before EdgeB 33 ends the effect.
            if (EdgeB >= W / 2.0)
                return nullptr;
            AddPolygon(Covered, {QPointF(EdgeB, 0), QPointF(M, 0), QPointF(M, H)});
            AddPolygon(Covered, {QPointF(M, 0), QPointF(W - EdgeB, 0), QPointF(M, H)});
        }
    }
    DrawPage(Page());
    FillBackground(Covered);
    return Output.get();
}
