// Classic background: red five-pointed stars that fall three rows a frame,
// growing as they fall, and start again at a random place once they have
// left the area. Simulated frame by frame until the spawn budget is spent.
#pragma once

#include "effects/backgrounds/dynamicbackgroundeffectbase.h"

#include <QList>
#include <QPainterPath>
#include <QPoint>

class FivePointedStarEffect : public DynamicBackgroundEffectBase
{
public:
    void Create(const TBackgroundSnapshot& AProgram, const TLedRect& AArea) override;

    QList<float> Sizes;
    QList<QPoint> Positions;
    // A star of radius 10 around the origin (winding fill).
    QPainterPath StarPath;

protected:
    void MakeElements() override;
};
