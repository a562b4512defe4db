// What a region's view keeps without showing anything: the kept state
// (TRegionViewKeptState: geometry, constraints, limit, zoom, flags, border
// settings, content size) and the callbacks, which fire by the rules of
// IRegionView (a resize is constrained and fires OnResize, a limit pulls the
// view inside and fires OnMoved, a zoom rescales without events). The
// headless view adds a content bitmap and a record of frames.
//
// User-interface thread only, as every view.
#pragma once

#include "model/regions/iregionview.h"
#include "model/regions/regionviewkeptstate.h"

#include <QImage>
#include <QRect>
#include <QSize>

class TRegionViewState : public IRegionView
{
public:
    // With the defaults of TRegionViewKeptState.
    TRegionViewState() = default;

    // IRegionView (everything but the content bitmap and the frames)
    int Left() const override { return FState.Left(); }
    int Top() const override { return FState.Top(); }
    int Width() const override { return FState.Width(); }
    int Height() const override { return FState.Height(); }
    void SetLeft(int AValue) override { FState.MoveTo(AValue, FState.Top()); }
    void SetTop(int AValue) override { FState.MoveTo(FState.Left(), AValue); }
    void SetWidth(int AValue) override;
    void SetHeight(int AValue) override;
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
    void SetMinSize(int AWidth, int AHeight) override;
    void SetMaxSize(int AWidth, int AHeight) override;
    int MinWidth() const override { return FState.MinWidth(); }
    int MinHeight() const override { return FState.MinHeight(); }
    int MaxWidth() const override { return FState.MaxWidth(); }
    int MaxHeight() const override { return FState.MaxHeight(); }
    void SetLimitRect(int ALeft, int ATop, int ARight, int ABottom) override;
    void SetZoom(int AZoom) override { FState.SetZoom(AZoom); }
    int Zoom() const override { return FState.Zoom(); }
    // A canvas control also brings itself to the front; there is no order here.
    void SetSelected(bool AValue) override { FState.SetSelected(AValue); }
    bool IsSelected() const override { return FState.IsSelected(); }
    void SetVisible(bool AValue) override { FState.SetVisible(AValue); }
    bool IsVisible() const override { return FState.IsVisible(); }
    void SetShowFrame(bool AValue) override { FState.SetShowFrame(AValue); }
    void SetEditable(bool AValue) override { FState.SetEditable(AValue); }
    void SendToBack() override { FState.SendToBack(); }
    void SetBorderVisible(bool AVisible) override;
    void SetBorderBitmap(const QImage& APattern) override;
    void SetBorderSpeed(int AValue) override { FState.SetBorderSpeed(AValue); }
    void SetBorderMode(int AValue) override { FState.SetBorderMode(AValue); }
    bool IsBorderVisible() const override { return FState.IsBorderVisible(); }
    int BorderThickness() const override { return FState.BorderThickness(); }
    int BorderSpeed() const override { return FState.BorderSpeed(); }
    int BorderMode() const override { return FState.BorderMode(); }
    void SetPlaying(bool AValue) override { FState.SetPlaying(AValue); }
    bool IsPlaying() const override { return FState.IsPlaying(); }
    QSize ContentSize() const override { return FState.ContentSize(); }
    void UpdateImageSize() override { FState.UpdateImageSize(); }
    void SetOnResize(TEvent AHandler) override { FOnResize = std::move(AHandler); }
    TEvent OnResize() const override { return FOnResize; }
    void SetOnMoved(TEvent AHandler) override { FOnMoved = std::move(AHandler); }
    void SetOnSelect(TBoolEvent AHandler) override { FOnSelect = std::move(AHandler); }
    void SetOnNode(TBoolEvent AHandler) override { FOnNode = std::move(AHandler); }
    void SetSnapshotCallback(TSnapshotCallback AHandler) override { FSnapshot = std::move(AHandler); }

    // The state as a canvas control would show it ----------------------------------
    // The limit rectangle in dots as last set (all 0 before).
    QRect LimitRect() const { return FState.LimitRect(); }
    // The border pattern as last set (null when none).
    const QImage& BorderPattern() const { return FBorderPattern; }
    // The whole image in dots: size / zoom.
    QSize ImageSize() const { return FState.ImageSize(); }
    bool ShowsFrame() const { return FState.ShowsFrame(); }
    bool IsEditable() const { return FState.IsEditable(); }
    // SendToBack was called.
    bool WasSentToBack() const { return FState.WasSentToBack(); }

    // Brings AView (a view just made, with its defaults) to this state:
    // zoom, frame and editing, limit and size constraints, border, bounds,
    // image size, selection, playing, visibility and order, then the
    // callbacks. AView's callbacks are set last, so none fires meanwhile.
    void CopyTo(IRegionView& AView) const;

protected:
    // Moves without any callback (a drag's end before OnMoved).
    void MoveTo(int ALeft, int ATop) { FState.MoveTo(ALeft, ATop); }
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
    static void Fire(const TEvent& AEvent)
    {
        if (AEvent)
            AEvent();
    }

    TRegionViewKeptState FState;
    QImage FBorderPattern;
    TEvent FOnResize;
    TEvent FOnMoved;
    TBoolEvent FOnSelect;
    TBoolEvent FOnNode;
    TSnapshotCallback FSnapshot;
};
