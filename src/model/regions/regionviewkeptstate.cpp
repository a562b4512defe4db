#include "model/regions/regionviewkeptstate.h"

#include "model/regions/iregionview.h"

#include <algorithm>

TRegionViewKeptState::TRegionViewKeptState()
    : FWidth(IRegionView::DefaultMinSize), FHeight(IRegionView::DefaultMinSize),
      FMinWidth(IRegionView::DefaultMinSize), FMinHeight(IRegionView::DefaultMinSize),
      FBorderSpeed(IRegionView::DefaultBorderSpeed), FBorderMode(IRegionView::DefaultBorderMode)
{
    UpdateImageSize();
}

int TRegionViewKeptState::ConstrainWidth(int AValue) const
{
    // As a control's size constraints: the minimum first, the maximum wins.
    int Value = std::max(AValue, FMinWidth);
    if (FMaxWidth > 0)
        Value = std::min(Value, FMaxWidth);
    return std::max(Value, 1);
}

int TRegionViewKeptState::ConstrainHeight(int AValue) const
{
    int Value = std::max(AValue, FMinHeight);
    if (FMaxHeight > 0)
        Value = std::min(Value, FMaxHeight);
    return std::max(Value, 1);
}

bool TRegionViewKeptState::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    const int NewWidth = ConstrainWidth(AWidth);
    const int NewHeight = ConstrainHeight(AHeight);
    const bool Resized = NewWidth != FWidth || NewHeight != FHeight;
    FLeft = ALeft;
    FTop = ATop;
    FWidth = NewWidth;
    FHeight = NewHeight;
    return Resized;
}

bool TRegionViewKeptState::SetMinSize(int AWidth, int AHeight)
{
    FMinWidth = std::max(AWidth, 0);
    FMinHeight = std::max(AHeight, 0);
    return SetBounds(FLeft, FTop, FWidth, FHeight);
}

bool TRegionViewKeptState::SetMaxSize(int AWidth, int AHeight)
{
    FMaxWidth = std::max(AWidth, 0);
    FMaxHeight = std::max(AHeight, 0);
    return SetBounds(FLeft, FTop, FWidth, FHeight);
}

bool TRegionViewKeptState::SetLimit(int ALeft, int ATop, int ARight, int ABottom)
{
    FLimitSet = true;
    FLimitLeft = ALeft;
    FLimitTop = ATop;
    FLimitRight = std::max(ARight, ALeft);
    FLimitBottom = std::max(ABottom, ATop);
    const QRect Limit = LimitRect();
    FMaxWidth = Limit.width() * FZoom;
    FMaxHeight = Limit.height() * FZoom;
    // The size first (a smaller area shrinks the view); the position follows
    // in PullInsideLimit.
    return SetBounds(FLeft, FTop, FWidth, FHeight);
}

void TRegionViewKeptState::PullInsideLimit()
{
    const int AreaLeft = FLimitLeft * FZoom;
    const int AreaTop = FLimitTop * FZoom;
    const int AreaRight = (FLimitRight + 1) * FZoom; // exclusive
    const int AreaBottom = (FLimitBottom + 1) * FZoom;
    if (FLeft + FWidth > AreaRight)
        FLeft = AreaRight - FWidth;
    if (FLeft < AreaLeft)
        FLeft = AreaLeft;
    if (FTop + FHeight > AreaBottom)
        FTop = AreaBottom - FHeight;
    if (FTop < AreaTop)
        FTop = AreaTop;
}

void TRegionViewKeptState::SetZoom(int AZoom)
{
    const int NewZoom = std::max(AZoom, 1);
    if (NewZoom == FZoom)
        return;
    const auto Scale = [&](int AValue) { return int(qint64(AValue) * NewZoom / FZoom); };
    FLeft = Scale(FLeft);
    FTop = Scale(FTop);
    FWidth = std::max(Scale(FWidth), 1);
    FHeight = std::max(Scale(FHeight), 1);
    FMinWidth = Scale(FMinWidth);
    FMinHeight = Scale(FMinHeight);
    FMaxWidth = Scale(FMaxWidth);
    FMaxHeight = Scale(FMaxHeight);
    FZoom = NewZoom;
}

void TRegionViewKeptState::UpdateImageSize()
{
    const int Thickness = FBorderVisible ? BorderThickness() : 0;
    const QSize Image = ImageSize();
    FContentWidth = std::max(Image.width() - 2 * Thickness, 1);
    FContentHeight = std::max(Image.height() - 2 * Thickness, 1);
    // The new minimum applies to the next resize; the current size stays.
    FMinWidth = Thickness > 0 ? 2 * Thickness * FZoom : IRegionView::DefaultMinSize * FZoom;
    FMinHeight = FMinWidth;
}

QSize TRegionViewKeptState::ImageSize() const
{
    return QSize(std::max(FWidth / FZoom, 1), std::max(FHeight / FZoom, 1));
}

void TRegionViewKeptState::CopyTo(IRegionView& AView) const
{
    AView.SetZoom(FZoom);
    AView.SetShowFrame(FShowFrame);
    AView.SetEditable(FEditable);
    if (FLimitSet)
        AView.SetLimitRect(FLimitLeft, FLimitTop, FLimitRight, FLimitBottom);
    AView.SetBorderSpeed(FBorderSpeed);
    AView.SetBorderMode(FBorderMode);
    if (!FBorderPattern.isNull())
        AView.SetBorderBitmap(FBorderPattern);
    if (FBorderVisible)
        AView.SetBorderVisible(true);
    // No constraint may hold the bounds back while they are copied; the
    // constraints follow, and the bounds already keep them.
    AView.SetMinSize(0, 0);
    AView.SetMaxSize(0, 0);
    AView.SetBounds(FLeft, FTop, FWidth, FHeight);
    AView.UpdateImageSize();
    AView.SetMinSize(FMinWidth, FMinHeight);
    AView.SetMaxSize(FMaxWidth, FMaxHeight);
    AView.SetSelected(FSelected);
    AView.SetPlaying(FPlaying);
    AView.SetVisible(FVisible);
    if (FSentToBack)
        AView.SendToBack();
}
