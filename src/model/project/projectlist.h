// The owning list of one level of the project (the screens, a screen's
// programs, a program's regions) with the structural edits that announce
// themselves: moving or deleting members is announced once as Children of
// the list's owner, so that views follow without being told. Every member
// the list frees, whatever the path, is first announced as Removed, and so
// is everything it holds, so that no view keeps an object that is gone. New
// and copied members get names no other member of the list has.
//
// Runs on the user-interface thread.
#pragma once

#include "common/buffers/autofreelist.h"
#include "model/project/projectnames.h"
#include "model/project/projectnotifier.h"

#include <QStringList>

template <typename T>
class TProjectList : public TAutoFreeList<T>
{
public:
    // Where the list announces (its owner's target).
    const TChangeTarget& ChangeTarget() const { return FChangeTarget; }

    // Moves the member at AFrom to ATo (the ones between shift by one place)
    // and announces Children. False, with nothing moved or announced, when
    // the indexes are equal or one is outside 0..Count-1.
    bool MoveMember(int AFrom, int ATo)
    {
        const int Count = this->Count();
        if (AFrom == ATo || AFrom < 0 || ATo < 0 || AFrom >= Count || ATo >= Count)
            return false;
        this->Move(AFrom, ATo);
        FChangeTarget.Announce(TChangedProperty::Children);
        return true;
    }
    // Removes and frees AMember: once it is out of the list it is announced
    // as Removed (see Notify), then the list's before-free hook announces
    // Children once, both while the member still exists. False when AMember
    // is not in the list.
    bool DeleteMember(T* AMember) { return AMember && this->Remove(AMember) >= 0; }
    // Announces every member as Removed, then removes and frees them first
    // to last and announces Children once; nothing when the list is empty.
    void DeleteAll()
    {
        if (this->IsEmpty())
            return;
        AnnounceMembersRemoved();
        // The before-free hooks announce through the target: not per member.
        const TChangeTarget Target = FChangeTarget;
        FChangeTarget = TChangeTarget();
        this->Clear();
        FChangeTarget = Target;
        FChangeTarget.Announce(TChangedProperty::Children);
    }
    // Announces Removed for every member in list order, each after what it
    // holds (AnnounceRemoved); nothing without a notifier.
    void AnnounceMembersRemoved() const
    {
        for (const T* Member : *this)
            AnnounceRemoved(*Member);
    }

    // The members' names in list order.
    QStringList Names() const
    {
        QStringList Result;
        for (const T* Member : *this)
            Result.append(MemberName(*Member));
        return Result;
    }
    // TProjectNames::UniqueName among the members' names.
    QString UniqueName(const QString& AFormat, int AFirstNumber) const
    {
        return TProjectNames::UniqueName(AFormat, AFirstNumber, Names());
    }
    // TProjectNames::CopyName among the members' names.
    QString CopyName(const QString& AName) const { return TProjectNames::CopyName(AName, Names()); }

protected:
    // The name a member shows in the project tree.
    virtual QString MemberName(const T& AMember) const = 0;
    // Announces Removed for what AMember holds (a screen's programs, a
    // program's regions, with what they hold); nothing by default.
    virtual void AnnounceHeldRemoved(const T& AMember) const { Q_UNUSED(AMember); }

    // A member about to be freed (deleted, cleared or overwritten; not one
    // extracted, which its taker keeps) is announced as Removed first,
    // whatever hooks the list has. A list being destroyed clears its target
    // first: destroying a project does not change it.
    void Notify(T* AItem, TListNotification AAction) override
    {
        if (AAction == TListNotification::Removed && AItem)
            AnnounceRemoved(*AItem);
        TAutoFreeList<T>::Notify(AItem, AAction);
    }

    TChangeTarget FChangeTarget;

private:
    // Removed for what AMember holds, then for AMember.
    void AnnounceRemoved(const T& AMember) const
    {
        TProjectNotifier* Notifier = FChangeTarget.Notifier();
        if (!Notifier)
            return;
        AnnounceHeldRemoved(AMember);
        Notifier->Announce({&AMember, TChangedProperty::Removed});
    }
};
