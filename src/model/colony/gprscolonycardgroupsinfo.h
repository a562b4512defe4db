// The colony's terminals, their index by id and their groups. The terminal
// list and index are guarded: a sending worker may look terminals up while
// the user-interface thread edits the list. A terminal pointer stays valid
// until its terminal is removed or the list is reloaded or freed.
#pragma once

#include "common/buffers/autofreelist.h"
#include "model/colony/colonycardinfo.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>
#include <memory>

class TColonyConfigFiles;

struct TColonyCardGroupInfo
{
    qint32 Id = 0;
    QString Name;
    bool operator==(const TColonyCardGroupInfo&) const = default;
};

class TGprsColonyCardGroupsInfo
{
public:
    TGprsColonyCardGroupsInfo() = default;
    TGprsColonyCardGroupsInfo(const TGprsColonyCardGroupsInfo&) = delete;
    TGprsColonyCardGroupsInfo& operator=(const TGprsColonyCardGroupsInfo&) = delete;

    // Replaces terminals and groups by those of the group file Files reads;
    // the first terminal of an id is the one the index finds.
    void Load(TColonyConfigFiles& Files);
    // The same with the program's configuration files.
    void Load();

    // Terminals --------------------------------------------------------------
    int CardCount() const;
    // Terminal Index in list order; throws EArgumentOutOfRange outside the list.
    TColonyCardInfo* Card(int Index) const;
    // The terminals in list order.
    QList<TColonyCardInfo*> CardList() const;
    // Takes Card over and appends it; indexes it under its Id unless that
    // key is taken already.
    TColonyCardInfo* AddCard(std::unique_ptr<TColonyCardInfo> Card);
    // After Card's Id changed from OldId: drops key OldId and indexes Card
    // under its Id unless that key is taken.
    void UpdateCardId(const QString& OldId, TColonyCardInfo* Card);
    // Removes and frees the indexed terminal of Id; nothing for an unknown id.
    void RemoveCard(const QString& Id);
    // The indexed terminal of Id, or null.
    TColonyCardInfo* FindCard(const QString& Id) const;
    // Removes and frees every terminal.
    void ClearCards();

    // Groups (user-interface thread only) -------------------------------------
    // The smallest id from 1 upwards that no group has.
    qint32 GetNewGroupId() const;
    // Appends {GetNewGroupId(), Name}.
    void AddGroup(const QString& Name);
    // Index of the first group with GroupId; -1 when there is none.
    int IndexOfGroup(qint32 GroupId) const;
    int GetGroupIndex(qint32 GroupId) const { return IndexOfGroup(GroupId); }
    // -1 for a negative Index, else the id of group Index; throws
    // EArgumentOutOfRange past the end.
    qint32 GetGroupId(int Index) const;
    // Moves every terminal of GroupId to group 0, then removes the first
    // group with that id.
    void RemoveGroup(qint32 GroupId);

    QList<TColonyCardGroupInfo> Groups;

private:
    mutable QMutex FLock;
    TAutoFreeList<TColonyCardInfo> FCards;
    QHash<QString, TColonyCardInfo*> FCardDictionary;
};
