#include "model/regions/regionviewstate.h"

#include <algorithm>

TRegionViewState::TRegionViewState()
{
    UpdateImageSize();
}

int TRegionViewState::ConstrainWidth(int AValue) const
{
    // As a control's size constraints: the minimum first, the maximum wins.
    int Value = std::max(AValue, FMinWidth);
    if (FMaxWidth > 0)
        Value = std::min(Value, FMaxWidth);
    return std::max(Value, 1);
}

int TRegionViewState::ConstrainHeight(int AValue) const
{
    int Value = std::max(AValue, FMinHeight);
    if (FMaxHeight > 0)
        Value = std::min(Value, FMaxHeight);
    return std::max(Value, 1);
}

void TRegionViewState::ApplyBounds(int ALeft, int ATop, int AWidth, int AHeight, bool AFireResize)
{
    const int NewWidth = ConstrainWidth(AWidth);
    const int NewHeight = ConstrainHeight(AHeight);
    const bool Resized = NewWidth != FWidth || NewHeight != FHeight;
    FLeft = ALeft;
    FTop = ATop;
    FWidth = NewWidth;
    FHeight = NewHeight;
    if (Resized && AFireResize)
        Fire(FOnResize);
}

void TRegionViewState::SetWidth(int AValue)
{
    ApplyBounds(FLeft, FTop, AValue, FHeight, true);
}

void TRegionViewState::SetHeight(int AValue)
{
    ApplyBounds(FLeft, FTop, FWidth, AValue, true);
}

void TRegionViewState::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    ApplyBounds(ALeft, ATop, AWidth, AHeight, true);
}

void TRegionViewState::SetMinSize(int AWidth, int AHeight)
{
    FMinWidth = std::max(AWidth, 0);
    FMinHeight = std::max(AHeight, 0);
    ApplyBounds(FLeft, FTop, FWidth, FHeight, true);
}

void TRegionViewState::SetMaxSize(int AWidth, int AHeight)
{
    FMaxWidth = std::max(AWidth, 0);
    FMaxHeight = std::max(AHeight, 0);
    ApplyBounds(FLeft, FTop, FWidth, FHeight, true);
}

void TRegionViewState::SetLimitRect(int ALeft, int ATop, int ARight, int ABottom)
{
    FLimitSet = true;
    FLimit = QRect(QPoint(ALeft, ATop), QPoint(std::max(ARight, ALeft), std::max(ABottom, ATop)));
    FMaxWidth = FLimit.width() * FZoom;
    FMaxHeight = FLimit.height() * FZoom;
    // The size first (a smaller area shrinks the view), then the position.
    ApplyBounds(FLeft, FTop, FWidth, FHeight, true);
    const int AreaLeft = FLimit.left() * FZoom;
    const int AreaTop = FLimit.top() * FZoom;
    const int AreaRight = (FLimit.right() + 1) * FZoom; // exclusive
    const int AreaBottom = (FLimit.bottom() + 1) * FZoom;
    if (FLeft + FWidth > AreaRight)
        FLeft = AreaRight - FWidth;
    if (FLeft < AreaLeft)
        FLeft = AreaLeft;
    if (FTop + FHeight > AreaBottom)
        FTop = AreaBottom - FHeight;
    if (FTop < AreaTop)
        FTop = AreaTop;
    Fire(FOnMoved);
}

void TRegionViewState::SetZoom(int AZoom)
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

void TRegionViewState::SetBorderVisible(bool AVisible)
{
    FBorderVisible = AVisible;
    Fire(FOnResize);
}

void TRegionViewState::SetBorderBitmap(const QImage& APattern)
{
    FBorderPattern = APattern;
    Fire(FOnResize);
}

void TRegionViewState::UpdateImageSize()
{
    const int Thickness = FBorderVisible ? BorderThickness() : 0;
    const QSize Image = ImageSize();
    FContentSize = QSize(std::max(Image.width() - 2 * Thickness, 1), std::max(Image.height() - 2 * Thickness, 1));
    // The new minimum applies to the next resize; the current size stays.
    FMinWidth = Thickness > 0 ? 2 * Thickness * FZoom : DefaultMinSize * FZoom;
    FMinHeight = FMinWidth;
}

QSize TRegionViewState::ImageSize() const
{
    return QSize(std::max(FWidth / FZoom, 1), std::max(FHeight / FZoom, 1));
}

void TRegionViewState::CopyTo(IRegionView& AView) const
{
    AView.SetZoom(FZoom);
    AView.SetShowFrame(FShowFrame);
    AView.SetEditable(FEditable);
    if (FLimitSet)
        AView.SetLimitRect(FLimit.left(), FLimit.top(), FLimit.right(), FLimit.bottom());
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
    AView.SetOnResize(FOnResize);
    AView.SetOnMoved(FOnMoved);
    AView.SetOnSelect(FOnSelect);
    AView.SetOnNode(FOnNode);
    AView.SetSnapshotCallback(FSnapshot);
}
