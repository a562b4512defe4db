// A value too large (or too small) for its field of a card file: the field,
// the value the area needs and the range the field holds. The writers store
// the nearest value that fits; an area or file that has any is refused by
// the build, since the card would show something else than was made.
#pragma once

#include <QString>
#include <QtGlobal>

#include <vector>

struct TFieldOverflow
{
    QString Field;
    qint64 Value = 0;
    qint64 Minimum = 0;
    qint64 Maximum = 0;
};

using TFieldOverflows = std::vector<TFieldOverflow>;
