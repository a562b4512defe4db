// The custom tile action whose tiles show one program element shrinking:
// it starts one index above the largest picture of the growing action.
#pragma once

#include "effects/backgrounds/actions/actionzoomouteffect.h"

class ActionZoomInEffect : public ActionZoomOutEffect
{
public:
    void Create(const TBackgroundSnapshot& AProgram, const TLedRect& AArea) override;
};
