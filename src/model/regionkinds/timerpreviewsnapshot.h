// What the preview of a time region (clock, dial) draws, fixed on the
// user-interface thread when the preview starts or the region changes: the
// background as it was then, a content drawing that holds copies of the
// region's values, and the region's clock and offset. It is never changed
// once made; a change of the region makes a new one. The preview's frame
// thread draws from it alone and never reads the region.
#pragma once

#include "common/graphics/ledbitmap.h"

#include <QDateTime>
#include <functional>
#include <memory>

class TTimerPreviewSnapshot
{
public:
    // Draws the content at AAdjustedNow over ABitmap (which holds the
    // background). Must use only what it holds itself.
    using TDrawContent = std::function<void(TLedBitmap& ABitmap, const QDateTime& AAdjustedNow)>;
    // The current local date and time; null: the system's.
    using TClockFunction = std::function<QDateTime()>;

    TTimerPreviewSnapshot(TLedBitmap ABackground, TClockFunction AClock, qint64 AOffsetSeconds, TDrawContent ADraw)
        : FBackground(std::move(ABackground)), FClock(std::move(AClock)), FOffsetSeconds(AOffsetSeconds),
          FDraw(std::move(ADraw))
    {
    }

    // A new frame (the caller owns it): a deep copy of the background with
    // the content drawn at the clock's time moved by the offset (seconds).
    std::unique_ptr<TLedBitmap> DrawFrame() const
    {
        auto Frame = std::make_unique<TLedBitmap>(FBackground.Image().copy());
        const QDateTime Now = FClock ? FClock() : QDateTime::currentDateTime();
        if (FDraw && !Frame->IsNull())
            FDraw(*Frame, Now.addSecs(FOffsetSeconds));
        return Frame;
    }
    const TLedBitmap& Background() const { return FBackground; }

private:
    const TLedBitmap FBackground;
    const TClockFunction FClock;
    const qint64 FOffsetSeconds;
    const TDrawContent FDraw;
};
