// Flash-text effect: every character drifts into its cell from the right in 10 frames.
#pragma once

#include "effects/text/excursioneffect.h"

class ExcursionReverseEffect : public ExcursionEffect
{
public:
    void Create(const TFlashTextSnapshot& ARegion) override;
};
