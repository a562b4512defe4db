/*
 * Keeps the notifier's listeners and hands events to them by subscription id rather than by
 * position, so changes to the list during an announcement cannot skip or repeat a listener. It
 * also packs a change target's object into one word, the address ORed with the variant index, and
 * Object() unpacks it by masking the two low bits.
 */
#include "model/project/projectnotifier.h"
#include "model/program/programinfo.h"
#include "model/regions/regioninfo.h"
#include "model/screen/ledfactory.h"
#include "model/screen/ledfactorylist.h"

#include <algorithm>
#include <type_traits>

TProjectNotifier::TSubscription TProjectNotifier::Subscribe(TListener AListener)
{
    // Ids only grow and are never reused, so a stale id cannot remove a later subscription.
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
        // Calling through a copy keeps the callable alive when the listener unsubscribes itself,
        // since the erase would otherwise destroy the std::function while it is running.
        const TListener Listener = Found->Listener; // the entry may go while it runs
        Listener(AEvent);
    }
}

// The kind of a changed object fits in the bits its alignment leaves free.
static_assert(std::variant_size_v<TChangedObject> == 4);
// Object() decodes kinds by these indexes: reordering the variant requires the same change in its
// switch.
static_assert(std::is_same_v<std::variant_alternative_t<0, TChangedObject>, const TLedFactoryList*> &&
              std::is_same_v<std::variant_alternative_t<1, TChangedObject>, const TLedFactory*> &&
              std::is_same_v<std::variant_alternative_t<2, TChangedObject>, const TProgramInfo*> &&
              std::is_same_v<std::variant_alternative_t<3, TChangedObject>, const TRegionInfo*>);
// With alignment of at least four, the two low address bits are zero, so ORing in an index from 0
// to 3 loses no address bits.
static_assert(alignof(TLedFactoryList) >= 4 && alignof(TLedFactory) >= 4 && alignof(TProgramInfo) >= 4 &&
              alignof(TRegionInfo) >= 4);

std::uintptr_t TChangeTarget::Pack(const TChangedObject& AObject)
{
    const std::uintptr_t Address =
        std::visit([](const auto* AObjectOfKind) { return reinterpret_cast<std::uintptr_t>(AObjectOfKind); }, AObject);
    // Worked example: a TProgramInfo at 0x1000 packs to 0x1002; Object() masks it back to 0x1000
    // with kind 2.
    return Address | std::uintptr_t(AObject.index());
}

TChangedObject TChangeTarget::Object() const
{
    const std::uintptr_t Address = FObject & ~KindBits;
    switch (FObject & KindBits) {
    case 1:
        return reinterpret_cast<const TLedFactory*>(Address);
    case 2:
        return reinterpret_cast<const TProgramInfo*>(Address);
    case 3:
        return reinterpret_cast<const TRegionInfo*>(Address);
    default:
        // Kind 0 is the screen list; a default target's word of 0 therefore yields a null
        // screen-list pointer.
        return reinterpret_cast<const TLedFactoryList*>(Address);
    }
}
