#include "model/regions/regionlist.h"

TRegionList::TRegionList()
{
    OnItemAdded = [this](TRegionInfo* ARegion) { ItemAdded(ARegion); };
    OnBeforeFree = [this](TRegionInfo* ARegion) { ItemRemoving(ARegion); };
}

TRegionList::~TRegionList()
{
    OnItemAdded = nullptr;
    OnBeforeFree = nullptr;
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

void TRegionList::SetOnChange(const TNotifyEvent& AHandler)
{
    FOnChange = AHandler;
    for (TRegionInfo* Region : *this)
        Region->SetOnChange(AHandler);
}

void TRegionList::ItemAdded(TRegionInfo* ARegion)
{
    FireNotify(FOnChange, this);
    if (ARegion)
        ARegion->SetOnChange(FOnChange);
}

void TRegionList::ItemRemoving(TRegionInfo* ARegion)
{
    Q_UNUSED(ARegion);
    FireNotify(FOnChange, this);
}
