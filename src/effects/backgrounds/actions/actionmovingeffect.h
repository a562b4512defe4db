// Custom action: as the comet, with four equal cells per row.
#pragma once

#include "effects/backgrounds/actions/actioncometeffect.h"

class ActionMovingEffect : public ActionCometEffect
{
public:
    void Create(const TBackgroundSnapshot& AProgram, const TLedRect& AArea) override;
};
