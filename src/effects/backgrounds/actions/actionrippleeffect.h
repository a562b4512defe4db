// The custom action in which the program's last element appears at random
// places and shrinks while it wanders in short straight runs; an element
// that has shrunk away appears again elsewhere, until the spawn budget is
// spent. Recorded frame by frame with the frame recording rule.
#pragma once

#include "effects/backgrounds/dynamicbackgroundeffectbase.h"

#include <QPoint>
#include <QString>
#include <vector>

class ActionRippleEffect : public DynamicBackgroundEffectBase
{
public:
    void Create(const TBackgroundSnapshot& AProgram, const TLedRect& AArea) override;

    // Per element: its remaining life (its half size in dots), its centre,
    // and the directions (digits 0 to 7, clockwise from up) of its next moves.
    std::vector<int> Lives;
    std::vector<QPoint> Positions;
    std::vector<QString> Directions;

protected:
    // Raises EArgumentOutOfRange when the program has no elements.
    void MakeElements() override;
};
