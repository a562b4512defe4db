// The dynamic-background effects a program's background settings name. The
// class of a value is registered under the value's name followed by
// "Effect"; the reserved values 12 to 41 have none.
#pragma once

#include <QString>
#include <QtGlobal>

enum class DynamicBackgroundEffectType : quint8
{
    Cirque = 0,
    FivePointedStar = 1,
    Babysbreath = 2,
    Snow = 3,
    Arrow = 4,
    SideswaySlipLine = 5,
    FaceToFaceSlipLine = 6,
    Diamond = 7,
    Block = 8,
    Circle = 9,
    CrewelScan = 10,
    SingleScan = 11,
    // 12 to 41: _BaseReserve1 to _BaseReserve30
    ActionImage = 42,
    ActionRipple = 43,
    ActionComet = 44,
    ActionZoomOut = 45,
    ActionZoomIn = 46,
    ActionBreathing = 47,
    ActionReflection = 48,
    ActionRadiation = 49,
    ActionRotate = 50,
    ActionStill = 51,
    ActionMoving = 52,
    ActionOpening = 53,
    ActionFlicker = 54,
};

constexpr int DynamicBackgroundEffectTypeCount = 55;

// The value's name ("Cirque", "_BaseReserve1", "ActionImage", ...); an empty
// text outside 0..54.
QString GetDynamicBackgroundEffectTypeName(int AValue);
