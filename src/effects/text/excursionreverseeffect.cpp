/*
 * Runs the excursion effect with Reverse set after ExcursionEffect::Create, which clears it, so
 * characters enter from the right.
 */
#include "effects/text/excursionreverseeffect.h"

void ExcursionReverseEffect::Create(const TFlashTextSnapshot& ARegion)
{
    ExcursionEffect::Create(ARegion);
    Reverse = true;
}
