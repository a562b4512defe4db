/*
 * Keeps the colony's terminals in an owning list plus a hash index from id to terminal, and the
 * groups in a plain public list. Every terminal method locks FLock, so the list and the index
 * change together. The group methods take no lock, except the pass in RemoveGroup that touches
 * terminals. The index holds the first terminal of each id: AddCard and UpdateCardId never
 * overwrite a key, so a later terminal whose id is already taken can be reached only through the
 * list.
 */
#include "model/colony/gprscolonycardgroupsinfo.h"

#include "common/core/ledexception.h"
#include "model/colony/colonyconfigfiles.h"

void TGprsColonyCardGroupsInfo::Load(TColonyConfigFiles& Files)
{
    Files.LoadColonyCardGroups(*this);
}

void TGprsColonyCardGroupsInfo::Load()
{
    Load(*GColonyConfigFiles());
}

int TGprsColonyCardGroupsInfo::CardCount() const
{
    QMutexLocker Locker(&FLock);
    return FCards.Count();
}

TColonyCardInfo* TGprsColonyCardGroupsInfo::Card(int Index) const
{
    QMutexLocker Locker(&FLock);
    return FCards.Items(Index);
}

QList<TColonyCardInfo*> TGprsColonyCardGroupsInfo::CardList() const
{
    QMutexLocker Locker(&FLock);
    return FCards.ToArray();
}

TColonyCardInfo* TGprsColonyCardGroupsInfo::AddCard(std::unique_ptr<TColonyCardInfo> Card)
{
    QMutexLocker Locker(&FLock);
    // From here FCards owns the terminal and frees it when it is removed or cleared.
    TColonyCardInfo* Added = Card.release();
    FCards.Add(Added);
    if (!FCardDictionary.contains(Added->Id))
        FCardDictionary.insert(Added->Id, Added);
    return Added;
}

void TGprsColonyCardGroupsInfo::UpdateCardId(const QString& OldId, TColonyCardInfo* Card)
{
    QMutexLocker Locker(&FLock);
    // OldId is dropped whichever terminal it indexed.
    FCardDictionary.remove(OldId);
    if (Card && !FCardDictionary.contains(Card->Id))
        FCardDictionary.insert(Card->Id, Card);
}

void TGprsColonyCardGroupsInfo::RemoveCard(const QString& Id)
{
    QMutexLocker Locker(&FLock);
    TColonyCardInfo* Found = FCardDictionary.take(Id);
    // For an unknown id, take gives null, so the list is left alone.
    if (Found)
        FCards.Remove(Found);
}

TColonyCardInfo* TGprsColonyCardGroupsInfo::FindCard(const QString& Id) const
{
    QMutexLocker Locker(&FLock);
    return FCardDictionary.value(Id, nullptr);
}

void TGprsColonyCardGroupsInfo::ClearCards()
{
    QMutexLocker Locker(&FLock);
    FCardDictionary.clear();
    FCards.Clear();
}

qint32 TGprsColonyCardGroupsInfo::GetNewGroupId() const
{
    // Example: groups with ids 1, 2 and 4 give 3.
    qint32 Id = 1;
    while (IndexOfGroup(Id) >= 0)
        ++Id;
    return Id;
}

void TGprsColonyCardGroupsInfo::AddGroup(const QString& Name)
{
    Groups.append({GetNewGroupId(), Name});
}

int TGprsColonyCardGroupsInfo::IndexOfGroup(qint32 GroupId) const
{
    for (int I = 0; I < Groups.size(); ++I)
        if (Groups.at(I).Id == GroupId)
            return I;
    return -1;
}

qint32 TGprsColonyCardGroupsInfo::GetGroupId(int Index) const
{
    // A negative index gives -1 instead of throwing.
    if (Index < 0)
        return -1;
    if (Index >= Groups.size())
        throw EArgumentOutOfRange();
    return Groups.at(Index).Id;
}

void TGprsColonyCardGroupsInfo::RemoveGroup(qint32 GroupId)
{
    {
        QMutexLocker Locker(&FLock);
        for (TColonyCardInfo* Card : FCards)
            if (Card->GroupId == GroupId)
                Card->GroupId = 0;
    }
    const int Index = IndexOfGroup(GroupId);
    if (Index >= 0)
        Groups.removeAt(Index);
}
