// The tile background whose tiles show a circle of diameter r centred in the tile (outline grows 1 dot per frame), drawn in red.
#pragma once

#include "effects/backgrounds/tileeffectbase.h"

class CircleEffect : public TileEffectBase
{
public:
    QPainterPath GetShape(int ASize) const override;
};
