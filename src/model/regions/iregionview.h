// The view of one region (or of a program's background) on the editing canvas,
// as the model sees it: a rectangle in pixels with size constraints, a limit
// area, a zoom, a selection frame, a running border and a content bitmap that
// the region paints into. The user interface implements it with its canvas
// control and installs a factory (TRegionViewFactory); without one the model
// uses THeadlessRegionView, so the model runs with no window at all.
//
// Units: Left, Top, Width, Height and the size constraints are pixels of the
// canvas (dots × zoom); the limit rectangle is in dots, inclusive; the content
// bitmap is in dots.
//
// Every operation runs on the user-interface thread. The callbacks are called
// on that thread too, synchronously from the operation that caused them.
#pragma once

#include "common/graphics/ledbitmap.h"
#include "model/regions/regionborderview.h"

#include <QSize>
#include <functional>
#include <memory>

class IRegionView : public IRegionBorderView
{
public:
    // The view's own callbacks, set by its region.
    using TEvent = std::function<void()>;
    using TBoolEvent = std::function<void(bool AValue)>;
    // Returns a picture of the region's current state (the caller owns it),
    // or null when the region has none.
    using TSnapshotCallback = std::function<std::unique_ptr<TLedBitmap>()>;

    static constexpr int DefaultMinSize = 8;   // pixels
    static constexpr int DefaultBorderSpeed = 5;
    static constexpr int DefaultBorderMode = 1;

    virtual ~IRegionView() = default;

    // Geometry in pixels ----------------------------------------------------
    virtual int Left() const = 0;
    virtual int Top() const = 0;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    // Moving never fires a callback. A new size is first kept within the
    // size constraints (the minimum, then the maximum, which wins); when the
    // size then differs from the old one, OnResize fires.
    virtual void SetLeft(int AValue) = 0;
    virtual void SetTop(int AValue) = 0;
    virtual void SetWidth(int AValue) = 0;
    virtual void SetHeight(int AValue) = 0;
    virtual void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) = 0;

    // Size constraints in pixels; a maximum of 0 means none.
    virtual void SetMinSize(int AWidth, int AHeight) = 0;
    virtual void SetMaxSize(int AWidth, int AHeight) = 0;
    virtual int MinWidth() const = 0;
    virtual int MinHeight() const = 0;
    virtual int MaxWidth() const = 0;
    virtual int MaxHeight() const = 0;

    // The area (in dots, inclusive) the view must stay inside: the maximum
    // size becomes the area times the zoom, the view is pulled back inside
    // it (which may resize it and fire OnResize) and OnMoved fires.
    virtual void SetLimitRect(int ALeft, int ATop, int ARight, int ABottom) = 0;
    // Rescales position, size, size constraints and limit by the new zoom
    // divided by the old one, without firing OnResize. Values below 1 are 1.
    virtual void SetZoom(int AZoom) = 0;
    virtual int Zoom() const = 0;

    // State -----------------------------------------------------------------
    // Green selection frame when selected, grey otherwise; a selected view
    // comes to the front.
    virtual void SetSelected(bool AValue) = 0;
    virtual bool IsSelected() const = 0;
    virtual void SetVisible(bool AValue) = 0;
    virtual bool IsVisible() const = 0;
    // Whether the selection frame is drawn (a program's background has none).
    virtual void SetShowFrame(bool AValue) = 0;
    // Whether the mouse selects, moves and sizes the view; a view that is
    // not editable lets clicks through to the canvas and never comes to the
    // front.
    virtual void SetEditable(bool AValue) = 0;
    // Puts the view behind every other view of its owner.
    virtual void SendToBack() = 0;

    // Running border (the setters are those of IRegionBorderView) ----------
    // SetBorderVisible and SetBorderBitmap fire OnResize and repaint; a null
    // pattern removes the strips.
    virtual bool IsBorderVisible() const = 0;
    // The thickness of the border strips in dots (the pattern's height); 0
    // without a pattern.
    virtual int BorderThickness() const = 0;
    // Read by the border animation: speed 1 (fastest) .. 20, and the mode
    // (0 fixed, 1 clockwise, 2 anticlockwise, 3 to 5 flashing).
    virtual int BorderSpeed() const = 0;
    virtual int BorderMode() const = 0;

    // Preview -----------------------------------------------------------------
    // Starts or stops the running-border animation (when the border is
    // visible and its mode is above 0) and marks the view as playing.
    virtual void SetPlaying(bool AValue) = 0;
    virtual bool IsPlaying() const = 0;
    // Shows one preview frame in the content area; ignored while the view is
    // not playing. PartIndex is the player's part (-1 for the content).
    virtual void SendContentFrame(const TLedBitmap& AFrame, int APartIndex) = 0;

    // Content -----------------------------------------------------------------
    // The region's inner area in dots (without the border strips), which the
    // region's repaint draws into. Valid until the next UpdateImageSize. Made
    // on first use: a view that is never drawn holds no bitmap.
    virtual TLedBitmap& ContentBitmap() = 0;
    // The size ContentBitmap has (or will have when made), in dots.
    virtual QSize ContentSize() const = 0;
    // The region has finished drawing into the content bitmap: show it.
    virtual void ContentChanged() = 0;
    // Recomputes the bitmaps after a resize: the content bitmap becomes the
    // inner area in dots (at least 1 × 1), the minimum size 2 × strip
    // thickness × zoom with a border, else 8 × zoom.
    virtual void UpdateImageSize() = 0;

    // Callbacks the region sets -------------------------------------------------
    // After a change of size (see SetWidth) and of the border.
    virtual void SetOnResize(TEvent AHandler) = 0;
    virtual TEvent OnResize() const = 0;
    // After the user dragged the view, and after SetLimitRect.
    virtual void SetOnMoved(TEvent AHandler) = 0;
    // The user selected (true) or deselected the view.
    virtual void SetOnSelect(TBoolEvent AHandler) = 0;
    // The view asks to select its region's node in the project tree.
    virtual void SetOnNode(TBoolEvent AHandler) = 0;
    // The user double-clicked the view with the left button (views without
    // a mouse never fire it).
    virtual void SetOnDblClick(TEvent AHandler) { (void)AHandler; }
    virtual void SetSnapshotCallback(TSnapshotCallback AHandler) = 0;
};
