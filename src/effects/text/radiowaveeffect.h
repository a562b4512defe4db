// Flash-text effect: the characters send out a wave one after another, 4
// frames each (4L in all): a round shape, a narrow one, a line, the
// character itself. It is the light sequence of FlashBulbEffect without the
// two frames that fill the area.
#pragma once

#include "effects/text/flashbulbeffect.h"

class RadioWaveEffect : public FlashBulbEffect
{
public:
    void Create(const TFlashTextSnapshot& ARegion) override;
};
