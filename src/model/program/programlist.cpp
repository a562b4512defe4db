/*
 * Ties the program list's hooks to change announcements and the notifier hand-off. Adding a
 * program and freeing one both announce Children. The destructor drops the hooks and the target
 * before Clear, so freeing the items announces nothing.
 */
#include "model/program/programlist.h"

TProgramList::TProgramList()
{
    SetOnItemAdded([this](TProgramInfo* AProgram) {
        FChangeTarget.Announce(TChangedProperty::Children);
        // A null item still announces Children but gets no notifier.
        if (AProgram)
            AProgram->SetNotifier(FChangeTarget.Notifier());
    });
    SetOnBeforeFree([this](TProgramInfo*) { FChangeTarget.Announce(TChangedProperty::Children); });
}

TProgramList::~TProgramList()
{
    SetOnItemAdded(nullptr);
    SetOnBeforeFree(nullptr);
    FChangeTarget = TChangeTarget();
    Clear();
}

void TProgramList::AnnounceHeldRemoved(const TProgramInfo& AProgram) const
{
    AProgram.Regions()->AnnounceMembersRemoved();
}

void TProgramList::SetVisible(bool AValue)
{
    for (TProgramInfo* Program : *this)
        Program->SetVisible(AValue);
}

void TProgramList::SetChangeTarget(const TChangeTarget& ATarget)
{
    FChangeTarget = ATarget;
    for (TProgramInfo* Program : *this)
        Program->SetNotifier(ATarget.Notifier());
}
