// A region's view that is made when it is first needed: until then it keeps
// the view's state (TRegionViewKeptState) and answers from it, so that
// regions read from a project hold no control and no bitmap until they are
// shown. The view is made through TRegionViewFactory, brought to the kept
// state and from then on everything is handed to it: when the view is shown
// (becomes visible), selected, plays, is drawn into (ContentBitmap,
// SendContentFrame) or asked for (View).
//
// The events go to one IRegionViewEvents (SetEvents: a region passes
// itself), or to callbacks set one by one as on any view; the view made
// later gets functions that do the same. Until then a region's deferred
// view holds the kept state and one pointer.
//
// User-interface thread only, as every view.
#pragma once

#include "model/regions/iregionview.h"
#include "model/regions/regionviewkeptstate.h"

class QObject;
class IRegionViewEvents;
class TRegionViewHandlers;

class TDeferredRegionView : public IRegionView
{
public:
    // The view will be made on AParent (may be null; passed to the factory).
    explicit TDeferredRegionView(QObject* AParent = nullptr);
    ~TDeferredRegionView() override;
    TDeferredRegionView(const TDeferredRegionView&) = delete;
    TDeferredRegionView& operator=(const TDeferredRegionView&) = delete;

    // The view, made now when it is not yet (never null).
    IRegionView* View();
    // True once the view is made.
    bool IsMade() const { return FMade; }

    // Sends every event to AEvents from now on, replacing every callback set
    // so far (null: the events go nowhere); the view is made on AEvents'
    // parent. Also on a view already made. AEvents must outlive this view,
    // or be replaced before it goes.
    void SetEvents(IRegionViewEvents* AEvents);

    // IRegionView: the kept state until the view is made, then the view.
    int Left() const override;
    int Top() const override;
    int Width() const override;
    int Height() const override;
    void SetLeft(int AValue) override;
    void SetTop(int AValue) override;
    void SetWidth(int AValue) override;
    void SetHeight(int AValue) override;
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
    void SetMinSize(int AWidth, int AHeight) override;
    void SetMaxSize(int AWidth, int AHeight) override;
    int MinWidth() const override;
    int MinHeight() const override;
    int MaxWidth() const override;
    int MaxHeight() const override;
    void SetLimitRect(int ALeft, int ATop, int ARight, int ABottom) override;
    void SetZoom(int AZoom) override;
    int Zoom() const override;
    // Selecting makes the view.
    void SetSelected(bool AValue) override;
    bool IsSelected() const override;
    // Becoming visible makes the view; staying visible does not.
    void SetVisible(bool AValue) override;
    bool IsVisible() const override;
    void SetShowFrame(bool AValue) override;
    void SetEditable(bool AValue) override;
    void SendToBack() override;
    void SetBorderVisible(bool AVisible) override;
    void SetBorderBitmap(const QImage& APattern) override;
    void SetBorderSpeed(int AValue) override;
    void SetBorderMode(int AValue) override;
    bool IsBorderVisible() const override;
    int BorderThickness() const override;
    int BorderSpeed() const override;
    int BorderMode() const override;
    // Playing makes the view.
    void SetPlaying(bool AValue) override;
    bool IsPlaying() const override;
    // Makes the view.
    void SendContentFrame(const TLedBitmap& AFrame, int APartIndex) override;
    // Makes the view.
    TLedBitmap& ContentBitmap() override;
    QSize ContentSize() const override;
    // Nothing before the view is made (nothing was drawn).
    void ContentChanged() override;
    void UpdateImageSize() override;
    void SetOnResize(TEvent AHandler) override;
    TEvent OnResize() const override;
    void SetOnMoved(TEvent AHandler) override;
    void SetOnSelect(TBoolEvent AHandler) override;
    void SetOnNode(TBoolEvent AHandler) override;
    void SetSnapshotCallback(TSnapshotCallback AHandler) override;
    void SetOnDblClick(TEvent AHandler) override;

private:
    // The callbacks set one by one, made on the first (they start by passing
    // every event on to the events set before).
    TRegionViewHandlers& OwnHandlers();
    // What OnResize and OnMoved call now: copies, so that a handler that
    // makes the view (which drops the kept callbacks) runs to its end.
    TEvent ResizeHandler() const;
    TEvent MovedHandler() const;
    void FireResize() const;
    void ReleaseEvents();
    // The border pattern the events' owner holds (null without one).
    QImage OwnersPattern() const;
    // Before the events change: a pattern taken from the owner is kept here.
    void KeepOwnersPattern();

    [[no_unique_address]] TRegionViewKeptState FState;
    bool FMade : 1 = false;
    // FEvents is a TRegionViewHandlers of this view's own.
    bool FOwnsEvents : 1 = false;
    // The events until the view is made, then the view (owned).
    union {
        IRegionViewEvents* FEvents = nullptr;
        IRegionView* FView;
    };
};
