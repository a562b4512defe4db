// The custom action that shoots 32 program elements out of the middle of
// the area along random rays, each shrinking in up to five sizes on its way
// and ending on a blank icon. The effect keeps its own frame count: the
// longest track.
#pragma once

#include "effects/backgrounds/dynamicbackgroundeffectbase.h"

#include <QList>
#include <QPoint>

class ActionRadiationEffect : public DynamicBackgroundEffectBase
{
public:
    void Create(const TBackgroundSnapshot& AProgram, const TLedRect& AArea) override;

    // The points of a ray from (AX, AY) at AAngle degrees (0 to the right,
    // counting anticlockwise on screen) as offsets from its start, one per
    // column, until it is ALength columns long (that column excluded), has
    // left the area by 16 dots on the side it heads for, or has passed
    // column -16 or AWidth. Rows are taken toward zero; a ray too steep for
    // the row to be represented ends there.
    static QList<QPoint> RayOffsets(int AAngle, int AX, int AY, int ALength, int AWidth, int AHeight);

protected:
    // Raises EArgumentOutOfRange when the program has no elements.
    void MakeElements() override;
};
