// Classic background: red flakes (turning sparkles) that drift to the left
// in runs of one direction, shrink and start again elsewhere once gone.
// Simulated frame by frame until the spawn budget is spent.
#pragma once

#include "effects/backgrounds/dynamicbackgroundeffectbase.h"

#include <QList>
#include <QPainterPath>
#include <QPoint>
#include <QString>

class SnowEffect : public DynamicBackgroundEffectBase
{
public:
    void Create(const TBackgroundSnapshot& AProgram, const TLedRect& AArea) override;

    // The flakes' column step for every direction digit: always to the left.
    static constexpr int SnowColumn[8] = {-1, -1, -1, -1, -1, -1, -1, -1};

    QList<float> Sizes;
    QList<QPoint> Positions;
    QList<QString> Directions;
    QPainterPath SparklePath;
    // The turn of the next flake drawn, in degrees; one degree more per flake
    // and frame, shared by all flakes.
    int Rotation = 0;

protected:
    void MakeElements() override;
};
