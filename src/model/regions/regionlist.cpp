/*
 * Keeps a program's regions in an owning list. The constructor routes the list's add and
 * before-free hooks to ItemAdded and ItemRemoving, and both of these announce Children through the
 * stored change target. SetChangeTarget hands that target's notifier to the regions already in the
 * list; ItemAdded does the same for each region added later.
 */
#include "model/regions/regionlist.h"

#include "model/regions/regionbaseinfo.h"
#include "model/regions/regiontype.h"

TRegionList::TRegionList()
{
    SetOnItemAdded([this](TRegionInfo* ARegion) { ItemAdded(ARegion); });
    SetOnBeforeFree([this](TRegionInfo* ARegion) { ItemRemoving(ARegion); });
}

TRegionList::~TRegionList()
{
    SetOnItemAdded(nullptr);
    SetOnBeforeFree(nullptr);
    // The hooks and the target are emptied before Clear, so freeing the items runs neither hook
    // and announces nothing.
    FChangeTarget = TChangeTarget();
    Clear();
}

void TRegionList::SelectRegion(int AIndex)
{
    if (AIndex < 0 || AIndex >= Count())
        return;
    TRegionInfo* Selected = Items(AIndex);
    // After this loop and the next line, the region at AIndex is the only selected one.
    for (TRegionInfo* Region : *this) {
        if (Region != Selected)
            Region->SetSelected(false);
    }
    Selected->SetSelected(true);
}

QString TRegionList::NewRegionName(int ARegionType) const
{
    // Unknown types are named and counted as text.
    const auto Kind = [](int AType) { return IsKnownRegionType(AType) ? AType : int(TRegionType::Text); };
    // Example: two text regions and one region of unknown type 9 are all counted as text, so a new
    // text region passes 4 to UniqueName.
    int SameType = 0;
    for (const TRegionInfo* Region : *this)
        if (Kind(int(Region->Type())) == Kind(ARegionType))
            ++SameType;
    return UniqueName(TProjectNames::RegionNameFormat(ARegionType), SameType + 1);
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
    // A null region still triggers the announcement but receives no notifier.
    if (ARegion)
        ARegion->SetNotifier(FChangeTarget.Notifier());
}

void TRegionList::ItemRemoving(TRegionInfo* ARegion)
{
    Q_UNUSED(ARegion);
    FChangeTarget.Announce(TChangedProperty::Children);
}

QString TRegionList::MemberName(const TRegionInfo& ARegion) const
{
    return ARegion.BaseInfo()->Name();
}
