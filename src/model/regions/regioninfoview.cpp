/*
 * Gives a region its geometry, limit rectangle, zoom, selection, visibility, screen colours and
 * drawing, and keeps its view in step with its base info. Base-info coordinates are in dots, and
 * the view's bounds are those dots times the zoom. View callbacks such as resize, move and select
 * come back through the Image and View handlers, which divide the view's pixels by the zoom and
 * write them into the base info. While StoreBaseBounds copies bounds in, FStoringBounds turns off
 * limit clamping and the control setters. The content size is packed into the runtime block, where
 * the frame thread reads it.
 */
#include "model/regions/regioninfo.h"

#include "model/regions/iregionview.h"
#include "model/regions/regioninforuntime.h"
#include "model/screen/monitorinfo.h"

#include <QScopeGuard>
#include <algorithm>
#include <limits>

// Geometry -------------------------------------------------------------------

qint32 TRegionInfo::GetX() const
{
    return FBaseInfo.X();
}

qint32 TRegionInfo::GetY() const
{
    return FBaseInfo.Y();
}

qint32 TRegionInfo::GetWidth() const
{
    return FBaseInfo.Width();
}

qint32 TRegionInfo::GetHeight() const
{
    return FBaseInfo.Height();
}

TLedRect TRegionInfo::GetRect() const
{
    return TLedRect::Create(GetX(), GetY(), GetWidth(), GetHeight());
}

TLedRect TRegionInfo::GetInnerRect() const
{
    TLedRect Rect = GetRect();
    if (FFlashBorder.Enabled()) {
        const qint32 B = FFlashBorder.GetBorderWidth();
        // The border is taken off every side: a 64 × 32 rect at 0,0 with border 2 becomes 60 × 28
        // at 2,2.
        Rect = TLedRect::Create(Rect.X + B, Rect.Y + B, Rect.Width - 2 * B, Rect.Height - 2 * B);
    }
    return Rect;
}

QRect TRegionInfo::GetLimitRect() const
{
    // A quarter of the int range keeps QRect's width and height sums from overflowing.
    if (FStoringBounds) {
        // While the view's bounds are copied in, nothing is clamped.
        constexpr int Far = std::numeric_limits<int>::max() / 4;
        return QRect(QPoint(-Far, -Far), QPoint(Far, Far));
    }
    return QRect(QPoint(FRectLeft, FRectTop), QPoint(FRectRight, FRectBottom));
}

void TRegionInfo::SetLimitRect(qint32 ALeft, qint32 ATop, qint32 ARight, qint32 ABottom)
{
    StoreLimitRect(ALeft, ATop, ARight, ABottom);
    // The view gets the stored, narrowed values, not the arguments, so both hold the same
    // rectangle.
    FRegionImage.SetLimitRect(FRectLeft, FRectTop, FRectRight, FRectBottom);
}

void TRegionInfo::StoreLimitRect(qint32 ALeft, qint32 ATop, qint32 ARight, qint32 ABottom)
{
    // An area is at least one dot wide and high.
    FRectLeft = ClampedNarrow<qint16>(ALeft);
    FRectTop = ClampedNarrow<qint16>(ATop);
    // Each value is first narrowed to qint16, and right and bottom never fall below left and top:
    // 10,5,3,2 is stored as 10,5,10,5.
    FRectRight = std::max(ClampedNarrow<qint16>(ARight), FRectLeft);
    FRectBottom = std::max(ClampedNarrow<qint16>(ABottom), FRectTop);
}

// The kind is kept in three bits.
static_assert(RegionTypeCount <= 8);

void TRegionInfo::SetZoom(qint32 AValue)
{
    // A value of 0 becomes 1. An unchanged zoom makes no view call.
    const qint32 Value = std::clamp(AValue, 1, MaxZoom);
    if (Value == FZoom)
        return;
    FZoom = Value;
    FRegionImage.SetZoom(Value);
}

void TRegionInfo::UpdateImageBounds()
{
    // The view's resize notice must not run ImageResized during SetBounds, and the guard
    // reattaches the handler even if a call throws.
    DetachResizeHandler();
    const auto Reattach = qScopeGuard([this] { AttachResizeHandler(); });
    // With zoom 2, X 10 and width 64 become left 20 and width 128.
    FRegionImage.SetBounds(FZoom * GetX(), FZoom * GetY(), FZoom * GetWidth(), FZoom * GetHeight());
    FRegionImage.UpdateImageSize();
    RefreshContentSize();
}

void TRegionInfo::MoveToLeft()
{
    FBaseInfo.SetX(0);
}

void TRegionInfo::MoveToTop()
{
    FBaseInfo.SetY(0);
}

void TRegionInfo::MoveToRight()
{
    // X becomes the stored right limit itself, with the width not taken off.
    FBaseInfo.SetX(FRectRight);
}

void TRegionInfo::MoveToBottom()
{
    FBaseInfo.SetY(FRectBottom);
}

void TRegionInfo::SetName(const QString& AName)
{
    if (FBaseInfo.Name() != AName)
        FBaseInfo.SetName(AName);
    // The change is reported even when the name was already the same.
    DoChange(TChangedProperty::Name);
}

void TRegionInfo::SetControlLeft(int APixels)
{
    // While StoreBaseBounds runs, these calls leave the view untouched.
    if (!FStoringBounds)
        FRegionImage.SetLeft(APixels);
}

void TRegionInfo::SetControlTop(int APixels)
{
    if (!FStoringBounds)
        FRegionImage.SetTop(APixels);
}

void TRegionInfo::SetControlWidth(int APixels)
{
    if (!FStoringBounds)
        FRegionImage.SetWidth(APixels);
}

void TRegionInfo::SetControlHeight(int APixels)
{
    if (!FStoringBounds)
        FRegionImage.SetHeight(APixels);
}

void TRegionInfo::StoreBaseBounds(qint32 AX, qint32 AY, qint32 AWidth, qint32 AHeight)
{
    // The base info has no plain store: its setters are run with clamping,
    // events and the view switched off, which leaves exactly the values.
    FBaseInfo.ShareChangeTarget(nullptr);
    FStoringBounds = true;
    // The flag and the change target come back even if a setter throws.
    const auto Restore = qScopeGuard([&] {
        FStoringBounds = false;
        FBaseInfo.ShareChangeTarget(&FChangeTarget);
    });
    FBaseInfo.SetX(AX);
    FBaseInfo.SetY(AY);
    FBaseInfo.SetWidth(AWidth);
    FBaseInfo.SetHeight(AHeight);
}

// Selection and visibility ---------------------------------------------------

void TRegionInfo::SetSelected(bool AValue)
{
    FRegionImage.SetSelected(AValue);
    // Selecting also shows the region. Deselecting leaves it visible.
    if (AValue)
        SetVisible(true);
}

bool TRegionInfo::IsSelected() const
{
    return FRegionImage.IsSelected();
}

void TRegionInfo::SetVisible(bool AValue)
{
    if (FRegionImage.IsVisible() == AValue)
        return;
    FRegionImage.SetVisible(AValue);
    // Only showing a region redraws it from the editor.
    if (AValue)
        UpdateFromEditor(nullptr);
}

bool TRegionInfo::IsVisible() const
{
    return FRegionImage.IsVisible();
}

// Callbacks of the view ------------------------------------------------------

void TRegionInfo::AttachResizeHandler()
{
    FResizeAttached = true;
}

void TRegionInfo::DetachResizeHandler()
{
    FResizeAttached = false;
}

void TRegionInfo::ViewResized()
{
    // While detached, a resize leaves the base info and content size alone.
    if (FResizeAttached)
        ImageResized();
}

void TRegionInfo::ViewDblClicked()
{
    if (const auto& Handler = OnDblClick())
        Handler(this);
}

void TRegionInfo::ImageResized()
{
    FResizing = true;
    DetachResizeHandler();
    const auto Reattach = qScopeGuard([this] {
        AttachResizeHandler();
        FResizing = false;
    });
    FRegionImage.UpdateImageSize();
    RefreshContentSize();
    if (FBoundsSync) {
        // Stored as they are: no clamping and no base-info event.
        StoreBaseBounds(FRegionImage.Left() / FZoom, FRegionImage.Top() / FZoom, FRegionImage.Width() / FZoom,
                        FRegionImage.Height() / FZoom);
    }
    // Until the region is ready, only its background is drawn.
    if (FReady)
        UpdateFromEditor(nullptr);
    else
        Repaint();
    FireBaseInfoChange();
}

void TRegionInfo::ImageMoved()
{
    // These go through the ordinary setters, unlike the bounds copied in by ImageResized.
    FBaseInfo.SetX(FRegionImage.Left() / FZoom);
    FBaseInfo.SetY(FRegionImage.Top() / FZoom);
    FireBaseInfoChange();
}

void TRegionInfo::ImageNodeEvent(bool AValue)
{
    // The control asks for its node: the same as selecting the region.
    ImageSelectEvent(AValue);
}

void TRegionInfo::ImageSelectEvent(bool AValue)
{
    const TRuntime* State = ExistingRuntime();
    // The handler lives in the runtime block, so without one nothing is called.
    if (State && State->EventHandlers.OnSelect)
        State->EventHandlers.OnSelect(this, AValue);
}

// Colours of the screen --------------------------------------------------------

quint8 TRegionInfo::GetColorMode() const
{
    return FScreen ? FScreen->ColorMode() : 0;
}

quint8 TRegionInfo::GetColorGrayed() const
{
    return FScreen ? FScreen->ColorGrayed() : 0;
}

bool TRegionInfo::UseTiledColorPatterns() const
{
    // Only a three-primaries screen with grayed value 2 goes without tiled patterns. With no
    // screen, both values read 0.
    return !(GetColorMode() == TMonitorInfo::ThreePrimaries && GetColorGrayed() == 2);
}

// Without a screen, the outputs are left as they were.
bool TRegionInfo::GetScreenColors(quint8& AColorMode, quint8& AColorGrayed) const
{
    if (!FScreen)
        return false;
    AColorMode = FScreen->ColorMode();
    AColorGrayed = FScreen->ColorGrayed();
    return true;
}

// Drawing ----------------------------------------------------------------------

void TRegionInfo::DrawBackground(TLedBitmap& ABitmap) const
{
    FBaseInfo.DrawBackground(ABitmap.Image());
}

namespace {
// Open TDeferDrawing scopes.
int GDeferredDrawing = 0;
} // namespace

TRegionInfo::TDeferDrawing::TDeferDrawing()
{
    // The count is shared by all regions and counts nested scopes, so while any scope is open, no
    // region repaints.
    ++GDeferredDrawing;
}

TRegionInfo::TDeferDrawing::~TDeferDrawing()
{
    --GDeferredDrawing;
}

bool TRegionInfo::DrawingDeferred()
{
    return GDeferredDrawing > 0;
}

void TRegionInfo::Repaint()
{
    // Nothing is drawn later for a skipped repaint.
    if (DrawingDeferred())
        return;
    DrawBackground(FRegionImage.ContentBitmap());
    FRegionImage.ContentChanged();
}

void TRegionInfo::RefreshContentSize()
{
    // Without a runtime block no frame thread runs, and ContentSize reads
    // the view itself.
    if (TRuntime* State = ExistingRuntime())
        State->StoreContentSize(TRuntime::AtLeastOneDot(FRegionImage.ContentSize()));
}

QSize TRegionInfo::ContentSize() const
{
    const TRuntime* State = ExistingRuntime();
    if (!State)
        return TRuntime::AtLeastOneDot(FRegionImage.ContentSize());
    const quint64 Size = State->ContentSize.load();
    // The width comes from the high half: 64 × 32 is stored as 64 shifted left 32 bits, ORed with
    // 32.
    return QSize(int(quint32(Size >> 32)), int(quint32(Size)));
}
