#include "model/project/projectnotifier.h"

#include <algorithm>

TProjectNotifier::TSubscription TProjectNotifier::Subscribe(TListener AListener)
{
    const TSubscription Id = FNextId++;
    FListeners.push_back({Id, std::move(AListener)});
    return Id;
}

void TProjectNotifier::Unsubscribe(TSubscription ASubscription)
{
    std::erase_if(FListeners, [ASubscription](const TEntry& AEntry) { return AEntry.Id == ASubscription; });
}

void TProjectNotifier::Announce(const TChangeEvent& AEvent)
{
    // Listeners may subscribe or unsubscribe while they are called: walk the
    // ids of this moment and look each one up again before calling it.
    std::vector<TSubscription> Ids;
    Ids.reserve(FListeners.size());
    for (const TEntry& Entry : FListeners)
        Ids.push_back(Entry.Id);
    for (const TSubscription Id : Ids) {
        const auto Found =
            std::find_if(FListeners.begin(), FListeners.end(), [Id](const TEntry& AEntry) { return AEntry.Id == Id; });
        if (Found == FListeners.end())
            continue;
        const TListener Listener = Found->Listener; // the entry may go while it runs
        Listener(AEvent);
    }
}
