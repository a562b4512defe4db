// A screen's programs: an owning list (TAutoFreeList) that frees a program
// when it leaves the list or with the list, hands the project's notifier
// to every program and announces additions and removals as Children of
// its screen.
//
// Runs on the user-interface thread.
#pragma once

#include "common/buffers/autofreelist.h"
#include "model/project/projectnotifier.h"
#include "model/program/programinfo.h"

class TProgramList : public TAutoFreeList<TProgramInfo>
{
public:
    // An empty list. Its added hook announces Children and hands the
    // notifier to the new program; its before-free hook announces Children.
    TProgramList();
    // Frees the items while this list's own members still exist, without
    // change notifications (destroying a project does not modify it).
    ~TProgramList() override;

    // The program at AIndex; an index outside 0..Count-1 raises
    // EArgumentOutOfRange.
    TProgramInfo* GetItem(int AIndex) const { return Items(AIndex); }
    // TProgramInfo::SetVisible(AValue) on every program.
    void SetVisible(bool AValue);

    // Where the list announces (its screen's target).
    const TChangeTarget& ChangeTarget() const { return FChangeTarget; }
    // Stores ATarget and gives its notifier to every program.
    void SetChangeTarget(const TChangeTarget& ATarget);

private:
    TChangeTarget FChangeTarget;
};
