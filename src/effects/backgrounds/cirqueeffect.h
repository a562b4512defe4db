// Classic background: red rings that drift in runs of one direction, shrink
// as their life runs out and come back elsewhere. Simulated frame by frame
// until the spawn budget is spent, each frame recorded as one step per ring.
#pragma once

#include "effects/backgrounds/elements/backgroundtrack.h"
#include "effects/backgrounds/dynamicbackgroundeffectbase.h"

#include <QList>
#include <QPoint>
#include <QString>

class CirqueEffect : public DynamicBackgroundEffectBase
{
public:
    void Create(const TBackgroundSnapshot& AProgram, const TLedRect& AArea) override;

    QList<int> Lives;
    QList<QPoint> Positions;
    // Per ring a run of one repeated direction digit; one digit is used per frame.
    QList<QString> Directions;

protected:
    void MakeElements() override;

private:
    // The icon of a ring of diameter AKey (the cached one when there is one).
    int RingIcon(int AKey);
};
