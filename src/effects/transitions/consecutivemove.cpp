/*
 * Scrolls two pages one extent apart along the axis; a page rests on 0 for the hold, and one that
 * has moved a full extent past 0 goes back behind the other carrying the next page.
 */
#include "effects/transitions/consecutivemove.h"

namespace {

// Target when the move from Old to New passes over it (not when it only starts there).
int StopAt(int Old, int New, int Target)
{
    // Starting on Target does not count, so a page resting on 0 moves on at the next step.
    if ((Old < Target && New > Target) || (Old > Target && New < Target))
        return Target;
    return New;
}

} // namespace

int ConsecutiveMove::Moved(int Pos) const
{
    const int New = Pos + Direction * Step;
    const int AtZero = StopAt(Pos, New, 0);
    if (AtZero != New)
        return AtZero;
    return StopAt(Pos, New, -Span);
}

TLedBitmap* ConsecutiveMove::GetOutputBitmap()
{
    ClearOutput();
    const int N = NextFrame();
    // With Blink each even frame is the cleared background and the pages stay put, so they only
    // move on odd frames.
    if (Blink && N % 2 == 0)
        return Output.get();
    if (!PageA) {
        PageA = Page();
        if (!PageA)
            return nullptr;
        PageB = nullptr;
        // Direction +1 and a 64-pixel page give Span -64: pages enter from -64, rest at 0 and
        // leave at +64.
        Span = -((Vertical ? PageA->GetHeight() : PageA->GetWidth()) * Direction);
        // Border strips start A one step before 0, so their first frame shows the page at rest.
        if (PartIndex >= 0) {
            PosA = -Direction;
            PosB = Span - Direction;
        } else {
            PosA = Span;
            PosB = 2 * Span;
        }
    }
    PosA = Moved(PosA);
    PosB = Moved(PosB);
    PageComplete = PosA == 0 || PosB == 0;
    if (PosA <= 0 && !PageB) {
        PageB = TakeNextPage();
        if (!PageB)
            return nullptr;
    }
    // When A reaches -Span, B is on 0, so A wraps back to Span behind B with the next page.
    if (PosA == -Span) {
        PosA = Span;
        ReleasePage(PageA);
        PageA = TakeNextPage();
        if (!PageA)
            return nullptr;
    }
    if (PosB == -Span) {
        PosB = Span;
        ReleasePage(PageB);
        PageB = TakeNextPage();
        if (!PageB)
            return nullptr;
    }
    const auto Draw = [this](const TLedBitmap* Source, int Pos) {
        const int Offset = Pos + Direction;
        DrawPage(Source, Vertical ? 0 : Offset, Vertical ? Offset : 0);
    };
    // While a page rests on 0 only it is drawn: the other lies a full extent away, and since pages
    // are drawn Direction pixels past their position, its edge would show.
    if (!PageB || PosB != 0)
        Draw(PageA, PosA);
    if (!PageA || PosA != 0)
        Draw(PageB, PosB);
    return Output.get();
}
