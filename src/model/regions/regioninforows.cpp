// The column map of a region's RegionParams row.
#include "model/regions/regioninfo.h"
#include "model/storage/tablerows.h"

// The same map is returned on every call, built the first time it is asked for and kept for the
// program's life.
const TTableRows<TRegionInfo>& TRegionInfo::ParamsRows()
{
    using R = TTableRows<TRegionInfo>;
    using T = TRegionInfo;
    // The entries follow the RegionParams columns in order: each Given entry names a column with
    // no region member attached, and each Written entry pairs a column with the Type method or a
    // limit-rect or index field.
    static const R Map(
        QStringLiteral("RegionParams"),
        {R::Given(QStringLiteral("ID")), R::Written(QStringLiteral("Type"), &T::Type),
         R::Given(QStringLiteral("RegionParamId")), R::Written(QStringLiteral("RectLeft"), &T::FRectLeft),
         R::Written(QStringLiteral("RectTop"), &T::FRectTop), R::Written(QStringLiteral("RectRight"), &T::FRectRight),
         R::Written(QStringLiteral("RectBottom"), &T::FRectBottom), R::Given(QStringLiteral("BaseInfoId")),
         R::Given(QStringLiteral("DisplayInfoId")), R::Given(QStringLiteral("FlashBorderId")),
         R::Written(QStringLiteral("RegionIndex"), &T::FRegionIndex)});
    return Map;
}
