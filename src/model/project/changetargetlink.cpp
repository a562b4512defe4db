/*
 * Keeps either a borrowed or an owned TChangeTarget in one integer, with the lowest address bit
 * marking ownership.
 */
#include "model/project/changetargetlink.h"

static_assert(alignof(TChangeTarget) >= 2, "the owned bit needs an even target address");

TChangeTargetLink::~TChangeTargetLink()
{
    FreeOwned();
}

const TChangeTarget& TChangeTargetLink::Target() const
{
    // With no pointer held, a static empty target is returned, so callers always get a valid
    // reference.
    static const TChangeTarget None;
    const TChangeTarget* Current = Pointer();
    return Current ? *Current : None;
}

void TChangeTargetLink::Share(const TChangeTarget* ATarget)
{
    FreeOwned();
    FBits = reinterpret_cast<std::uintptr_t>(ATarget);
}

void TChangeTargetLink::Set(const TChangeTarget& ATarget)
{
    // An owned target is overwritten in place. Otherwise a shared pointer is replaced by a new
    // owned copy and is not freed.
    if (Owned()) {
        *Pointer() = ATarget;
        return;
    }
    FBits = reinterpret_cast<std::uintptr_t>(new TChangeTarget(ATarget)) | OwnedBit;
}

void TChangeTargetLink::FreeOwned()
{
    if (Owned())
        delete Pointer();
    FBits = 0;
}
