/*
 * Builds twelve bouncing elements from one program element in six sizes: a first line of six
 * moving right and a second line of six that waits off the right edge and then bounces back left.
 * Each track is a chain of half-bounces, runs of diagonal steps down by two rows until the element
 * touches the bottom, or up until it passes the top. Each run is recorded with its step count. The
 * first line's longest run sets both the second line's wait and the frame count.
 */
#include "effects/backgrounds/actions/actionreflectioneffect.h"

#include "effects/backgrounds/elements/dynamicbackgroundelement.h"
#include "effects/backgrounds/elements/locussteps.h"

#include <algorithm>

namespace {

// Row step of a half-bounce: down first.
constexpr int Descent = 2;

} // namespace

void ActionReflectionEffect::Create(const TBackgroundSnapshot& AProgram, const TLedRect& AArea)
{
    DynamicBackgroundEffectBase::Create(AProgram, AArea);
    ElementCount = 12;
    UseIconIndex = true;
    KeepFrameCount = true;
}

void ActionReflectionEffect::MakeElements()
{
    const int W = Area.Width;
    const int H = Area.Height;
    // One random element for all twelve.
    int Element = -1;
    int Icons[6];
    for (int I = 0; I < 6; ++I) {
        QRectF Bounds;
        Icons[I] = AddIcon(TDynamicBackgroundElement::MakeElementBitmap(Program, Sizes[I] - 3, Sizes[I],
                                                                        Program.DynamicBackgroundElements,
                                                                        Program.DynamicBackgroundElementColor,
                                                                        Bounds, Element));
    }

    // The first line moves right, each element behind and above the one before.
    int Ox = 0;
    int Oy = 0;
    int Longest = 0;
    for (int I = 0; I < 6; ++I) {
        const int S = Sizes[I];
        auto Info = std::make_unique<ElementInitialInfo>();
        // Each element starts left of and above the one before it, by the sizes so far: I = 1 at
        // (-16, -32) and I = 2 at (-30, -60).
        Info->X = Info->LastX = qint16(-Ox);
        Info->Y = Info->LastY = qint16(-Oy);
        Info->IconIndex = qint16(Icons[I]);
        int X = -Ox;
        int Y = -Oy;
        int D = Descent;
        int Total = 0;
        int Idle = 0;
        // Progress is measured from the element's own start (X + Ox), so each element advances
        // until that progress plus its size passes W.
        while (S + X + Ox <= W) {
            int N = 0;
            if (D > 0) {
                for (; S + Y < H && S + X + Ox <= W; ++N)
                    ++X, Y += D;
            } else {
                for (; Y >= 0 && S + X + Ox <= W; ++N)
                    ++X, Y += D;
            }
            Idle = N == 0 ? Idle + 1 : 0;
            if (Idle == 2)
                break; // it cannot bounce here: the run ends
            // The run is recorded as N steps of one column right and D rows; Total adds up this
            // element's frames.
            TLocusSteps::Append(Info->Locus, 0, 1, D, 0, N);
            Total += N;
            D = -D;
        }
        // Out of sight above the area.
        TLocusSteps::Append(Info->Locus, 0, 0, -2 * H, 1, 0);
        Elements[size_t(I)] = std::move(Info);
        Ox += S;
        Oy += 2 * S;
        Longest = std::max(Longest, Total);
    }

    // The second line's wait; the frame count keeps at least one frame even when no element moved.
    const int Half = Longest;
    FrameCount = std::max(1, 2 * Half);

    // The second line waits right of the area while the first plays, then
    // bounces back to the left.
    Ox = 0;
    Oy = 0;
    for (int I = 0; I < 6; ++I) {
        const int S = Sizes[I];
        auto Info = std::make_unique<ElementInitialInfo>();
        // The element starts Half columns right of its bounce start, W - 16 + Ox, so the leftward
        // slide of Half steps that follows brings it there just as the longest first-line run
        // ends.
        Info->X = Info->LastX = qint16(W - 16 + Ox + Half);
        Info->Y = Info->LastY = qint16(-Oy);
        Info->IconIndex = qint16(Icons[I]);
        TLocusSteps::Append(Info->Locus, 0, -1, 0, 0, Half);
        int X = W - 16 + Ox;
        int Y = -Oy;
        int D = Descent;
        int Idle = 0;
        // Each element stops once X is Ox left of column 0, the same stagger the first line starts
        // with.
        while (X + Ox > 0) {
            int N = 0;
            if (D > 0) {
                for (; S + Y < H && X + Ox > 0; ++N)
                    --X, Y += D;
            } else {
                for (; Y >= 0 && X + Ox > 0; ++N)
                    --X, Y += D;
            }
            Idle = N == 0 ? Idle + 1 : 0;
            if (Idle == 2)
                break;
            TLocusSteps::Append(Info->Locus, 0, -1, D, 0, N);
            D = -D;
        }
        // Lifts the element 2 * H rows, out of sight above the area, as the first line does.
        TLocusSteps::Append(Info->Locus, 0, 0, -2 * H, 0, 1);
        Elements[size_t(I + 6)] = std::move(Info);
        Ox += S;
        Oy += 2 * S;
    }
}
