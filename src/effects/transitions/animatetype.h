// The transitions a region's pages can be shown with. The name of every value
// but Auto is the class name of its transition in the class registry.
#pragma once

#include <QList>
#include <QString>

enum class AnimateType : int
{
    Auto = 0,
    Animator01 = 1, // immediate display
    Animator49 = 2, // move in from one side (2 to 5)
    Animator50 = 3,
    Animator51 = 4,
    Animator52 = 5,
    // 6 to 48: Animator06 to Animator48
    Animator888 = 49,
    Animator889 = 50,
    Animator890 = 51, // continuous scroll to the left
    Animator891 = 52, // continuous scroll upwards
    Animator892 = 53, // continuous scroll to the right
};

using TAnimateTypeDynArray = QList<AnimateType>;

constexpr int AnimateTypeCount = 54;

// The value's name ("Auto", "Animator01", "Animator06", "Animator888", ...);
// an empty text for a value outside 0..53.
QString GetAnimateTypeName(int Value);
inline QString GetAnimateTypeName(AnimateType Value) { return GetAnimateTypeName(int(Value)); }
