/*
 * Holds the project's screens and relays their changes: the added hook announces Children and
 * hands the list's notifier to each new screen, and the before-free hook announces Children.
 * SetNotifier also passes the notifier to screens already listed. Renames and clones keep names
 * unique, and a clone is named before it joins the list. The destructor detaches the hooks and the
 * target before it frees the screens.
 */
#include "model/screen/ledfactorylist.h"

#include "model/program/programlist.h"
#include "model/screen/monitorinfo.h"

TLedFactoryList::TLedFactoryList()
{
    SetOnItemAdded([this](TLedFactory* AScreen) {
        FChangeTarget.Announce(TChangedProperty::Children);
        // A null entry is still announced but gets no notifier.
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
    // Reset before Clear, so that the list holds no notifier while its screens are freed.
    FChangeTarget = TChangeTarget();
    Clear();
}

void TLedFactoryList::AnnounceHeldRemoved(const TLedFactory& AScreen) const
{
    AScreen.Programs()->AnnounceMembersRemoved();
}

void TLedFactoryList::SetNotifier(TProjectNotifier* ANotifier)
{
    FChangeTarget = TChangeTarget(ANotifier, static_cast<const TLedFactoryList*>(this));
    // Screens added later get the notifier from the added hook instead.
    for (TLedFactory* Screen : *this)
        Screen->SetNotifier(ANotifier);
}

bool TLedFactoryList::IsNameTaken(const QString& AName, const TLedFactory* AExcept) const
{
    for (const TLedFactory* Screen : *this)
        if (Screen != AExcept && Screen->MonitorInfo()->Name() == AName)
            return true;
    return false;
}

bool TLedFactoryList::RenameScreen(TLedFactory* AScreen, const QString& AName)
{
    // AExcept skips the screen itself, so renaming "A" to "A" succeeds and announces Name again.
    if (!AScreen || AName.isEmpty() || IsNameTaken(AName, AScreen))
        return false;
    AScreen->MonitorInfo()->SetName(AName);
    return true;
}

TLedFactory* TLedFactoryList::CloneScreen(TProjectDatabase& ADb, TLedFactory& ASource)
{
    std::unique_ptr<TLedFactory> Copy = ASource.Clone(ADb, true);
    if (!Copy)
        return nullptr;
    // Named before it joins the list: the addition is the one announcement.
    Copy->MonitorInfo()->SetName(CopyName(ASource.MonitorInfo()->Name()));
    // Ownership moves to the list by Add.
    TLedFactory* Screen = Copy.release();
    Add(Screen);
    return Screen;
}

QString TLedFactoryList::MemberName(const TLedFactory& AScreen) const
{
    return AScreen.MonitorInfo()->Name();
}
