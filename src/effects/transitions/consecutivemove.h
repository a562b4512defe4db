// Continuous scroll of pages: each page moves in along one axis and the next
// one follows it without a gap. The running border strips use it with the
// first page following itself for ever. The variants only set the axis, the
// direction and whether every second frame is empty.
#pragma once

#include "effects/transitions/effect.h"

class ConsecutiveMove : public Effect
{
public:
    ConsecutiveMove(bool AVertical, int ADirection, bool ABlink)
        : Vertical(AVertical), Direction(ADirection), Blink(ABlink)
    {
    }

    // One frame per call, moved by Step pixels; PageComplete while a page is
    // at rest. nullptr once OnNextPage yields no further page.
    TLedBitmap* GetOutputBitmap() override;

    const bool Vertical;
    const int Direction; // +1 or -1
    const bool Blink;
    // The two pages on the move (not owned: Pages item 0 or pages taken
    // through TakeNextPage); their positions along the axis in pixels.
    TLedBitmap* PageA = nullptr;
    TLedBitmap* PageB = nullptr;
    int PosA = 0;
    int PosB = 0;
    // Minus the page's extent along the axis times Direction.
    int Span = 0;

private:
    // Moves Pos by Direction x Step, stopping on 0 and on -Span when it would pass them.
    int Moved(int Pos) const;
};

struct Animator49 : ConsecutiveMove { Animator49() : ConsecutiveMove(false, 1, false) {} };
struct Animator50 : ConsecutiveMove { Animator50() : ConsecutiveMove(false, -1, false) {} };
struct Animator51 : ConsecutiveMove { Animator51() : ConsecutiveMove(true, 1, false) {} };
struct Animator52 : ConsecutiveMove { Animator52() : ConsecutiveMove(true, -1, false) {} };
struct Animator889 : ConsecutiveMove { Animator889() : ConsecutiveMove(false, 1, true) {} };
struct Animator890 : ConsecutiveMove { Animator890() : ConsecutiveMove(false, -1, true) {} };
struct Animator891 : ConsecutiveMove { Animator891() : ConsecutiveMove(true, 1, true) {} };
struct Animator892 : ConsecutiveMove { Animator892() : ConsecutiveMove(true, -1, true) {} };
