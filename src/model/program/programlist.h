// A screen's programs: an owning list (TAutoFreeList) that frees a program
// when it leaves the list or with the list, hands the project change handler
// to every program and reports additions and removals through it.
//
// Runs on the user-interface thread.
#pragma once

#include "common/autofreelist.h"
#include "common/notifyevent.h"
#include "model/program/programinfo.h"

class TProgramList : public TAutoFreeList<TProgramInfo>
{
public:
    // An empty list. Its added hook fires OnChange (sender: the list) and
    // hands the handler to the new program; its before-free hook fires
    // OnChange.
    TProgramList();
    // Frees the items while this list's own members still exist, without
    // change notifications (destroying a project does not modify it).
    ~TProgramList() override;

    // The program at AIndex; an index outside 0..Count-1 raises
    // EArgumentOutOfRange.
    TProgramInfo* GetItem(int AIndex) const { return Items(AIndex); }
    // TProgramInfo::SetVisible(AValue) on every program.
    void SetVisible(bool AValue);

    const TNotifyEvent& OnChange() const { return FOnChange; }
    // Stores the handler and gives it to every program.
    void SetOnChange(const TNotifyEvent& AHandler);

private:
    TNotifyEvent FOnChange;
};
