// What a region's view keeps without showing anything: geometry in pixels,
// size constraints, limit, zoom, selection, visibility, border settings, the
// playing flag, the content size and the callbacks, with the rules of
// IRegionView (a resize is constrained and fires OnResize, a limit pulls the
// view inside and fires OnMoved, a zoom rescales without events). The
// headless view adds a content bitmap and a record of frames; the deferred
// view keeps this state until a real view is made.
//
// User-interface thread only, as every view.
#pragma once

#include "model/regions/iregionview.h"

#include <QImage>
#include <QRect>
#include <QSize>

class TRegionViewState : public IRegionView
{
public:
    // At (0, 0), size 8 × 8 pixels, minimum 8 × 8, no maximum, zoom 1, no
    // limit, visible, not selected, no border, border speed 5, mode 1, a
    // frame shown, editable.
    TRegionViewState();

    // IRegionView (everything but the content bitmap and the frames)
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
    // A canvas control also brings itself to the front; there is no order here.
    void SetSelected(bool AValue) override { FSelected = AValue; }
    bool IsSelected() const override { return FSelected; }
    void SetVisible(bool AValue) override { FVisible = AValue; }
    bool IsVisible() const override { return FVisible; }
    void SetShowFrame(bool AValue) override { FShowFrame = AValue; }
    void SetEditable(bool AValue) override { FEditable = AValue; }
    void SendToBack() override { FSentToBack = true; }
    void SetBorderVisible(bool AVisible) override;
    void SetBorderBitmap(const QImage& APattern) override;
    void SetBorderSpeed(int AValue) override { FBorderSpeed = AValue; }
    void SetBorderMode(int AValue) override { FBorderMode = AValue; }
    bool IsBorderVisible() const override { return FBorderVisible; }
    int BorderThickness() const override { return FBorderPattern.isNull() ? 0 : FBorderPattern.height(); }
    int BorderSpeed() const override { return FBorderSpeed; }
    int BorderMode() const override { return FBorderMode; }
    void SetPlaying(bool AValue) override { FPlaying = AValue; }
    bool IsPlaying() const override { return FPlaying; }
    QSize ContentSize() const override { return FContentSize; }
    void UpdateImageSize() override;
    void SetOnResize(TEvent AHandler) override { FOnResize = std::move(AHandler); }
    TEvent OnResize() const override { return FOnResize; }
    void SetOnMoved(TEvent AHandler) override { FOnMoved = std::move(AHandler); }
    void SetOnSelect(TBoolEvent AHandler) override { FOnSelect = std::move(AHandler); }
    void SetOnNode(TBoolEvent AHandler) override { FOnNode = std::move(AHandler); }
    void SetSnapshotCallback(TSnapshotCallback AHandler) override { FSnapshot = std::move(AHandler); }

    // The state as a canvas control would show it ----------------------------------
    // The limit rectangle in dots as last set (all 0 before).
    QRect LimitRect() const { return FLimit; }
    // The border pattern as last set (null when none).
    const QImage& BorderPattern() const { return FBorderPattern; }
    // The whole image in dots: size / zoom.
    QSize ImageSize() const;
    bool ShowsFrame() const { return FShowFrame; }
    bool IsEditable() const { return FEditable; }
    // SendToBack was called.
    bool WasSentToBack() const { return FSentToBack; }

    // Brings AView (a view just made, with its defaults) to this state:
    // zoom, frame and editing, limit and size constraints, border, bounds,
    // image size, selection, playing, visibility and order, then the
    // callbacks. AView's callbacks are set last, so none fires meanwhile.
    void CopyTo(IRegionView& AView) const;

protected:
    // Moves without any callback (a drag's end before OnMoved).
    void MoveTo(int ALeft, int ATop)
    {
        FLeft = ALeft;
        FTop = ATop;
    }
    void FireMoved() const { Fire(FOnMoved); }
    void FireSelect(bool AValue) const
    {
        if (FOnSelect)
            FOnSelect(AValue);
    }
    void FireNode(bool AValue) const
    {
        if (FOnNode)
            FOnNode(AValue);
    }
    const TSnapshotCallback& SnapshotCallback() const { return FSnapshot; }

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
    int FBorderSpeed = DefaultBorderSpeed;
    int FBorderMode = DefaultBorderMode;
    bool FSelected = false;
    bool FVisible = true;
    bool FShowFrame = true;
    bool FEditable = true;
    bool FSentToBack = false;
    bool FLimitSet = false;
    bool FBorderVisible = false;
    bool FPlaying = false;
    QImage FBorderPattern;
    // The size of the content area in dots.
    QSize FContentSize{1, 1};

    TEvent FOnResize;
    TEvent FOnMoved;
    TBoolEvent FOnSelect;
    TBoolEvent FOnNode;
    TSnapshotCallback FSnapshot;
};
