#include "effects/text/rainbowrighteffect.h"

// Runs the rainbow effect to the right; SetDirection also recomputes FrameCount and Span from the
// text height.
void RainbowRightEffect::Create(const TFlashTextSnapshot& ARegion)
{
    RainbowEffect::Create(ARegion);
    SetDirection(Right);
}
