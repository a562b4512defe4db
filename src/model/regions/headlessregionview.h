// A region view without a window: it keeps the geometry, size constraints,
// limit, zoom, selection, border state and content bitmap as a canvas control
// would, and records the preview frames it is sent. The model uses it when the
// user interface has installed no view factory (tools, tests, a program run
// without a window). The user's actions on a control (dragging, resizing,
// clicking) are available as operations so that tests can play them.
//
// Used on the user-interface thread like every view; the frame record is
// additionally guarded, so it may be read from any thread.
#pragma once

#include "model/regions/regionviewstate.h"

#include <chrono>
#include <deque>
#include <mutex>
#include <vector>

class THeadlessRegionView : public TRegionViewState
{
public:
    using TClock = std::chrono::steady_clock;

    // One preview frame as received.
    struct TReceivedFrame
    {
        TLedBitmap Frame;
        int PartIndex = -1;
        TClock::time_point Time;
    };

    // How many of the latest frames are kept (older ones are dropped; the
    // counts go on).
    static constexpr int KeptFrameCount = 512;

    // With the defaults of TRegionViewState.
    THeadlessRegionView() = default;

    // IRegionView (the rest is TRegionViewState's)
    void SendContentFrame(const TLedBitmap& AFrame, int APartIndex) override;
    TLedBitmap& ContentBitmap() override;
    void ContentChanged() override { ++FContentChangeCount; }
    void UpdateImageSize() override;

    // What a canvas control would show ------------------------------------------
    // Whether the running border would animate now: playing, border visible
    // and mode above 0.
    bool IsBorderAnimating() const { return IsPlaying() && IsBorderVisible() && BorderMode() > 0; }
    // How often the region reported a finished repaint.
    int ContentChangeCount() const { return FContentChangeCount; }

    // The user's actions ---------------------------------------------------------
    // A drag that ends at (ALeft, ATop) pixels: moves, then fires OnMoved.
    void DragTo(int ALeft, int ATop);
    // A resize with the mouse (constrained, OnResize when the size changed).
    void ResizeTo(int AWidth, int AHeight) { SetBounds(Left(), Top(), AWidth, AHeight); }
    // A click that selects (or deselects) the view: fires OnSelect, then
    // asks for the tree node (OnNode) with the same value.
    void Click(bool ASelect);
    // The region's snapshot through the callback; null when none is set or
    // the region gives none.
    std::unique_ptr<TLedBitmap> TakeSnapshot() const;

    // Frames received ---------------------------------------------------------------
    // Frames shown (received while playing).
    int FrameCount() const;
    // Frames that arrived while not playing (and were not shown).
    int IgnoredFrameCount() const;
    // The latest frames shown, oldest first (at most KeptFrameCount).
    std::vector<TReceivedFrame> Frames() const;
    // The last frame shown; an empty bitmap before the first.
    TLedBitmap LastFrame() const;
    void ClearFrames();

private:
    TLedBitmap FContentBitmap;
    int FContentChangeCount = 0;

    mutable std::mutex FFramesLock;
    std::deque<TReceivedFrame> FFrames;
    int FFrameCount = 0;
    int FIgnoredFrameCount = 0;
};
