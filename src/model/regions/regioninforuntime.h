// The runtime block of TRegionInfo: what a region keeps only once it is
// shown, drawn or played (the preview player, the pages and the snapshot
// bitmap with their locks, the current page and the content size that the
// frame thread reads, the page count, the event handlers and the preview
// state). Shared by the region's own source files only.
#pragma once

#include "effects/transitions/animators/animatorimage.h"
#include "model/regions/regioninfo.h"

#include <QSize>
#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>

struct TRegionInfo::TRuntime
{
    explicit TRuntime(QSize AContentSize) { StoreContentSize(AContentSize); }
    void StoreContentSize(QSize ASize)
    {
        ContentSize.store((quint64(quint32(ASize.width())) << 32) | quint32(ASize.height()));
    }

    std::mutex PagesLock;
    TPageList Pages;
    std::mutex SnapshotLock;
    std::unique_ptr<TLedBitmap> SnapshotBitmap;
    std::atomic<qint32> CurrentPage{1};
    // The content size for the frame thread: width in the high, height in
    // the low 32 bits.
    std::atomic<quint64> ContentSize;
    std::unique_ptr<AnimatorImage> Animator;
    TEventHandlers EventHandlers;
    qint32 PageCount = 1;
    AnimateType LastPreviewTransition = AnimateType::Auto;
    bool Playing = false;

    // The view's content size as the frame thread sees it: at least 1 × 1.
    static QSize AtLeastOneDot(QSize ASize)
    {
        return QSize(std::max(ASize.width(), 1), std::max(ASize.height(), 1));
    }
};
