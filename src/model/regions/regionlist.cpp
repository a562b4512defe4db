#include "model/regions/regionlist.h"

TRegionList::TRegionList()
{
    SetOnItemAdded([this](TRegionInfo* ARegion) { ItemAdded(ARegion); });
    SetOnBeforeFree([this](TRegionInfo* ARegion) { ItemRemoving(ARegion); });
}

TRegionList::~TRegionList()
{
    SetOnItemAdded(nullptr);
    SetOnBeforeFree(nullptr);
    Clear();
}

void TRegionList::SelectRegion(int AIndex)
{
    if (AIndex < 0 || AIndex >= Count())
        return;
    TRegionInfo* Selected = Items(AIndex);
    for (TRegionInfo* Region : *this) {
        if (Region != Selected)
            Region->SetSelected(false);
    }
    Selected->SetSelected(true);
}

void TRegionList::SetChangeTarget(const TChangeTarget& ATarget)
{
    FChangeTarget = ATarget;
    for (TRegionInfo* Region : *this)
        Region->SetNotifier(ATarget.Notifier());
}

void TRegionList::ItemAdded(TRegionInfo* ARegion)
{
    FChangeTarget.Announce(TChangedProperty::Children);
    if (ARegion)
        ARegion->SetNotifier(FChangeTarget.Notifier());
}

void TRegionList::ItemRemoving(TRegionInfo* ARegion)
{
    Q_UNUSED(ARegion);
    FChangeTarget.Announce(TChangedProperty::Children);
}
