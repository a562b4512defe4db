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

#include "model/regions/iregionview.h"

#include <QImage>
#include <QRect>
#include <QSize>
#include <chrono>
#include <deque>
#include <mutex>
#include <vector>

class THeadlessRegionView : public IRegionView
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

    // At (0, 0), size 8 × 8 pixels, minimum 8 × 8, no maximum, zoom 1, no
    // limit, visible, not selected, no border, border speed 5, mode 1.
    THeadlessRegionView();

    // IRegionView
    int Left() const override { return FLeft; }
    int Top() const override { return FTop; }
    int Width() const override { return FWidth; }
    int Height() const override { return FHeight; }
    void SetLeft(int AValue) override { FLeft = AValue; }
    void SetTop(int AValue) override { FTop = AValue; }
    void SetWidth(int AValue) override;
    void SetHeight(int AValue) override;
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
    void SetMinSize(int AWidth, int AHeight) override;
    void SetMaxSize(int AWidth, int AHeight) override;
    int MinWidth() const override { return FMinWidth; }
    int MinHeight() const override { return FMinHeight; }
    int MaxWidth() const override { return FMaxWidth; }
    int MaxHeight() const override { return FMaxHeight; }
    void SetLimitRect(int ALeft, int ATop, int ARight, int ABottom) override;
    void SetZoom(int AZoom) override;
    int Zoom() const override { return FZoom; }
    void SetSelected(bool AValue) override;
    bool IsSelected() const override { return FSelected; }
    void SetVisible(bool AValue) override { FVisible = AValue; }
    void SetShowFrame(bool) override {}
    void SetEditable(bool) override {}
    void SendToBack() override {}
    bool IsVisible() const override { return FVisible; }
    void SetBorderVisible(bool AVisible) override;
    void SetBorderBitmap(const QImage& APattern) override;
    void SetBorderSpeed(int AValue) override { FBorderSpeed = AValue; }
    void SetBorderMode(int AValue) override { FBorderMode = AValue; }
    bool IsBorderVisible() const override { return FBorderVisible; }
    int BorderThickness() const override { return FBorderPattern.isNull() ? 0 : FBorderPattern.height(); }
    int BorderSpeed() const override { return FBorderSpeed; }
    int BorderMode() const override { return FBorderMode; }
    void SetPlaying(bool AValue) override;
    bool IsPlaying() const override { return FPlaying; }
    void SendContentFrame(const TLedBitmap& AFrame, int APartIndex) override;
    TLedBitmap& ContentBitmap() override;
    QSize ContentSize() const override { return FContentSize; }
    void ContentChanged() override { ++FContentChangeCount; }
    void UpdateImageSize() override;
    void SetOnResize(TEvent AHandler) override { FOnResize = std::move(AHandler); }
    TEvent OnResize() const override { return FOnResize; }
    void SetOnMoved(TEvent AHandler) override { FOnMoved = std::move(AHandler); }
    void SetOnSelect(TBoolEvent AHandler) override { FOnSelect = std::move(AHandler); }
    void SetOnNode(TBoolEvent AHandler) override { FOnNode = std::move(AHandler); }
    void SetSnapshotCallback(TSnapshotCallback AHandler) override { FSnapshot = std::move(AHandler); }

    // What a canvas control would show ------------------------------------------
    // The limit rectangle in dots as last set (all 0 before).
    QRect LimitRect() const { return FLimit; }
    // The border pattern as last set (null when none).
    const QImage& BorderPattern() const { return FBorderPattern; }
    // Whether the running border would animate now: playing, border visible
    // and mode above 0.
    bool IsBorderAnimating() const { return FPlaying && FBorderVisible && FBorderMode > 0; }
    // The whole image in dots: size / zoom.
    QSize ImageSize() const;
    // How often the region reported a finished repaint.
    int ContentChangeCount() const { return FContentChangeCount; }

    // The user's actions ---------------------------------------------------------
    // A drag that ends at (ALeft, ATop) pixels: moves, then fires OnMoved.
    void DragTo(int ALeft, int ATop);
    // A resize with the mouse (constrained, OnResize when the size changed).
    void ResizeTo(int AWidth, int AHeight) { SetBounds(FLeft, FTop, AWidth, AHeight); }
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
    int ConstrainWidth(int AValue) const;
    int ConstrainHeight(int AValue) const;
    // Sets the bounds after constraining the size; fires OnResize when the
    // size changed and AFireResize.
    void ApplyBounds(int ALeft, int ATop, int AWidth, int AHeight, bool AFireResize);
    static void Fire(const TEvent& AEvent)
    {
        if (AEvent)
            AEvent();
    }

    int FLeft = 0;
    int FTop = 0;
    int FWidth = DefaultMinSize;
    int FHeight = DefaultMinSize;
    int FMinWidth = DefaultMinSize;
    int FMinHeight = DefaultMinSize;
    int FMaxWidth = 0;
    int FMaxHeight = 0;
    QRect FLimit;
    int FZoom = 1;
    bool FSelected = false;
    bool FVisible = true;
    bool FBorderVisible = false;
    QImage FBorderPattern;
    int FBorderSpeed = DefaultBorderSpeed;
    int FBorderMode = DefaultBorderMode;
    bool FPlaying = false;
    TLedBitmap FContentBitmap;
    // The size of the content area; the bitmap is made in it on first use.
    QSize FContentSize{1, 1};
    int FContentChangeCount = 0;

    TEvent FOnResize;
    TEvent FOnMoved;
    TBoolEvent FOnSelect;
    TBoolEvent FOnNode;
    TSnapshotCallback FSnapshot;

    mutable std::mutex FFramesLock;
    std::deque<TReceivedFrame> FFrames;
    int FFrameCount = 0;
    int FIgnoredFrameCount = 0;
};
