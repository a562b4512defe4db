#include "model/screen/ledfactorylist.h"

TLedFactoryList::TLedFactoryList()
{
    OnItemAdded = [this](TLedFactory* AScreen) {
        FireNotify(FOnChange, this);
        if (AScreen)
            AScreen->SetOnChange(FOnChange);
    };
    OnBeforeFree = [this](TLedFactory*) { FireNotify(FOnChange, this); };
}

TLedFactoryList::~TLedFactoryList()
{
    // The base class frees the screens after this object's members are gone:
    // the hooks, which use them, must not run then.
    OnItemAdded = nullptr;
    OnBeforeFree = nullptr;
    Clear();
}

void TLedFactoryList::SetOnChange(const TNotifyEvent& AHandler)
{
    FOnChange = AHandler;
    for (TLedFactory* Screen : *this)
        Screen->SetOnChange(AHandler);
}
