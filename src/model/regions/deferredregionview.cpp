/*
 * Keeps a region view's geometry, border, flags and callbacks in FState and its event objects
 * until a real IRegionView is needed. Only then does View() make one with TRegionViewFactory. The
 * events are either a TRegionViewHandlers object this class owns (FOwnsEvents) or a borrowed
 * IRegionViewEvents. View() copies the kept state into the new view, then installs the handlers
 * and drops the kept events. After that, FMade routes every call straight to FView. Selecting,
 * showing a hidden view, playing, sending a frame or asking for the content bitmap makes the view;
 * other calls only change the kept state, and size changes call the resize handler themselves.
 */
#include "model/regions/deferredregionview.h"

#include "model/regions/regionviewfactory.h"
#include "model/regions/regionviewhandlers.h"

// With a parent, an owned handlers object is built on it. Without one, FEvents stays null and a
// later view is made with a null parent.
TDeferredRegionView::TDeferredRegionView(QObject* AParent)
{
    if (AParent) {
        FEvents = new TRegionViewHandlers(AParent);
        FOwnsEvents = true;
    }
}

// Once the view is made, it is owned here and deleted; its events were released when it was made.
// Before that, only the events need releasing.
TDeferredRegionView::~TDeferredRegionView()
{
    if (FMade)
        delete FView;
    else
        ReleaseEvents();
}

// Borrowed events are only forgotten, never deleted.
void TDeferredRegionView::ReleaseEvents()
{
    if (FOwnsEvents)
        delete static_cast<TRegionViewHandlers*>(FEvents);
    FEvents = nullptr;
    FOwnsEvents = false;
}

IRegionView* TDeferredRegionView::View()
{
    if (FMade)
        return FView;
    // The parent comes from the events, owned or borrowed; with none, the factory gets nullptr.
    std::unique_ptr<IRegionView> View = TRegionViewFactory::Create(FEvents ? FEvents->ViewParent() : nullptr);
    FState.CopyTo(*View, OwnersPattern());
    // The callbacks last, so that none fires while the state is copied.
    if (FOwnsEvents)
        static_cast<TRegionViewHandlers*>(FEvents)->InstallOn(*View);
    else if (FEvents)
        TRegionViewHandlers::ForwardingTo(FEvents)->InstallOn(*View);
    // The kept events are dropped now that the view has its handlers. The destructor therefore
    // only deletes FView.
    ReleaseEvents();
    // FView is a raw owning pointer from here on, freed in the destructor.
    FView = View.release();
    FMade = true;
    return FView;
}

void TDeferredRegionView::SetEvents(IRegionViewEvents* AEvents)
{
    // Once made, the view gets handlers that forward to AEvents; null removes its handlers.
    if (FMade) {
        if (AEvents)
            TRegionViewHandlers::ForwardingTo(AEvents)->InstallOn(*FView);
        else
            TRegionViewHandlers::RemoveFrom(*FView);
        return;
    }
    // The pattern must be kept while the old events still answer OwnersPattern. Releasing the
    // events also drops any callbacks set earlier through SetOn... calls.
    KeepOwnersPattern();
    ReleaseEvents();
    FEvents = AEvents;
}

QImage TDeferredRegionView::OwnersPattern() const
{
    // Only borrowed events supply a pattern; owned handlers and no events give a null image.
    return !FOwnsEvents && FEvents ? FEvents->ViewBorderPattern() : QImage();
}

void TDeferredRegionView::KeepOwnersPattern()
{
    // A pattern still marked as the owner's is stored as a copy of its own, so it survives when
    // the owner's events go away.
    if (FState.IsPatternFromOwner())
        FState.SetBorderPattern(OwnersPattern(), false);
}

TRegionViewHandlers& TDeferredRegionView::OwnHandlers()
{
    // A borrowed events object is wrapped in owned forwarding handlers. One callback can then be
    // replaced while the others still reach the borrowed object. The pattern is kept first,
    // because OwnersPattern returns a null image once the events are owned.
    if (!FOwnsEvents) {
        KeepOwnersPattern();
        FEvents = TRegionViewHandlers::ForwardingTo(FEvents).release();
        FOwnsEvents = true;
    }
    return *static_cast<TRegionViewHandlers*>(FEvents);
}

// The owned handlers' OnResize is returned; for borrowed events, a lambda that calls ViewResized;
// with no events, an empty event.
IRegionView::TEvent TDeferredRegionView::ResizeHandler() const
{
    if (FOwnsEvents)
        return static_cast<TRegionViewHandlers*>(FEvents)->OnResize;
    if (IRegionViewEvents* Events = FEvents)
        return [Events] { Events->ViewResized(); };
    return {};
}

IRegionView::TEvent TDeferredRegionView::MovedHandler() const
{
    if (FOwnsEvents)
        return static_cast<TRegionViewHandlers*>(FEvents)->OnMoved;
    if (IRegionViewEvents* Events = FEvents)
        return [Events] { Events->ViewMoved(); };
    return {};
}

void TDeferredRegionView::FireResize() const
{
    // Only the kept state fires; a view made meanwhile fires its own.
    if (FMade)
        return;
    // Borrowed events are called directly, without building a lambda.
    if (!FOwnsEvents) {
        if (FEvents)
            FEvents->ViewResized();
        return;
    }
    if (const TEvent Handler = ResizeHandler())
        Handler();
}

// Reads and writes go to the view once it is made, else to the kept state.
#define LEDSIGN_FORWARD(ACall, AStateCall) \
    if (FMade)                             \
        return FView->ACall;               \
    return FState.AStateCall

// The same for a change that may resize: the kept state fires OnResize.
#define LEDSIGN_FORWARD_RESIZE(ACall, AStateCall) \
    if (FMade) {                                  \
        FView->ACall;                             \
        return;                                   \
    }                                             \
    if (FState.AStateCall)                        \
    FireResize()

int TDeferredRegionView::Left() const { LEDSIGN_FORWARD(Left(), Left()); }
int TDeferredRegionView::Top() const { LEDSIGN_FORWARD(Top(), Top()); }
int TDeferredRegionView::Width() const { LEDSIGN_FORWARD(Width(), Width()); }
int TDeferredRegionView::Height() const { LEDSIGN_FORWARD(Height(), Height()); }
// In the kept state, a left change is a move that keeps the top, so no resize fires.
void TDeferredRegionView::SetLeft(int AValue) { LEDSIGN_FORWARD(SetLeft(AValue), MoveTo(AValue, FState.Top())); }
void TDeferredRegionView::SetTop(int AValue) { LEDSIGN_FORWARD(SetTop(AValue), MoveTo(FState.Left(), AValue)); }
void TDeferredRegionView::SetWidth(int AValue)
{
    // The kept state fires the resize handler only when SetBounds returns true. The same holds for
    // the other resize-forwarding setters.
    LEDSIGN_FORWARD_RESIZE(SetWidth(AValue), SetBounds(FState.Left(), FState.Top(), AValue, FState.Height()));
}
void TDeferredRegionView::SetHeight(int AValue)
{
    LEDSIGN_FORWARD_RESIZE(SetHeight(AValue), SetBounds(FState.Left(), FState.Top(), FState.Width(), AValue));
}
void TDeferredRegionView::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    LEDSIGN_FORWARD_RESIZE(SetBounds(ALeft, ATop, AWidth, AHeight), SetBounds(ALeft, ATop, AWidth, AHeight));
}
void TDeferredRegionView::SetMinSize(int AWidth, int AHeight)
{
    LEDSIGN_FORWARD_RESIZE(SetMinSize(AWidth, AHeight), SetMinSize(AWidth, AHeight));
}
void TDeferredRegionView::SetMaxSize(int AWidth, int AHeight)
{
    LEDSIGN_FORWARD_RESIZE(SetMaxSize(AWidth, AHeight), SetMaxSize(AWidth, AHeight));
}
int TDeferredRegionView::MinWidth() const { LEDSIGN_FORWARD(MinWidth(), MinWidth()); }
int TDeferredRegionView::MinHeight() const { LEDSIGN_FORWARD(MinHeight(), MinHeight()); }
int TDeferredRegionView::MaxWidth() const { LEDSIGN_FORWARD(MaxWidth(), MaxWidth()); }
int TDeferredRegionView::MaxHeight() const { LEDSIGN_FORWARD(MaxHeight(), MaxHeight()); }

void TDeferredRegionView::SetLimitRect(int ALeft, int ATop, int ARight, int ABottom)
{
    if (FMade) {
        FView->SetLimitRect(ALeft, ATop, ARight, ABottom);
        return;
    }
    // Taken before the resize handler runs: it may make the view.
    const TEvent Moved = MovedHandler();
    if (FState.SetLimit(ALeft, ATop, ARight, ABottom))
        FireResize();
    // Moved fires after every pull, whether or not the position changed.
    FState.PullInsideLimit();
    if (Moved)
        Moved();
    // A resize handler that drew made the view before the state pulled
    // itself inside: the view pulls itself in too.
    if (FMade)
        FView->SetLimitRect(ALeft, ATop, ARight, ABottom);
}

void TDeferredRegionView::SetZoom(int AZoom) { LEDSIGN_FORWARD(SetZoom(AZoom), SetZoom(AZoom)); }
int TDeferredRegionView::Zoom() const { LEDSIGN_FORWARD(Zoom(), Zoom()); }

void TDeferredRegionView::SetSelected(bool AValue)
{
    // Selecting makes the view. Deselecting a view that was never made only changes the kept flag.
    if (AValue)
        View();
    LEDSIGN_FORWARD(SetSelected(AValue), SetSelected(AValue));
}

bool TDeferredRegionView::IsSelected() const { LEDSIGN_FORWARD(IsSelected(), IsSelected()); }

void TDeferredRegionView::SetVisible(bool AValue)
{
    // Only a change from hidden to visible makes the view. Setting true on a state that is already
    // visible, or setting false, leaves it unmade.
    if (AValue && !FMade && !FState.IsVisible())
        View();
    LEDSIGN_FORWARD(SetVisible(AValue), SetVisible(AValue));
}

bool TDeferredRegionView::IsVisible() const { LEDSIGN_FORWARD(IsVisible(), IsVisible()); }
void TDeferredRegionView::SetShowFrame(bool AValue) { LEDSIGN_FORWARD(SetShowFrame(AValue), SetShowFrame(AValue)); }
void TDeferredRegionView::SetEditable(bool AValue) { LEDSIGN_FORWARD(SetEditable(AValue), SetEditable(AValue)); }
void TDeferredRegionView::SendToBack() { LEDSIGN_FORWARD(SendToBack(), SendToBack()); }

void TDeferredRegionView::SetBorderVisible(bool AVisible)
{
    if (FMade) {
        FView->SetBorderVisible(AVisible);
        return;
    }
    // The resize handler fires on every call, even when the flag did not change.
    FState.SetBorderVisible(AVisible);
    FireResize();
}

void TDeferredRegionView::SetBorderBitmap(const QImage& APattern)
{
    if (FMade) {
        FView->SetBorderBitmap(APattern);
        return;
    }
    // The owner's own pattern (a region's flash border shows the one it
    // holds) is not copied.
    const QImage Owners = OwnersPattern();
    // The second argument marks the pattern as the owner's when it is the same image (same
    // cacheKey) as the one the borrowed events return. A null owner's pattern never matches.
    FState.SetBorderPattern(APattern, !Owners.isNull() && Owners.cacheKey() == APattern.cacheKey());
    FireResize();
}

void TDeferredRegionView::SetBorderSpeed(int AValue) { LEDSIGN_FORWARD(SetBorderSpeed(AValue), SetBorderSpeed(AValue)); }
void TDeferredRegionView::SetBorderMode(int AValue) { LEDSIGN_FORWARD(SetBorderMode(AValue), SetBorderMode(AValue)); }
bool TDeferredRegionView::IsBorderVisible() const { LEDSIGN_FORWARD(IsBorderVisible(), IsBorderVisible()); }
int TDeferredRegionView::BorderThickness() const { LEDSIGN_FORWARD(BorderThickness(), BorderThickness()); }
int TDeferredRegionView::BorderSpeed() const { LEDSIGN_FORWARD(BorderSpeed(), BorderSpeed()); }
int TDeferredRegionView::BorderMode() const { LEDSIGN_FORWARD(BorderMode(), BorderMode()); }

void TDeferredRegionView::SetPlaying(bool AValue)
{
    // As with SetSelected, only starting play makes the view.
    if (AValue)
        View();
    LEDSIGN_FORWARD(SetPlaying(AValue), SetPlaying(AValue));
}

bool TDeferredRegionView::IsPlaying() const { LEDSIGN_FORWARD(IsPlaying(), IsPlaying()); }

void TDeferredRegionView::SendContentFrame(const TLedBitmap& AFrame, int APartIndex)
{
    // Sending a frame needs a real view, so this always makes one.
    View()->SendContentFrame(AFrame, APartIndex);
}

TLedBitmap& TDeferredRegionView::ContentBitmap()
{
    return View()->ContentBitmap();
}

QSize TDeferredRegionView::ContentSize() const { LEDSIGN_FORWARD(ContentSize(), ContentSize()); }

void TDeferredRegionView::ContentChanged()
{
    // Before the view is made, there is nothing to redraw, and the change is dropped.
    if (FMade)
        FView->ContentChanged();
}

void TDeferredRegionView::UpdateImageSize() { LEDSIGN_FORWARD(UpdateImageSize(), UpdateImageSize()); }

#undef LEDSIGN_FORWARD_RESIZE
#undef LEDSIGN_FORWARD

// Callbacks: on the view once it is made, else kept with this view's own
// handlers.
void TDeferredRegionView::SetOnResize(TEvent AHandler)
{
    // Before the view is made, OwnHandlers turns borrowed events into owned ones, so the handler
    // is kept until View() installs it.
    if (FMade)
        FView->SetOnResize(std::move(AHandler));
    else
        OwnHandlers().OnResize = std::move(AHandler);
}

IRegionView::TEvent TDeferredRegionView::OnResize() const
{
    // Before the view is made, this returns what ResizeHandler chooses from the kept events.
    return FMade ? FView->OnResize() : ResizeHandler();
}

void TDeferredRegionView::SetOnMoved(TEvent AHandler)
{
    if (FMade)
        FView->SetOnMoved(std::move(AHandler));
    else
        OwnHandlers().OnMoved = std::move(AHandler);
}

void TDeferredRegionView::SetOnSelect(TBoolEvent AHandler)
{
    if (FMade)
        FView->SetOnSelect(std::move(AHandler));
    else
        OwnHandlers().OnSelect = std::move(AHandler);
}

void TDeferredRegionView::SetOnNode(TBoolEvent AHandler)
{
    if (FMade)
        FView->SetOnNode(std::move(AHandler));
    else
        OwnHandlers().OnNode = std::move(AHandler);
}

void TDeferredRegionView::SetSnapshotCallback(TSnapshotCallback AHandler)
{
    if (FMade)
        FView->SetSnapshotCallback(std::move(AHandler));
    else
        OwnHandlers().Snapshot = std::move(AHandler);
}

void TDeferredRegionView::SetOnDblClick(TEvent AHandler)
{
    if (FMade)
        FView->SetOnDblClick(std::move(AHandler));
    else
        OwnHandlers().OnDblClick = std::move(AHandler);
}
