#include "effects/text/radiowaveeffect.h"

// Runs the flash-bulb cycle with CharFrames 4, recomputing FrameCount because the base Create set
// it for 6 frames per character.
void RadioWaveEffect::Create(const TFlashTextSnapshot& ARegion)
{
    FlashBulbEffect::Create(ARegion);
    CharFrames = 4;
    FrameCount = 4 * TextLength();
}
