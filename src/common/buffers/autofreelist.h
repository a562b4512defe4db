// The owning list behind every collection of objects: an item that leaves the
// list by delete, clear or overwrite is freed; one that is extracted is not.
#pragma once

#include "common/core/ledexception.h"

#include <QList>
#include <functional>
#include <memory>

enum class TListNotification { Added, Removed, Extracted };

template <typename T>
class TAutoFreeList
{
public:
    using THandler = std::function<void(T*)>;
    using TNotifyHandler = std::function<void(T*, TListNotification)>;

    // Called after an item has been added or inserted; none by default.
    const THandler& OnItemAdded() const { return FHandlers ? FHandlers->OnItemAdded : NoHandler(); }
    void SetOnItemAdded(THandler AHandler) { SetHandler(&THandlers::OnItemAdded, std::move(AHandler)); }
    // Called with an item that has left the list, just before it is freed.
    const THandler& OnBeforeFree() const { return FHandlers ? FHandlers->OnBeforeFree : NoHandler(); }
    void SetOnBeforeFree(THandler AHandler) { SetHandler(&THandlers::OnBeforeFree, std::move(AHandler)); }
    // The list's own notification, after the handlers above.
    const TNotifyHandler& OnNotify() const
    {
        static const TNotifyHandler None;
        return FHandlers ? FHandlers->OnNotify : None;
    }
    void SetOnNotify(TNotifyHandler AHandler) { SetHandler(&THandlers::OnNotify, std::move(AHandler)); }

    TAutoFreeList() = default;
    TAutoFreeList(const TAutoFreeList&) = delete;
    TAutoFreeList& operator=(const TAutoFreeList&) = delete;
    virtual ~TAutoFreeList()
    {
        // Items are freed first to last, each through the notification.
        while (!FItems.isEmpty())
            Delete(0);
    }

    int Count() const { return int(FItems.size()); }
    bool IsEmpty() const { return FItems.isEmpty(); }

    T* Items(int Index) const
    {
        CheckIndex(Index);
        return FItems[Index];
    }
    T* operator[](int Index) const { return Items(Index); }
    T* First() const { return Items(0); }
    T* Last() const { return Items(Count() - 1); }

    // Replaces an item; the old one is freed.
    void SetItem(int Index, T* Item)
    {
        CheckIndex(Index);
        T* Old = FItems[Index];
        FItems[Index] = Item;
        Notify(Old, TListNotification::Removed);
        Notify(Item, TListNotification::Added);
    }

    // Takes ownership of Item; returns its index.
    int Add(T* Item)
    {
        FItems.append(Item);
        Notify(Item, TListNotification::Added);
        return Count() - 1;
    }
    void Insert(int Index, T* Item)
    {
        if (Index < 0 || Index > Count())
            throw EArgumentOutOfRange();
        FItems.insert(Index, Item);
        Notify(Item, TListNotification::Added);
    }
    // Removes and frees the item at Index.
    void Delete(int Index)
    {
        CheckIndex(Index);
        T* Item = FItems.takeAt(Index);
        Notify(Item, TListNotification::Removed);
    }
    // Removes and frees Item when it is in the list; returns its former index or -1.
    int Remove(T* Item)
    {
        const int Index = IndexOf(Item);
        if (Index >= 0)
            Delete(Index);
        return Index;
    }
    // Removes Item without freeing it; the caller owns it afterwards.
    T* Extract(T* Item)
    {
        const int Index = IndexOf(Item);
        if (Index < 0)
            return nullptr;
        FItems.removeAt(Index);
        Notify(Item, TListNotification::Extracted);
        return Item;
    }
    T* ExtractAt(int Index)
    {
        CheckIndex(Index);
        T* Item = FItems.takeAt(Index);
        Notify(Item, TListNotification::Extracted);
        return Item;
    }
    // Removes and frees every item, in index order.
    void Clear()
    {
        QList<T*> Old;
        Old.swap(FItems);
        for (T* Item : Old)
            Notify(Item, TListNotification::Removed);
    }
    int IndexOf(const T* Item) const { return int(FItems.indexOf(const_cast<T*>(Item))); }
    bool Contains(const T* Item) const { return IndexOf(Item) >= 0; }
    void Exchange(int A, int B)
    {
        CheckIndex(A);
        CheckIndex(B);
        FItems.swapItemsAt(A, B);
    }
    void Move(int From, int To)
    {
        CheckIndex(From);
        CheckIndex(To);
        FItems.move(From, To);
    }
    void Reverse() { std::reverse(FItems.begin(), FItems.end()); }
    // Makes room for ACount items in all, so that adding up to that many
    // grows the list no further (a loaded list then holds no spare room).
    void Reserve(qsizetype ACount) { FItems.reserve(ACount); }
    QList<T*> ToArray() const { return FItems; }

    auto begin() const { return FItems.cbegin(); }
    auto end() const { return FItems.cend(); }

protected:
    virtual void Notify(T* Item, TListNotification Action)
    {
        switch (Action) {
        case TListNotification::Removed:
            if (Item) {
                try {
                    if (FHandlers && FHandlers->OnBeforeFree)
                        FHandlers->OnBeforeFree(Item);
                    delete Item;
                } catch (...) {
                    // A failing handler leaves the item removed but not freed.
                }
            }
            break;
        case TListNotification::Added:
            try {
                if (FHandlers && FHandlers->OnItemAdded)
                    FHandlers->OnItemAdded(Item);
            } catch (...) {
            }
            break;
        case TListNotification::Extracted:
            break;
        }
        if (FHandlers && FHandlers->OnNotify)
            FHandlers->OnNotify(Item, Action);
    }

private:
    // The handlers, made when the first is set: lists are everywhere and
    // most have none.
    struct THandlers
    {
        THandler OnItemAdded;
        THandler OnBeforeFree;
        TNotifyHandler OnNotify;
    };
    template <typename THandlerType>
    void SetHandler(THandlerType THandlers::*AField, THandlerType AHandler)
    {
        if (!FHandlers) {
            if (!AHandler)
                return;
            FHandlers = std::make_unique<THandlers>();
        }
        (*FHandlers).*AField = std::move(AHandler);
    }
    static const THandler& NoHandler()
    {
        static const THandler None;
        return None;
    }
    void CheckIndex(int Index) const
    {
        if (Index < 0 || Index >= Count())
            throw EArgumentOutOfRange();
    }

    QList<T*> FItems;
    std::unique_ptr<THandlers> FHandlers;
};
