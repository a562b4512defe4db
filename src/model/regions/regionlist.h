// A program's regions: an owning list (TProjectList) that frees a region when
// it leaves the list or with the list, hands the project's notifier
// to every region and announces additions, removals and moves as Children
// of its program.
//
// Runs on the user-interface thread.
#pragma once

#include "model/project/projectlist.h"
#include "model/regions/regioninfo.h"

class TRegionList : public TProjectList<TRegionInfo>
{
public:
    // An empty list; its "added" hook is ItemAdded, its "before free" hook
    // ItemRemoving (an owner may put its own hooks in their place).
    TRegionList();
    // Frees the items while this list's own members still exist, without
    // change notifications, Removed included (destroying a project does not
    // modify it).
    ~TRegionList() override;

    // The region at AIndex; an index outside 0..Count-1 raises
    // EArgumentOutOfRange.
    TRegionInfo* GetItem(int AIndex) const { return Items(AIndex); }
    // Nothing for an index outside 0..Count-1. Otherwise every other region is
    // deselected, then the region at AIndex selected.
    void SelectRegion(int AIndex);

    // The default name of a new region of ARegionType: the type's name
    // format with 1 + the number of regions of that type here (an unknown
    // type counts as text), the first such name no region has.
    QString NewRegionName(int ARegionType) const;
    // Stores ATarget and gives its notifier to every region.
    void SetChangeTarget(const TChangeTarget& ATarget);

    // Announces Children, then gives the notifier to ARegion.
    void ItemAdded(TRegionInfo* ARegion);
    // Announces Children; the region is freed afterwards.
    void ItemRemoving(TRegionInfo* ARegion);

protected:
    QString MemberName(const TRegionInfo& ARegion) const override;
};
