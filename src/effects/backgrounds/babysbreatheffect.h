// Classic background: bursts of red sparkles. Each group of sparkles starts
// at one point in the middle part of the area; its sparkles scatter in runs
// of one direction, turned by their own angle, and shrink until all are gone,
// when the group bursts again. Simulated frame by frame until the spawn
// budget is spent.
#pragma once

#include "effects/backgrounds/elements/backgroundtrack.h"
#include "effects/backgrounds/dynamicbackgroundeffectbase.h"

#include <QList>
#include <QPainterPath>
#include <QPoint>
#include <QString>

class BabysbreathEffect : public DynamicBackgroundEffectBase
{
public:
    // n groups of n sparkles (n the element count); sparkle q of group p in
    // slot p × n + q. Every spawned sparkle counts against the budget.
    void Create(const TBackgroundSnapshot& AProgram, const TLedRect& AArea) override;

    QList<float> Sizes;
    QList<float> Angles;
    QList<QPoint> Positions;
    QList<QString> Directions;
    // Per group: sparkles gone so far, and how fast its sparkles shrink.
    QList<int> GroupFinished;
    QList<int> GroupLife;
    QList<bool> Dead;
    QPainterPath SparklePath;

protected:
    void MakeElements() override;
};
