/*
 * Builds the display-mode table on the first call, with entry k holding AnimateType k. Each lookup
 * clamps its index into 0..DisplayModeCount-1 before reading the table, so any int is accepted.
 */
#include "model/regions/displaymodes.h"

#include <algorithm>

const TAnimateTypeDynArray& GetDisplayModeTable()
{
    // A function-local static, so it is built once and every later call returns the same object.
    static const TAnimateTypeDynArray Table = [] {
        TAnimateTypeDynArray Modes;
        Modes.reserve(DisplayModeCount);
        for (int K = 0; K < DisplayModeCount; ++K)
            Modes.append(AnimateType(K));
        return Modes;
    }();
    return Table;
}

int ClampDisplayModeIndex(int AModeIndex)
{
    return std::clamp(AModeIndex, 0, DisplayModeCount - 1);
}

AnimateType GetDisplayModeAnimateType(int AModeIndex)
{
    return GetDisplayModeTable()[ClampDisplayModeIndex(AModeIndex)];
}
