/*
 * Reads a column as a 64-bit integer chosen by its stored type, giving the caller's default
 * instead of failing.
 */
#include "model/storage/columnvalues.h"

#include <QVariant>
#include <cmath>

qint64 ColumnInt64Or(const TSqlStatement& AQuery, const QString& AColumn, qint64 ADefault)
{
    if (!AQuery.HasColumn(AColumn))
        return ADefault;
    const QVariant Value = AQuery.Value(AColumn);
    switch (Value.typeId()) {
    case QMetaType::LongLong:
        return Value.toLongLong();
    case QMetaType::Double: {
        const double D = Value.toDouble();
        // The ±9.2e18 bounds keep truncation inside qint64: 1e19 gives ADefault, -3.7 gives -3.
        if (!std::isfinite(D) || D < -9.2e18 || D > 9.2e18)
            return ADefault;
        return qint64(std::trunc(D));
    }
    case QMetaType::QString: {
        bool Ok = false;
        // " 42 " gives 42; "4x" gives ADefault.
        const qint64 Number = Value.toString().trimmed().toLongLong(&Ok);
        return Ok ? Number : ADefault;
    }
    default:
        return ADefault;
    }
}
