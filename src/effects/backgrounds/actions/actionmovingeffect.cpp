/*
 * Builds the comet action, then turns the trail off so every cell is full size.
 */
#include "effects/backgrounds/actions/actionmovingeffect.h"

void ActionMovingEffect::Create(const TBackgroundSnapshot& AProgram, const TLedRect& AArea)
{
    ActionCometEffect::Create(AProgram, AArea);
    CometTrail = false;
}
