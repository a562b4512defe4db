// The project's one change notifier: the model announces each change of a
// screen, program or region (TChangeEvent) here, and any number of
// listeners (the project tree, the canvas, the title, the screen
// information, option frames) receive it in the order they subscribed.
//
// Threads: the user-interface thread only, as the model's setters.
#pragma once

#include "model/project/changeevent.h"

#include <cstdint>
#include <functional>
#include <vector>

class TProjectNotifier
{
public:
    using TListener = std::function<void(const TChangeEvent& AEvent)>;
    // Identifies one subscription; 0 is never handed out.
    using TSubscription = int;

    TProjectNotifier() = default;
    TProjectNotifier(const TProjectNotifier&) = delete;
    TProjectNotifier& operator=(const TProjectNotifier&) = delete;

    // Adds AListener after those already subscribed.
    TSubscription Subscribe(TListener AListener);
    // Removes a subscription; an unknown one is ignored. A listener may
    // unsubscribe itself or another while an event is being announced.
    void Unsubscribe(TSubscription ASubscription);
    // Hands AEvent to every listener subscribed when the announcement starts
    // and still subscribed when its turn comes.
    void Announce(const TChangeEvent& AEvent);
    int ListenerCount() const { return int(FListeners.size()); }

private:
    struct TEntry
    {
        TSubscription Id;
        TListener Listener;
    };
    std::vector<TEntry> FListeners;
    TSubscription FNextId = 1;
};

// Where a model object announces its changes: the notifier (null while the
// object belongs to no project) and the object the events name. The object
// is kept as one word, its address with its kind in the two lowest bits
// (every kind is aligned to at least four bytes), and made into a
// TChangedObject when a change is announced.
class TChangeTarget
{
public:
    TChangeTarget() = default;
    TChangeTarget(TProjectNotifier* ANotifier, TChangedObject AObject)
        : FNotifier(ANotifier), FObject(Pack(AObject))
    {
    }

    TProjectNotifier* Notifier() const { return FNotifier; }
    // The object the events name.
    TChangedObject Object() const;
    // Announces AProperties of the target's object; nothing without a notifier.
    void Announce(TChangedProperties AProperties) const
    {
        if (FNotifier)
            FNotifier->Announce({Object(), AProperties});
    }

private:
    static constexpr std::uintptr_t KindBits = 3;
    static std::uintptr_t Pack(const TChangedObject& AObject);

    TProjectNotifier* FNotifier = nullptr;
    // The object's address | its index in TChangedObject; 0 names no screen list.
    std::uintptr_t FObject = 0;
};
