/*
 * Records frames and keeps a lazily made content bitmap on top of TRegionViewState, which holds
 * the geometry, flags and callbacks. SendContentFrame stores frames under FFramesLock in a deque
 * capped at KeptFrameCount. The counters and all readers of the record take the same lock.
 * ContentBitmap makes the bitmap at ContentSize only when it is asked for, and UpdateImageSize
 * drops it once its size no longer matches. DragTo and Click play the user's actions through the
 * base class's fire methods.
 */
#include "model/regions/headlessregionview.h"

#include <algorithm>

void THeadlessRegionView::SendContentFrame(const TLedBitmap& AFrame, int APartIndex)
{
    std::lock_guard Lock(FFramesLock);
    // A frame sent while not playing only raises the ignored count and is not stored.
    if (!IsPlaying()) {
        ++FIgnoredFrameCount;
        return;
    }
    ++FFrameCount;
    FFrames.push_back(TReceivedFrame{AFrame, APartIndex, TClock::now()});
    // Oldest frames go first. After 513 frames played, the deque holds frames 2..513 while
    // FFrameCount reads 513.
    while (int(FFrames.size()) > KeptFrameCount)
        FFrames.pop_front();
}

TLedBitmap& THeadlessRegionView::ContentBitmap()
{
    const QSize Size = ContentSize();
    // When the bitmap is missing or of another size, a blank one of the current size replaces the
    // member. Contents drawn before a resize are therefore lost.
    if (FContentBitmap.IsNull() || QSize(FContentBitmap.GetWidth(), FContentBitmap.GetHeight()) != Size)
        FContentBitmap = TLedBitmap(Size.width(), Size.height());
    return FContentBitmap;
}

void THeadlessRegionView::UpdateImageSize()
{
    TRegionViewState::UpdateImageSize();
    // A bitmap of the old size goes; the new one is made when drawn into.
    const QSize Size = ContentSize();
    if (!FContentBitmap.IsNull() && QSize(FContentBitmap.GetWidth(), FContentBitmap.GetHeight()) != Size)
        FContentBitmap = TLedBitmap();
}

void THeadlessRegionView::DragTo(int ALeft, int ATop)
{
    MoveTo(ALeft, ATop);
    FireMoved();
}

void THeadlessRegionView::Click(bool ASelect)
{
    FireSelect(ASelect);
    FireNode(ASelect);
}

std::unique_ptr<TLedBitmap> THeadlessRegionView::TakeSnapshot() const
{
    return SnapshotCallback() ? SnapshotCallback()() : nullptr;
}

int THeadlessRegionView::FrameCount() const
{
    std::lock_guard Lock(FFramesLock);
    return FFrameCount;
}

int THeadlessRegionView::IgnoredFrameCount() const
{
    std::lock_guard Lock(FFramesLock);
    return FIgnoredFrameCount;
}

std::vector<THeadlessRegionView::TReceivedFrame> THeadlessRegionView::Frames() const
{
    std::lock_guard Lock(FFramesLock);
    // Returns a copy, so the caller reads it after the lock is released while new frames keep
    // arriving.
    return std::vector<TReceivedFrame>(FFrames.begin(), FFrames.end());
}

TLedBitmap THeadlessRegionView::LastFrame() const
{
    std::lock_guard Lock(FFramesLock);
    return FFrames.empty() ? TLedBitmap() : FFrames.back().Frame;
}

void THeadlessRegionView::ClearFrames()
{
    std::lock_guard Lock(FFramesLock);
    FFrames.clear();
    // The counters restart together with the record.
    FFrameCount = 0;
    FIgnoredFrameCount = 0;
}
