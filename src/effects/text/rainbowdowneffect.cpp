#include "effects/text/rainbowdowneffect.h"

// Turns the rainbow effect downward; SetDirection also resets FrameCount and Span to the region's
// height.
void RainbowDownEffect::Create(const TFlashTextSnapshot& ARegion)
{
    RainbowEffect::Create(ARegion);
    SetDirection(Down);
}
