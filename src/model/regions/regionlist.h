// A program's regions: an owning list (TAutoFreeList) that frees a region when
// it leaves the list or with the list, hands the project change handler to
// every region and reports additions and removals through it.
//
// Runs on the user-interface thread.
#pragma once

#include "common/autofreelist.h"
#include "common/notifyevent.h"
#include "model/regions/regioninfo.h"

class TRegionList : public TAutoFreeList<TRegionInfo>
{
public:
    // An empty list; its "added" hook is ItemAdded, its "before free" hook
    // ItemRemoving (an owner may put its own hooks in their place).
    TRegionList();
    // Frees the items while this list's own members still exist, without
    // change notifications (destroying a project does not modify it).
    ~TRegionList() override;

    // The region at AIndex; an index outside 0..Count-1 raises
    // EArgumentOutOfRange.
    TRegionInfo* GetItem(int AIndex) const { return Items(AIndex); }
    // Nothing for an index outside 0..Count-1. Otherwise every other region is
    // deselected, then the region at AIndex selected.
    void SelectRegion(int AIndex);

    const TNotifyEvent& OnChange() const { return FOnChange; }
    // Stores the handler and gives it to every region.
    void SetOnChange(const TNotifyEvent& AHandler);

    // Fires the list's OnChange (sender: the list), then gives the handler to
    // ARegion.
    void ItemAdded(TRegionInfo* ARegion);
    // Fires the list's OnChange; the region is freed afterwards.
    void ItemRemoving(TRegionInfo* ARegion);

private:
    TNotifyEvent FOnChange;
};
