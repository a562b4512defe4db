/*
 * The same tile action as the growing one, except that ZoomMode is set to 1 after that action's
 * Create.
 */
#include "effects/backgrounds/actions/actionzoomineffect.h"

void ActionZoomInEffect::Create(const TBackgroundSnapshot& AProgram, const TLedRect& AArea)
{
    ActionZoomOutEffect::Create(AProgram, AArea);
    ZoomMode = 1;
}
