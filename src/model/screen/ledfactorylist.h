// The project's screens in display order: an owning list (TAutoFreeList) that
// frees a screen when it leaves the list or with the list. It announces
// additions and removals (Children of the list) through the project's
// notifier and hands that notifier to every screen added to it. The main
// window holds one for the life of the program.
//
// Runs on the user-interface thread.
#pragma once

#include "common/buffers/autofreelist.h"
#include "model/screen/ledfactory.h"
#include "model/project/projectnotifier.h"

class QObject;

class TLedFactoryList : public TAutoFreeList<TLedFactory>
{
public:
    // An empty list. Its added hook announces Children of the list and then
    // hands the notifier to the new screen; its before-free hook announces
    // Children.
    TLedFactoryList();
    // Frees the screens first to last without announcing anything.
    ~TLedFactoryList() override;

    // The screen at AIndex; an index outside 0..Count-1 raises
    // EArgumentOutOfRange.
    TLedFactory* GetItem(int AIndex) const { return Items(AIndex); }

    // Where the list announces (naming itself).
    const TChangeTarget& ChangeTarget() const { return FChangeTarget; }
    // The project's notifier (not owned; null: nothing is announced).
    TProjectNotifier* Notifier() const { return FChangeTarget.Notifier(); }
    // Stores the notifier and gives it to every screen.
    void SetNotifier(TProjectNotifier* ANotifier);

    // The canvas on which screens opened from a project file make their
    // programs' views (not owned; may be null).
    QObject* ViewOwner() const { return FViewOwner; }
    void SetViewOwner(QObject* AValue) { FViewOwner = AValue; }

private:
    TChangeTarget FChangeTarget;
    QObject* FViewOwner = nullptr;
};
