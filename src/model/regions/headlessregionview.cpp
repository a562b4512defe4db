#include "model/regions/headlessregionview.h"

#include <algorithm>

THeadlessRegionView::THeadlessRegionView()
{
    UpdateImageSize();
}

int THeadlessRegionView::ConstrainWidth(int AValue) const
{
    // As a control's size constraints: the minimum first, the maximum wins.
    int Value = std::max(AValue, FMinWidth);
    if (FMaxWidth > 0)
        Value = std::min(Value, FMaxWidth);
    return std::max(Value, 1);
}

int THeadlessRegionView::ConstrainHeight(int AValue) const
{
    int Value = std::max(AValue, FMinHeight);
    if (FMaxHeight > 0)
        Value = std::min(Value, FMaxHeight);
    return std::max(Value, 1);
}

void THeadlessRegionView::ApplyBounds(int ALeft, int ATop, int AWidth, int AHeight, bool AFireResize)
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

void THeadlessRegionView::SetWidth(int AValue)
{
    ApplyBounds(FLeft, FTop, AValue, FHeight, true);
}

void THeadlessRegionView::SetHeight(int AValue)
{
    ApplyBounds(FLeft, FTop, FWidth, AValue, true);
}

void THeadlessRegionView::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    ApplyBounds(ALeft, ATop, AWidth, AHeight, true);
}

void THeadlessRegionView::SetMinSize(int AWidth, int AHeight)
{
    FMinWidth = std::max(AWidth, 0);
    FMinHeight = std::max(AHeight, 0);
    ApplyBounds(FLeft, FTop, FWidth, FHeight, true);
}

void THeadlessRegionView::SetMaxSize(int AWidth, int AHeight)
{
    FMaxWidth = std::max(AWidth, 0);
    FMaxHeight = std::max(AHeight, 0);
    ApplyBounds(FLeft, FTop, FWidth, FHeight, true);
}

void THeadlessRegionView::SetLimitRect(int ALeft, int ATop, int ARight, int ABottom)
{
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

void THeadlessRegionView::SetZoom(int AZoom)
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

void THeadlessRegionView::SetSelected(bool AValue)
{
    // A canvas control also brings itself to the front; there is no order here.
    FSelected = AValue;
}

void THeadlessRegionView::SetBorderVisible(bool AVisible)
{
    FBorderVisible = AVisible;
    Fire(FOnResize);
}

void THeadlessRegionView::SetBorderBitmap(const QImage& APattern)
{
    FBorderPattern = APattern;
    Fire(FOnResize);
}

void THeadlessRegionView::SetPlaying(bool AValue)
{
    FPlaying = AValue;
}

void THeadlessRegionView::SendContentFrame(const TLedBitmap& AFrame, int APartIndex)
{
    std::lock_guard Lock(FFramesLock);
    if (!FPlaying) {
        ++FIgnoredFrameCount;
        return;
    }
    ++FFrameCount;
    FFrames.push_back(TReceivedFrame{AFrame, APartIndex, TClock::now()});
    while (int(FFrames.size()) > KeptFrameCount)
        FFrames.pop_front();
}

TLedBitmap& THeadlessRegionView::ContentBitmap()
{
    if (FContentBitmap.IsNull() || QSize(FContentBitmap.GetWidth(), FContentBitmap.GetHeight()) != FContentSize)
        FContentBitmap = TLedBitmap(FContentSize.width(), FContentSize.height());
    return FContentBitmap;
}

void THeadlessRegionView::UpdateImageSize()
{
    const int Thickness = FBorderVisible ? BorderThickness() : 0;
    const QSize Image = ImageSize();
    const int ContentWidth = std::max(Image.width() - 2 * Thickness, 1);
    const int ContentHeight = std::max(Image.height() - 2 * Thickness, 1);
    FContentSize = QSize(ContentWidth, ContentHeight);
    // A bitmap of the old size goes; the new one is made when drawn into.
    if (!FContentBitmap.IsNull() && QSize(FContentBitmap.GetWidth(), FContentBitmap.GetHeight()) != FContentSize)
        FContentBitmap = TLedBitmap();
    // The new minimum applies to the next resize; the current size stays.
    FMinWidth = Thickness > 0 ? 2 * Thickness * FZoom : DefaultMinSize * FZoom;
    FMinHeight = FMinWidth;
}

QSize THeadlessRegionView::ImageSize() const
{
    return QSize(std::max(FWidth / FZoom, 1), std::max(FHeight / FZoom, 1));
}

void THeadlessRegionView::DragTo(int ALeft, int ATop)
{
    FLeft = ALeft;
    FTop = ATop;
    Fire(FOnMoved);
}

void THeadlessRegionView::Click(bool ASelect)
{
    if (FOnSelect)
        FOnSelect(ASelect);
    if (FOnNode)
        FOnNode(ASelect);
}

std::unique_ptr<TLedBitmap> THeadlessRegionView::TakeSnapshot() const
{
    return FSnapshot ? FSnapshot() : nullptr;
}

int THeadlessRegionView::FrameCount() const
{
    std::lock_guard Lock(FFramesLock);
    return FFrameCount;
}

int THeadlessRegionView::IgnoredFrameCount() const
{
    std::lock_guard Lock(FFramesLock);
    return FIgnoredFrameCount;
}

std::vector<THeadlessRegionView::TReceivedFrame> THeadlessRegionView::Frames() const
{
    std::lock_guard Lock(FFramesLock);
    return std::vector<TReceivedFrame>(FFrames.begin(), FFrames.end());
}

TLedBitmap THeadlessRegionView::LastFrame() const
{
    std::lock_guard Lock(FFramesLock);
    return FFrames.empty() ? TLedBitmap() : FFrames.back().Frame;
}

void THeadlessRegionView::ClearFrames()
{
    std::lock_guard Lock(FFramesLock);
    FFrames.clear();
    FFrameCount = 0;
    FIgnoredFrameCount = 0;
}
