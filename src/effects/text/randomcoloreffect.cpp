#include "effects/text/randomcoloreffect.h"

// Runs the neon-light effect with RandomOrder set after NeonLightEffect::Create, which clears it,
// so each frame's colour is drawn at random.
void RandomColorEffect::Create(const TFlashTextSnapshot& ARegion)
{
    NeonLightEffect::Create(ARegion);
    RandomOrder = true;
}
