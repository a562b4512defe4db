// The custom tile action whose tiles show one program element growing and
// then shrinking again.
#pragma once

#include "effects/backgrounds/actions/actionzoomouteffect.h"

class ActionBreathingEffect : public ActionZoomOutEffect
{
public:
    void Create(const TBackgroundSnapshot& AProgram, const TLedRect& AArea) override;
};
