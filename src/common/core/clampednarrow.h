// Storing a wide value in a narrower field: the value is kept within the
// field type's range (never wrapped), so a setter that narrows its field
// still gives the nearest value it can hold.
#pragma once

#include <QtGlobal>
#include <algorithm>
#include <limits>

template <typename T>
constexpr T ClampedNarrow(qint64 AValue)
{
    return T(std::clamp<qint64>(AValue, qint64(std::numeric_limits<T>::min()), qint64(std::numeric_limits<T>::max())));
}
