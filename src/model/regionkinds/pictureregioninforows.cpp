// The column maps of a picture region's item list and of its items' rows.
#include "model/regionkinds/pictureregioninfo.h"
#include "model/storage/tablerows.h"

#include "common/config/systemconfighandler.h"
#include "model/regionkinds/rtfinfo.h"
#include "model/regionkinds/rtfregion.h"

const TTableRows<TPictureRegionInfo>& TPictureRegionInfo::ListRows()
{
    using R = TTableRows<TPictureRegionInfo>;
    static const R Map(QStringLiteral("PictureRegionList"), {R::Given(QStringLiteral("ID"))});
    return Map;
}

const TTableRows<TRtfRegion>& TPictureRegionInfo::ItemRows()
{
    using R = TTableRows<TRtfRegion>;
    using T = TRtfRegion;
    // File names are relative to the program folder in the row.
    static const R Map(
        QStringLiteral("PictureRegionParams"),
        {R::Given(QStringLiteral("ID")), R::Given(QStringLiteral("PictureRegionListId")),
         R::Written(QStringLiteral("RtfType"), &T::RtfType),
         R::Written(QStringLiteral("DisplayModeIndex"), &T::DisplayModeIndex),
         R::Written(QStringLiteral("DisplayDelay"), &T::GetDisplayDelay),
         R::Written(QStringLiteral("DisplaySpeed"), &T::DisplaySpeed),
         R::Written(QStringLiteral("FileName"),
                    [](const T& AItem) { return GSystemConfigHandler()->MakeRelativePath(AItem.GetFullFileName()); }),
         R::Written(QStringLiteral("ContinuousTop"), &T::ContinuousTop),
         R::Written(QStringLiteral("RtfVertAlignment"),
                    [](const T& AItem) {
                        return AItem.RtfType() == T::TypeRtf && AItem.RtfInfo() ? AItem.RtfInfo()->VertAlignment() : 0;
                    }),
         R::Written(QStringLiteral("ColorFile"),
                    [](const T& AItem) { return GSystemConfigHandler()->MakeRelativePath(AItem.ColorFile()); }),
         R::Written(QStringLiteral("TiaoDian"), &T::TiaoDian),
         R::Written(QStringLiteral("HorizontalDraw"), &T::HorizontalDraw),
         R::Written(QStringLiteral("VerticalDraw"), &T::VerticalDraw)});
    return Map;
}
