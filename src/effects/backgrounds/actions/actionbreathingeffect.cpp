/*
 * Builds the zoom-out action as usual, then sets its zoom mode to 2.
 */
#include "effects/backgrounds/actions/actionbreathingeffect.h"

void ActionBreathingEffect::Create(const TBackgroundSnapshot& AProgram, const TLedRect& AArea)
{
    ActionZoomOutEffect::Create(AProgram, AArea);
    ZoomMode = 2;
}
