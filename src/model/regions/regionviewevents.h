// What a region view announces to the one object that owns it (a region),
// as an interface instead of a set of callbacks: a view that is not made yet
// keeps one pointer to it rather than six functions. When the view is made,
// functions that call these are set on it (see TRegionViewHandlers).
//
// User-interface thread only, called synchronously from the view operation
// that caused them.
#pragma once

#include "common/graphics/ledbitmap.h"

#include <QImage>
#include <memory>

class QObject;

class IRegionViewEvents
{
public:
    virtual ~IRegionViewEvents() = default;

    // The parent control the view is made on (may be null).
    virtual QObject* ViewParent() const = 0;
    // As the callbacks of IRegionView: OnResize, OnMoved, OnSelect, OnNode,
    // OnDblClick and the snapshot callback.
    virtual void ViewResized() = 0;
    virtual void ViewMoved() = 0;
    virtual void ViewSelected(bool AValue) = 0;
    virtual void ViewNodeAsked(bool AValue) = 0;
    virtual void ViewDblClicked() = 0;
    // A picture of the owner's current state (the caller owns it), or null.
    virtual std::unique_ptr<TLedBitmap> ViewSnapshot() = 0;
    // The border pattern the owner holds and shows on the view (null: none).
    // A view not made yet keeps no copy of it.
    virtual QImage ViewBorderPattern() const { return QImage(); }
};
