#include "effects/text/rainbowlefteffect.h"

// Runs the rainbow effect to the left, the direction the base Create already sets; SetDirection is
// repeated, which recomputes the same frames.
void RainbowLeftEffect::Create(const TFlashTextSnapshot& ARegion)
{
    RainbowEffect::Create(ARegion);
    SetDirection(Left);
}
