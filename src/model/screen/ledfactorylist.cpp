#include "model/screen/ledfactorylist.h"

TLedFactoryList::TLedFactoryList()
{
    SetOnItemAdded([this](TLedFactory* AScreen) {
        FChangeTarget.Announce(TChangedProperty::Children);
        if (AScreen)
            AScreen->SetNotifier(FChangeTarget.Notifier());
    });
    SetOnBeforeFree([this](TLedFactory*) { FChangeTarget.Announce(TChangedProperty::Children); });
}

TLedFactoryList::~TLedFactoryList()
{
    // The base class frees the screens after this object's members are gone:
    // the hooks, which use them, must not run then.
    SetOnItemAdded(nullptr);
    SetOnBeforeFree(nullptr);
    Clear();
}

void TLedFactoryList::SetNotifier(TProjectNotifier* ANotifier)
{
    FChangeTarget = TChangeTarget(ANotifier, static_cast<const TLedFactoryList*>(this));
    for (TLedFactory* Screen : *this)
        Screen->SetNotifier(ANotifier);
}
