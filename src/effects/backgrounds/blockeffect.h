// The tile background whose tiles show a square with half side r centred in the tile (outline grows 2 dots per frame), drawn in red.
#pragma once

#include "effects/backgrounds/tileeffectbase.h"

class BlockEffect : public TileEffectBase
{
public:
    QPainterPath GetShape(int ASize) const override;
};
