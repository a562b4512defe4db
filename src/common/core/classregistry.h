// The one registry through which families of classes (transitions, text and
// background effects, matrices, transport processors) are created by their
// registered class name. Each family has its own base type and registers its
// classes in one place at start-up.
#pragma once

#include "common/core/ledexception.h"

#include <QHash>
#include <QReadWriteLock>
#include <QStringList>
#include <functional>
#include <memory>

// Raised when no class is registered under a name: "Class %s not found".
class EClassNotFound : public ELedException
{
public:
    explicit EClassNotFound(const QString& Name)
        : ELedException(QStringLiteral("Class %1 not found").arg(Name)) {}
};

template <typename TBase>
class TClassRegistry
{
public:
    using TFactory = std::function<std::unique_ptr<TBase>()>;

    // The registry of the family whose base is TBase.
    static TClassRegistry& Instance()
    {
        static TClassRegistry Registry;
        return Registry;
    }

    // Registers (or replaces) the class Name.
    void Register(const QString& Name, TFactory Factory)
    {
        QWriteLocker Lock(&FLock);
        if (!FFactories.contains(Name))
            FOrder.append(Name);
        FFactories.insert(Name, std::move(Factory));
    }
    template <typename TClass>
    void Register(const QString& Name)
    {
        Register(Name, [] { return std::unique_ptr<TBase>(new TClass()); });
    }
    void Unregister(const QString& Name)
    {
        QWriteLocker Lock(&FLock);
        FFactories.remove(Name);
        FOrder.removeAll(Name);
    }
    bool IsRegistered(const QString& Name) const
    {
        QReadLocker Lock(&FLock);
        return FFactories.contains(Name);
    }
    // Names in the order they were registered.
    QStringList Names() const
    {
        QReadLocker Lock(&FLock);
        return FOrder;
    }
    // A new instance of the class Name; raises EClassNotFound when none is registered.
    std::unique_ptr<TBase> Create(const QString& Name) const
    {
        TFactory Factory;
        {
            QReadLocker Lock(&FLock);
            const auto It = FFactories.constFind(Name);
            if (It == FFactories.constEnd())
                throw EClassNotFound(Name);
            Factory = *It;
        }
        return Factory();
    }

private:
    TClassRegistry() = default;

    mutable QReadWriteLock FLock;
    QHash<QString, TFactory> FFactories;
    QStringList FOrder;
};
