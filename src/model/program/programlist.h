// A screen's programs: an owning list (TProjectList) that frees a program
// when it leaves the list or with the list, hands the project's notifier
// to every program and announces additions, removals and moves as Children
// of its screen.
//
// Runs on the user-interface thread.
#pragma once

#include "model/project/projectlist.h"
#include "model/program/programinfo.h"

class TProgramList : public TProjectList<TProgramInfo>
{
public:
    // An empty list. Its added hook announces Children and hands the
    // notifier to the new program; its before-free hook announces Children.
    TProgramList();
    // Frees the items while this list's own members still exist, without
    // change notifications, Removed included (destroying a project does not
    // modify it).
    ~TProgramList() override;

    // The program at AIndex; an index outside 0..Count-1 raises
    // EArgumentOutOfRange.
    TProgramInfo* GetItem(int AIndex) const { return Items(AIndex); }
    // TProgramInfo::SetVisible(AValue) on every program.
    void SetVisible(bool AValue);

    // Stores ATarget and gives its notifier to every program.
    void SetChangeTarget(const TChangeTarget& ATarget);

protected:
    QString MemberName(const TProgramInfo& AProgram) const override { return AProgram.Name(); }
    // The program's regions.
    void AnnounceHeldRemoved(const TProgramInfo& AProgram) const override;
};
