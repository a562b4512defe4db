// A region view's callbacks kept as functions, as the events of
// IRegionViewEvents: what a deferred view holds when its callbacks are set
// one by one, and what it sets on the view it makes. Every event calls its
// function when there is one and does nothing otherwise.
//
// User-interface thread only.
#pragma once

#include "model/regions/iregionview.h"
#include "model/regions/regionviewevents.h"

#include <memory>

class TRegionViewHandlers : public IRegionViewEvents
{
public:
    explicit TRegionViewHandlers(QObject* AParent = nullptr) : FParent(AParent) {}

    // Functions that pass every event on to AEvents, with AEvents' parent;
    // no functions and no parent when AEvents is null. AEvents must outlive
    // the functions (and every view they are set on).
    static std::unique_ptr<TRegionViewHandlers> ForwardingTo(IRegionViewEvents* AEvents);

    IRegionView::TEvent OnResize;
    IRegionView::TEvent OnMoved;
    IRegionView::TBoolEvent OnSelect;
    IRegionView::TBoolEvent OnNode;
    IRegionView::TEvent OnDblClick;
    IRegionView::TSnapshotCallback Snapshot;

    // Sets every callback of AView to a copy of these functions.
    void InstallOn(IRegionView& AView) const;
    // Removes every callback of AView.
    static void RemoveFrom(IRegionView& AView);

    // IRegionViewEvents
    QObject* ViewParent() const override { return FParent; }
    void ViewResized() override;
    void ViewMoved() override;
    void ViewSelected(bool AValue) override;
    void ViewNodeAsked(bool AValue) override;
    void ViewDblClicked() override;
    std::unique_ptr<TLedBitmap> ViewSnapshot() override;

private:
    QObject* FParent;
};
