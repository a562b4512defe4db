/*
 * Sets up the rainbow effect for the region, then sets its direction to Left.
 */
#include "effects/rainbowlefteffect.h"

void RainbowLeftEffect::Create(const TFlashTextSnapshot& ARegion)
{
    RainbowEffect::Create(ARegion);
    SetDirection(Left);
}
