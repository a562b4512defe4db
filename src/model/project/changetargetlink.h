// Where a settings object announces its changes, in one pointer: either the
// target of the object that owns it (shared: a region's base info, display
// info and flash border all announce through the region's one target) or a
// target of its own (a free-standing settings object). With neither, nothing
// is announced.
//
// Threads: the user-interface thread only, as the model's setters.
#pragma once

#include "model/project/projectnotifier.h"

#include <cstdint>

class TChangeTargetLink
{
public:
    TChangeTargetLink() = default;
    ~TChangeTargetLink();
    TChangeTargetLink(const TChangeTargetLink&) = delete;
    TChangeTargetLink& operator=(const TChangeTargetLink&) = delete;

    // The target in force; an empty one (announcing nothing) when none.
    const TChangeTarget& Target() const;
    void Announce(TChangedProperties AProperties) const { Target().Announce(AProperties); }

    // Announces through ATarget, which is not copied: it must outlive this
    // link or be replaced first. Null: through no target. Frees an own one.
    void Share(const TChangeTarget* ATarget);
    // Announces through a copy of ATarget that the link owns.
    void Set(const TChangeTarget& ATarget);

private:
    // The target's address; the lowest bit is set when the link owns it
    // (a target is aligned to at least two bytes, so the bit is free).
    static constexpr std::uintptr_t OwnedBit = 1;
    bool Owned() const { return (FBits & OwnedBit) != 0; }
    TChangeTarget* Pointer() const { return reinterpret_cast<TChangeTarget*>(FBits & ~OwnedBit); }
    void FreeOwned();

    std::uintptr_t FBits = 0;
};
