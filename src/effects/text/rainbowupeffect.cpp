#include "effects/text/rainbowupeffect.h"

// Turns the rainbow effect upward; SetDirection also resets FrameCount and Span to the region's
// height.
void RainbowUpEffect::Create(const TFlashTextSnapshot& ARegion)
{
    RainbowEffect::Create(ARegion);
    SetDirection(Up);
}
