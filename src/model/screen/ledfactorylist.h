// The project's screens in display order: an owning list (TAutoFreeList) that
// frees a screen when it leaves the list or with the list. It reports
// additions and removals through the project's change handler and wires every
// screen added to it with that handler. The main window holds one for the
// life of the program.
//
// Runs on the user-interface thread.
#pragma once

#include "common/autofreelist.h"
#include "model/screen/ledfactory.h"
#include "common/notifyevent.h"

class QObject;

class TLedFactoryList : public TAutoFreeList<TLedFactory>
{
public:
    // An empty list. Its added hook fires OnChange (sender: the list) and then
    // hands the handler to the new screen; its before-free hook fires
    // OnChange.
    TLedFactoryList();
    // Frees the screens first to last without calling the change handler.
    ~TLedFactoryList() override;

    // The screen at AIndex; an index outside 0..Count-1 raises
    // EArgumentOutOfRange.
    TLedFactory* GetItem(int AIndex) const { return Items(AIndex); }

    const TNotifyEvent& OnChange() const { return FOnChange; }
    // Stores the handler and gives it to every screen.
    void SetOnChange(const TNotifyEvent& AHandler);

    // The canvas on which screens opened from a project file make their
    // programs' views (not owned; may be null).
    QObject* ViewOwner() const { return FViewOwner; }
    void SetViewOwner(QObject* AValue) { FViewOwner = AValue; }

private:
    TNotifyEvent FOnChange;
    QObject* FViewOwner = nullptr;
};
