/*
 * Holds one process-wide creator behind a mutex. Create calls it and falls back to a headless view
 * when no creator is installed or the creator returns null.
 */
#include "model/regions/regionviewfactory.h"

#include "model/regions/headlessregionview.h"

#include <mutex>

namespace {

std::mutex& CreatorLock()
{
    static std::mutex Lock;
    return Lock;
}

TRegionViewFactory::TCreator& Creator()
{
    static TRegionViewFactory::TCreator Value;
    return Value;
}

} // namespace

void TRegionViewFactory::Install(TCreator ACreator)
{
    std::lock_guard Lock(CreatorLock());
    Creator() = std::move(ACreator);
}

bool TRegionViewFactory::IsInstalled()
{
    std::lock_guard Lock(CreatorLock());
    return bool(Creator());
}

std::unique_ptr<IRegionView> TRegionViewFactory::Create(QObject* AParent)
{
    // The creator is copied under the lock and called after the lock is released, so the mutex is
    // not held while a creator runs.
    TCreator Make;
    {
        std::lock_guard Lock(CreatorLock());
        Make = Creator();
    }
    std::unique_ptr<IRegionView> View;
    if (Make)
        View = Make(AParent);
    if (!View)
        View = std::make_unique<THeadlessRegionView>();
    return View;
}
