#include "ui/app/instancelock.h"

#include <QThreadPool>

#include <memory>

TInstanceLock::TInstanceLock(const QString& AFileName) : FLock(AFileName)
{
    auto Take = std::make_shared<std::packaged_task<bool()>>([this] { return FLock.tryLock(0); });
    FTaken = Take->get_future();
    QThreadPool::globalInstance()->start([Take] { (*Take)(); });
}

TInstanceLock::~TInstanceLock()
{
    // The lock is given up by its own destructor, after the worker is done.
    if (FTaken.valid())
        FTaken.wait();
}

bool TInstanceLock::Held()
{
    return FTaken.valid() ? FTaken.get() : FLock.isLocked();
}
