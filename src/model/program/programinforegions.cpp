/*
 * Builds and fits a program's regions. CreateRegion makes the concrete region kind for a
 * TRegionType, and CanCreateRegion accepts the same types. GetFreeCharRegionIndex finds an index
 * not yet used by a char region. RegionAdded fits a new region to the program using the current
 * client rect, notifier and zoom; later size and zoom changes reach it through SetSize and
 * SetZoom.
 */
#include "model/program/programinfo.h"

#include "model/regionkinds/charregioninfo.h"
#include "model/regionkinds/clockregioninfo.h"
#include "model/regionkinds/flashtextregioninfo.h"
#include "model/regionkinds/pictureregioninfo.h"
#include "model/regionkinds/temperatureregioninfo.h"
#include "model/regionkinds/textregioninfo.h"
#include "model/regionkinds/timingregioninfo.h"
#include "model/regionkinds/watchregioninfo.h"

// Regions ------------------------------------------------------------------------

void TProgramInfo::RegionAdded(TRegionInfo* ARegion)
{
    // A null region is ignored, and nothing is announced for it.
    if (!ARegion)
        return;
    const QRect Client = GetClientRect();
    // The limits are the client rect in unzoomed units, inside any flash border. Right and bottom
    // are inclusive, as QRect reports them.
    ARegion->SetLimitRect(Client.left(), Client.top(), Client.right(), Client.bottom());
    ARegion->SetNotifier(FChangeTarget.Notifier());
    ARegion->SetZoom(FZoom);
    // Children is announced only after the region has its limits, notifier and zoom, so listeners
    // see it fully set up.
    DoChange(TChangedProperty::Children);
}

qint32 TProgramInfo::GetFreeCharRegionIndex() const
{
    // Only char regions are counted. With char regions at indices 0 and 2, InUse is [0, 2],
    // whatever indices other kinds hold.
    QList<qint32> InUse;
    for (const TRegionInfo* Region : *FRegions) {
        if (Region->Type() == TRegionType::Char)
            InUse.append(Region->RegionIndex());
    }
    return TCharRegionInfo::FirstFreeRegionIndex(InUse);
}

bool TProgramInfo::CanCreateRegion(TRegionType AType)
{
    // Lists the same enumerators that CreateRegion builds. A value outside them returns false.
    switch (AType) {
    case TRegionType::Text:
    case TRegionType::Picture:
    case TRegionType::Clock:
    case TRegionType::Watch:
    case TRegionType::Timing:
    case TRegionType::Temperature:
    case TRegionType::Char:
    case TRegionType::FlashText:
        return true;
    }
    return false;
}

std::unique_ptr<TRegionInfo> TProgramInfo::CreateRegion(TRegionType AType, QObject* AOwner, qint32 AMaxWidth,
                                                        qint32 AMaxHeight, const TRegionBaseInfo* ABaseInfo)
{
    switch (AType) {
    case TRegionType::Text:
        return std::make_unique<TTextRegionInfo>(AOwner, ABaseInfo, AMaxWidth, AMaxHeight);
    case TRegionType::Picture:
        return std::make_unique<TPictureRegionInfo>(AOwner, ABaseInfo, AMaxWidth, AMaxHeight);
    case TRegionType::Clock:
        return std::make_unique<TClockRegionInfo>(AOwner, ABaseInfo, AMaxWidth, AMaxHeight);
    case TRegionType::Watch:
        return std::make_unique<TWatchRegionInfo>(AOwner, ABaseInfo, AMaxWidth, AMaxHeight);
    case TRegionType::Timing:
        return std::make_unique<TTimingRegionInfo>(AOwner, ABaseInfo, AMaxWidth, AMaxHeight);
    case TRegionType::Temperature:
        return std::make_unique<TTemperatureRegionInfo>(AOwner, ABaseInfo, AMaxWidth, AMaxHeight);
    case TRegionType::Char:
        return std::make_unique<TCharRegionInfo>(AOwner, ABaseInfo, AMaxWidth, AMaxHeight);
    case TRegionType::FlashText:
        return std::make_unique<TFlashTextRegionInfo>(AOwner, ABaseInfo, AMaxWidth, AMaxHeight);
    }
    // Reached only for a value outside the listed enumerators, so the caller receives null.
    return nullptr;
}
