/*
 * Keeps one border-pattern loader behind a mutex; LoadBorderBitmap copies it under the lock and
 * calls the copy unlocked, giving a null image for no loader, a throwing loader or an image
 * without dots.
 */
#include "common/graphics/flashborderpatterns.h"

#include <mutex>

namespace {

std::mutex& LoaderLock()
{
    static std::mutex Lock;
    return Lock;
}

TBorderPatternLoader& Loader()
{
    static TBorderPatternLoader Instance;
    return Instance;
}

} // namespace

void SetBorderPatternLoader(TBorderPatternLoader ALoader)
{
    std::lock_guard<std::mutex> Guard(LoaderLock());
    Loader() = std::move(ALoader);
}

QImage LoadBorderBitmap(int AFamily, int AIndex)
{
    TBorderPatternLoader Current;
    {
        std::lock_guard<std::mutex> Guard(LoaderLock());
        // Copied so the loader runs unlocked: a slow loader never blocks SetBorderPatternLoader,
        // and a loader installed meanwhile is used from the next call.
        Current = Loader();
    }
    if (!Current)
        return QImage();
    try {
        QImage Pattern = Current(AFamily, AIndex);
        // A pattern without dots is no pattern.
        if (Pattern.width() <= 0 || Pattern.height() <= 0)
            return QImage();
        return Pattern;
    } catch (...) {
        return QImage();
    }
}
