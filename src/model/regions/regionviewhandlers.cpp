/*
 * Builds and applies sets of region-view callbacks. ForwardingTo makes functions that pass each
 * event on to an IRegionViewEvents, InstallOn copies them onto a view, and RemoveFrom empties a
 * view's callbacks. Each IRegionViewEvents override calls its function when one is set.
 */
#include "model/regions/regionviewhandlers.h"

std::unique_ptr<TRegionViewHandlers> TRegionViewHandlers::ForwardingTo(IRegionViewEvents* AEvents)
{
    // With a null target the set has no parent and every function is empty, so each event does
    // nothing.
    if (!AEvents)
        return std::make_unique<TRegionViewHandlers>();
    auto Handlers = std::make_unique<TRegionViewHandlers>(AEvents->ViewParent());
    // Each lambda captures only the raw pointer, so AEvents must stay alive while any view holds
    // copies of these functions.
    Handlers->OnResize = [AEvents] { AEvents->ViewResized(); };
    Handlers->OnMoved = [AEvents] { AEvents->ViewMoved(); };
    Handlers->OnSelect = [AEvents](bool AValue) { AEvents->ViewSelected(AValue); };
    Handlers->OnNode = [AEvents](bool AValue) { AEvents->ViewNodeAsked(AValue); };
    Handlers->OnDblClick = [AEvents] { AEvents->ViewDblClicked(); };
    Handlers->Snapshot = [AEvents] { return AEvents->ViewSnapshot(); };
    return Handlers;
}

void TRegionViewHandlers::InstallOn(IRegionView& AView) const
{
    AView.SetOnResize(OnResize);
    AView.SetOnMoved(OnMoved);
    AView.SetOnSelect(OnSelect);
    AView.SetOnNode(OnNode);
    AView.SetOnDblClick(OnDblClick);
    AView.SetSnapshotCallback(Snapshot);
}

// Static, because it clears the callbacks by setting empty functions and needs no set of handlers.
void TRegionViewHandlers::RemoveFrom(IRegionView& AView)
{
    AView.SetOnResize({});
    AView.SetOnMoved({});
    AView.SetOnSelect({});
    AView.SetOnNode({});
    AView.SetOnDblClick({});
    AView.SetSnapshotCallback({});
}

void TRegionViewHandlers::ViewResized()
{
    if (OnResize)
        OnResize();
}

void TRegionViewHandlers::ViewMoved()
{
    if (OnMoved)
        OnMoved();
}

void TRegionViewHandlers::ViewSelected(bool AValue)
{
    if (OnSelect)
        OnSelect(AValue);
}

void TRegionViewHandlers::ViewNodeAsked(bool AValue)
{
    if (OnNode)
        OnNode(AValue);
}

void TRegionViewHandlers::ViewDblClicked()
{
    if (OnDblClick)
        OnDblClick();
}

std::unique_ptr<TLedBitmap> TRegionViewHandlers::ViewSnapshot()
{
    // With no function the result is null, which ViewSnapshot allows.
    return Snapshot ? Snapshot() : nullptr;
}
