/*
 * A region on the editing canvas, drawn as a widget whose size in pixels is its size in dots times
 * the zoom. Each paint renders the content bitmap or the latest preview frame, centred on the
 * screen background. Around it goes an optional border built from one pattern rotated into four
 * strips. During preview, four players animate those strips. In edit mode, presses and moves
 * select the region and drag-move or drag-resize it. Each drag step works from the geometry at the
 * press and stays inside the limit area. Release snaps the result to whole dots and reports it
 * through FOnResize and FOnMoved. InstallRegionControls makes the region view factory create these
 * controls on the canvas.
 */
#include "ui/canvas/regionimage.h"

#include "common/colour/signcolorconstants.h"
#include "effects/transitions/animators/animatorimage.h"
#include "effects/transitions/transitions.h"
#include "model/regions/regionviewfactory.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTransform>
#include <algorithm>
#include <climits>

namespace {

// The border players' transitions by mode (1 to 5) and strip (top, bottom,
// left, right); mode 0 does not animate.
constexpr AnimateType BorderAnimations[5][4] = {
    {AnimateType::Animator49, AnimateType::Animator50, AnimateType::Animator52, AnimateType::Animator51},
    {AnimateType::Animator50, AnimateType::Animator49, AnimateType::Animator51, AnimateType::Animator52},
    {AnimateType::Animator888, AnimateType::Animator888, AnimateType::Animator888, AnimateType::Animator888},
    {AnimateType::Animator889, AnimateType::Animator890, AnimateType::Animator892, AnimateType::Animator891},
    {AnimateType::Animator890, AnimateType::Animator889, AnimateType::Animator891, AnimateType::Animator892},
};

// The next multiple of AStep at or above AValue (AStep > 0).
int RoundUp(int AValue, int AStep)
{
    // Folding the remainder back to non-negative makes negative values round up too. RoundUp(-7,
    // 4): -7 % 4 is -3, the rest is 1, giving -4. RoundUp(10, 4) gives 12.
    const int Rest = ((AValue % AStep) + AStep) % AStep;
    return Rest == 0 ? AValue : AValue + AStep - Rest;
}

QColor ScreenBackColor()
{
    // TColor is 0xBBGGRR.
    const TColor Color = GetScreenBackColor();
    return QColor(Color & 0xFF, (Color >> 8) & 0xFF, (Color >> 16) & 0xFF);
}

} // namespace

TRegionImage::TRegionImage(QWidget* AParent)
    : QWidget(AParent)
{
    // RenderImage fills the whole widget, so Qt need not clear the background before painting.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Tracking delivers moves without a pressed button, so the cursor can follow HitTest while
    // hovering.
    setMouseTracking(true);
    setGeometry(0, 0, DefaultMinSize, DefaultMinSize);
    // Derives the content size and the minimum size from the starting geometry.
    UpdateImageSize();
}

TRegionImage::~TRegionImage()
{
    // The players end their threads and drop undelivered frames here.
    StopBorderAnimation();
}

// The first matching test wins. The bottom-right corner covers the last 5 pixels both ways. For W
// = 100, H = 50: (97, 47) is hmRightBottom and (50, 47) is hmBottom. (0, 20) and (5, 20) fall
// through every test to hmNone, because column 0 and column 5 belong to no edge band.
TRegionImage::THitMode TRegionImage::HitTest(int X, int Y, int W, int H)
{
    if (X >= W - 5 && Y >= H - 5)
        return hmRightBottom;
    if (X > 0 && X <= 4 && Y > 0 && Y <= 4)
        return hmLeftTop;
    if (X > W - 5 && X < W && Y > 0 && Y < 5)
        return hmTopRight;
    if (X > 0 && X < 5 && Y > H - 5 && Y < H)
        return hmLeftBottom;
    if (X > 5 && X < W - 5 && Y > 5 && Y < H - 5)
        return hmMove;
    if (X > 0 && X <= 4)
        return hmLeft;
    if (Y > 0 && Y <= 4)
        return hmTop;
    if (X >= W - 5)
        return hmRight;
    if (Y < H - 5)
        return hmNone;
    return hmBottom;
}

// Geometry ---------------------------------------------------------------------

int TRegionImage::ConstrainWidth(int AValue) const
{
    // As a control's size constraints: the minimum first, the maximum wins.
    int Value = std::max(AValue, FMinWidth);
    // A maximum of 0 means none. With min 8 and max 40, 50 gives 40 and 3 gives 8; a maximum below
    // the minimum still wins.
    if (FMaxWidth > 0)
        Value = std::min(Value, FMaxWidth);
    // Never below one pixel, even with both limits at 0.
    return std::max(Value, 1);
}

int TRegionImage::ConstrainHeight(int AValue) const
{
    int Value = std::max(AValue, FMinHeight);
    if (FMaxHeight > 0)
        Value = std::min(Value, FMaxHeight);
    return std::max(Value, 1);
}

void TRegionImage::ApplyBounds(int ALeft, int ATop, int AWidth, int AHeight, bool AFireResize)
{
    const int NewWidth = ConstrainWidth(AWidth);
    const int NewHeight = ConstrainHeight(AHeight);
    // Compared before setGeometry, against the old size.
    const bool Resized = NewWidth != width() || NewHeight != height();
    setGeometry(ALeft, ATop, NewWidth, NewHeight);
    // Only when the size changed and a handler is set is the handler called, in place of update();
    // a move alone just repaints.
    if (Resized && AFireResize && FOnResize)
        FOnResize();
    else
        update();
}

void TRegionImage::SetWidth(int AValue)
{
    ApplyBounds(x(), y(), AValue, height(), true);
}

void TRegionImage::SetHeight(int AValue)
{
    ApplyBounds(x(), y(), width(), AValue, true);
}

void TRegionImage::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    ApplyBounds(ALeft, ATop, AWidth, AHeight, true);
}

void TRegionImage::SetMinSize(int AWidth, int AHeight)
{
    // Negative sizes count as 0, that is, no minimum.
    FMinWidth = std::max(AWidth, 0);
    FMinHeight = std::max(AHeight, 0);
    ApplyBounds(x(), y(), width(), height(), true);
}

void TRegionImage::SetMaxSize(int AWidth, int AHeight)
{
    // 0 removes the maximum, since ConstrainWidth and ConstrainHeight ignore a zero maximum.
    FMaxWidth = std::max(AWidth, 0);
    FMaxHeight = std::max(AHeight, 0);
    ApplyBounds(x(), y(), width(), height(), true);
}

QRect TRegionImage::LimitArea() const
{
    // Without a limit the area is a quarter of the int range each way, so left plus width in
    // DragStep and SetLimitRect cannot overflow.
    if (!FHasLimit)
        return QRect(QPoint(INT_MIN / 4, INT_MIN / 4), QPoint(INT_MAX / 4, INT_MAX / 4));
    // FLimit is in dots; a limit 10 dots from the left at zoom 3 starts at pixel 30.
    return QRect(FLimit.left() * FZoom, FLimit.top() * FZoom, FLimit.width() * FZoom, FLimit.height() * FZoom);
}

void TRegionImage::SetLimitRect(int ALeft, int ATop, int ARight, int ABottom)
{
    // An inverted rectangle collapses to a single dot: (10, 5, 2, 20) gives right = 10, so the
    // width is 1.
    FLimit = QRect(QPoint(ALeft, ATop), QPoint(std::max(ARight, ALeft), std::max(ABottom, ATop)));
    FHasLimit = true;
    // The limit also caps the control's size, in pixels at the current zoom.
    FMaxWidth = FLimit.width() * FZoom;
    FMaxHeight = FLimit.height() * FZoom;
    // The size first (a smaller area shrinks the control), then the position.
    ApplyBounds(x(), y(), width(), height(), true);
    const QRect Area = LimitArea();
    int NewLeft = x();
    int NewTop = y();
    // The right edge is pulled in first, then the left edge wins. In area 0..200, a 50-wide
    // control at 180 moves to 150.
    if (NewLeft + width() > Area.left() + Area.width())
        NewLeft = Area.left() + Area.width() - width();
    NewLeft = std::max(NewLeft, Area.left());
    if (NewTop + height() > Area.top() + Area.height())
        NewTop = Area.top() + Area.height() - height();
    NewTop = std::max(NewTop, Area.top());
    move(NewLeft, NewTop);
    // Fires the moved callback even when the position did not change.
    Fire(FOnMoved);
}

void TRegionImage::SetZoom(int AZoom)
{
    const int NewZoom = std::max(AZoom, 1);
    if (NewZoom == FZoom)
        return;
    // Divides before multiplying, dropping any part of a dot. Going from zoom 3 to zoom 2, x = 30
    // and x = 31 both become 20.
    const auto Scale = [&](int AValue) { return NewZoom * (AValue / FZoom); };
    FMaxWidth = Scale(FMaxWidth);
    FMaxHeight = Scale(FMaxHeight);
    FMinWidth = Scale(FMinWidth);
    FMinHeight = Scale(FMinHeight);
    // Scaling a very small size can give 0, so width and height are held at least 1 pixel.
    setGeometry(Scale(x()), Scale(y()), std::max(Scale(width()), 1), std::max(Scale(height()), 1));
    FZoom = NewZoom;
    update();
}

void TRegionImage::SetSelected(bool AValue)
{
    // Selecting again raises the control too: regions shown after it was
    // selected (a program made visible) lie above it.
    if (AValue && FEditable)
        raise();
    // The raise above happens even when the state does not change.
    if (AValue == FSelected)
        return;
    FSelected = AValue;
    update();
}

void TRegionImage::SetShowFrame(bool AValue)
{
    FShowFrame = AValue;
    update();
}

// Border ----------------------------------------------------------------------------

void TRegionImage::SetBorderVisible(bool AVisible)
{
    if (AVisible == FBorderVisible)
        return;
    FBorderVisible = AVisible;
    // The border thickness changes the content area, so the resize handler runs.
    Fire(FOnResize);
    update();
}

void TRegionImage::SetBorderBitmap(const QImage& APattern)
{
    // Every strip and frame is RGB32, matching the images they are painted over.
    FBorderPattern = APattern.isNull() ? QImage() : APattern.convertToFormat(QImage::Format_RGB32);
    FStrips = {};
    FBorderFrames = {};
    if (!FBorderPattern.isNull()) {
        FStrips[0] = FBorderPattern;
        // The strip indices are top, bottom, left and right, the same order as the
        // BorderAnimations columns and the parts in RenderImage. The top strip is the pattern as
        // given; the others are rotated from it.
        FStrips[1] = FBorderPattern.transformed(QTransform().rotate(180));
        FStrips[2] = FBorderPattern.transformed(QTransform().rotate(270));
        FStrips[3] = FBorderPattern.transformed(QTransform().rotate(90));
    }
    Fire(FOnResize);
    update();
}

void TRegionImage::StartBorderAnimation()
{
    // Nothing animates without a visible border, without a pattern, or for a mode outside 1..5
    // (mode 0 included).
    if (!FBorderVisible || FStrips[0].isNull() || FBorderMode <= 0 || FBorderMode > 5)
        return;
    // Transitions are registered before any player is made.
    RegisterTransitions();
    for (int Part = 0; Part < 4; ++Part) {
        auto Player = AnimatorImage::CreatePart(Part);
        // With speed 5, the delay is 50.
        Player->Delay = FBorderSpeed * 10;
        // The guard lets the frame handler detect a destroyed control before it touches any
        // member.
        QPointer<TRegionImage> Self(this);
        Player->OnFrame = [this, Self](int, const TLedBitmap& AFrame, int APartIndex) {
            // Delivered on this thread; a frame after the preview stopped is dropped.
            if (!Self || !FPlaying || APartIndex < 0 || APartIndex > 3)
                return;
            FBorderFrames[APartIndex] = AFrame.Image();
            update();
        };
        const TLedBitmap Strip(FStrips[Part]);
        Player->Play(BorderAnimations[FBorderMode - 1][Part], &Strip, {}, true, Strip.GetWidth(), Strip.GetHeight());
        // Kept so StopBorderAnimation can stop each player and release it.
        FBorderAnimators[Part] = std::move(Player);
    }
}

void TRegionImage::StopBorderAnimation()
{
    for (auto& Player : FBorderAnimators) {
        if (Player)
            Player->Stop();
        // Released even when already null, so every slot ends empty.
        Player.reset();
    }
    // Cleared frames make DrawBorderPart fall back to the static strips.
    FBorderFrames = {};
}

// Preview ---------------------------------------------------------------------------

void TRegionImage::SetPlaying(bool AValue)
{
    if (AValue == FPlaying)
        return;
    FPlaying = AValue;
    // Dropped both on start and on stop, so the content shows until the first preview frame
    // arrives.
    FPreviewFrame = QImage();
    if (FPlaying) {
        // Any drag in progress ends; mouse events are ignored while playing.
        FDragging = false;
        unsetCursor();
        StartBorderAnimation();
    } else {
        StopBorderAnimation();
    }
    update();
}

void TRegionImage::SendContentFrame(const TLedBitmap& AFrame, int APartIndex)
{
    // Frames of a preview that has stopped are dropped.
    if (!FPlaying || AFrame.IsNull())
        return;
    // The content area black, the frame at its top-left corner.
    QImage Content(std::max(FContentSize.width(), 1), std::max(FContentSize.height(), 1), QImage::Format_RGB32);
    Content.fill(ScreenBackColor());
    QPainter Painter(&Content);
    // A frame larger than the content area is clipped at its right and bottom.
    Painter.drawImage(0, 0, AFrame.Image());
    Painter.end();
    FPreviewFrame = Content;
    update();
}

// Content ---------------------------------------------------------------------------

TLedBitmap& TRegionImage::ContentBitmap()
{
    // Remade whenever FContentSize has changed, so callers always draw into a bitmap of the
    // current content size.
    if (FContentBitmap.IsNull() || QSize(FContentBitmap.GetWidth(), FContentBitmap.GetHeight()) != FContentSize)
        FContentBitmap = TLedBitmap(FContentSize.width(), FContentSize.height());
    return FContentBitmap;
}

void TRegionImage::UpdateImageSize()
{
    const int Thickness = FBorderVisible ? BorderThickness() : 0;
    // At 200 × 100 pixels, zoom 2 and thickness 3, the image is 100 × 50 dots and the content 94 ×
    // 44.
    const int ImageWidth = std::max(width() / FZoom, 1);
    const int ImageHeight = std::max(height() / FZoom, 1);
    const int ContentWidth = std::max(ImageWidth - 2 * Thickness, 1);
    const int ContentHeight = std::max(ImageHeight - 2 * Thickness, 1);
    FContentSize = QSize(ContentWidth, ContentHeight);
    // A bitmap of the old size goes; the new one is made when drawn into.
    if (!FContentBitmap.IsNull() && QSize(FContentBitmap.GetWidth(), FContentBitmap.GetHeight()) != FContentSize)
        FContentBitmap = TLedBitmap();
    // The new minimum applies to the next resize; the current size stays.
    FMinWidth = Thickness > 0 ? 2 * Thickness * FZoom : DefaultMinSize * FZoom;
    FMinHeight = FMinWidth;
    update();
}

// Painting --------------------------------------------------------------------------

void TRegionImage::DrawBorderPart(QPainter& APainter, int APart, const QRect& ARect) const
{
    // An animated frame takes precedence over the static strip.
    const QImage& Source = FBorderFrames[APart].isNull() ? FStrips[APart] : FBorderFrames[APart];
    if (Source.isNull() || ARect.isEmpty())
        return;
    // Each dot becomes a zoom × zoom block; tiled from the rectangle's corner.
    const QImage Enlarged =
        Source.scaled(Source.width() * FZoom, Source.height() * FZoom, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    QBrush Brush(Enlarged);
    // Moves the tiling origin to the strip's corner, so the pattern starts at each strip's
    // top-left and not at the widget's.
    Brush.setTransform(QTransform::fromTranslate(ARect.left(), ARect.top()));
    APainter.fillRect(ARect, Brush);
}

void TRegionImage::DrawGrid(QPainter& APainter, const QRect& ARect) const
{
    // At zoom 1 every pixel is a dot, so no grid is drawn.
    if (FZoom < 2)
        return;
    // One line along the top and the left edge of every dot.
    APainter.setPen(QColor::fromRgb(GridColor));
    // Starts at the first multiple of the zoom inside the rectangle; at zoom 3 the lines fall on
    // 0, 3, 6 and so on, the dot boundaries.
    for (int X = RoundUp(ARect.left(), FZoom); X <= ARect.right(); X += FZoom)
        APainter.drawLine(X, ARect.top(), X, ARect.bottom());
    for (int Y = RoundUp(ARect.top(), FZoom); Y <= ARect.bottom(); Y += FZoom)
        APainter.drawLine(ARect.left(), Y, ARect.right(), Y);
}

QImage TRegionImage::RenderImage() const
{
    const int W = std::max(width(), 1);
    const int H = std::max(height(), 1);
    const bool WithBorder = FBorderVisible && !FStrips[0].isNull();
    // Thickness in pixels; the strips' dots are zoomed the same way.
    const int T = WithBorder ? BorderThickness() * FZoom : 0;

    // The whole region in dots: the content (or the preview frame) centred on
    // the screen's background colour.
    QImage Whole(std::max(W / FZoom, 1), std::max(H / FZoom, 1), QImage::Format_RGB32);
    Whole.fill(ScreenBackColor());
    const bool ShowPreview = FPlaying && !FPreviewFrame.isNull();
    // In the 100 × 50 example, the 94 × 44 content is placed at (3, 3), just inside a 3-dot
    // border.
    const QImage& Content = ShowPreview ? FPreviewFrame : FContentBitmap.Image();
    if (!Content.isNull()) {
        QPainter WholePainter(&Whole);
        WholePainter.drawImage((Whole.width() - Content.width()) / 2, (Whole.height() - Content.height()) / 2,
                               Content);
    }

    QImage Result(W, H, QImage::Format_RGB32);
    QPainter Painter(&Result);
    Painter.setRenderHint(QPainter::Antialiasing, false);
    Painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // Scaled up with smoothing off, so each dot stays a solid block.
    Painter.drawImage(QRect(0, 0, W, H), Whole);
    if (WithBorder) {
        // The top and bottom strips span the full width; the left and right strips fit between
        // them, so the top and bottom strips own the corners.
        DrawBorderPart(Painter, 0, QRect(0, 0, W, T));
        DrawBorderPart(Painter, 1, QRect(0, H - T, W, T));
        DrawBorderPart(Painter, 2, QRect(0, T, T, H - 2 * T));
        DrawBorderPart(Painter, 3, QRect(W - T, T, T, H - 2 * T));
    }
    DrawGrid(Painter, QRect(0, 0, W, H));
    // The outline appears only in edit mode, coloured by the selection state.
    if (!FPlaying && FShowFrame) {
        Painter.setPen(QPen(QColor::fromRgb(FSelected ? SelectedFrameColor : UnselectedFrameColor), 1));
        Painter.setBrush(Qt::NoBrush);
        // W - 1 and H - 1 keep the 1-pixel pen inside the widget.
        Painter.drawRect(QRect(0, 0, W - 1, H - 1));
    }
    Painter.end();
    return Result;
}

void TRegionImage::paintEvent(QPaintEvent*)
{
    // Suspended while a drag step changes the geometry.
    if (FDragStepRunning)
        return;
    QPainter Painter(this);
    Painter.drawImage(0, 0, RenderImage());
}

// Mouse -----------------------------------------------------------------------------

void TRegionImage::UpdateCursor()
{
    // The cursor shape matches the drag that HitTest chose; hmNone restores the default cursor.
    switch (FHitMode) {
    case hmRightBottom:
    case hmLeftTop:
        setCursor(Qt::SizeFDiagCursor);
        break;
    case hmTopRight:
    case hmLeftBottom:
        setCursor(Qt::SizeBDiagCursor);
        break;
    case hmMove:
        setCursor(Qt::SizeAllCursor);
        break;
    case hmLeft:
    case hmRight:
        setCursor(Qt::SizeHorCursor);
        break;
    case hmTop:
    case hmBottom:
        setCursor(Qt::SizeVerCursor);
        break;
    case hmNone:
        unsetCursor();
        break;
    }
}

void TRegionImage::mousePressEvent(QMouseEvent* AEvent)
{
    QWidget::mousePressEvent(AEvent);
    // Only a left press on an editable control outside preview selects the control or starts a
    // drag.
    if (FPlaying || AEvent->button() != Qt::LeftButton || !FEditable)
        return;
    // The control selects itself first, then tells the select and node handlers.
    SetSelected(true);
    if (FOnSelect)
        FOnSelect(true);
    if (FOnNode)
        FOnNode(true);
    // Checked again because the handlers have just run and may have changed these flags.
    if (!FEditable || !FSelected)
        return;
    const QPoint Local = AEvent->position().toPoint();
    FHitMode = HitTest(Local.x(), Local.y(), width(), height());
    FDragging = true;
    // Kept in parent coordinates: the control moves under the mouse during a drag, so local
    // coordinates would shift with it.
    FPressPos = mapToParent(Local);
    FPressGeometry = geometry();
    // A press that hits no edge still shows a closed hand, but DragStep changes nothing for
    // hmNone.
    if (FHitMode == hmNone)
        setCursor(Qt::ClosedHandCursor);
    else
        UpdateCursor();
}

void TRegionImage::mouseDoubleClickEvent(QMouseEvent* AEvent)
{
    // A left double click with a handler opens the region's content and
    // ends there; otherwise it is one more press.
    if (AEvent->button() == Qt::LeftButton && FOnDblClick) {
        // The press events of the double click have already run, so the region is selected by now.
        FOnDblClick();
        return;
    }
    QWidget::mouseDoubleClickEvent(AEvent);
}

void TRegionImage::mouseMoveEvent(QMouseEvent* AEvent)
{
    QWidget::mouseMoveEvent(AEvent);
    if (FPlaying) {
        unsetCursor();
        return;
    }
    if (!FEditable)
        return;
    const QPoint Local = AEvent->position().toPoint();
    if (!FDragging) {
        // Without a drag, the hover position only sets the cursor.
        FHitMode = HitTest(Local.x(), Local.y(), width(), height());
        UpdateCursor();
        return;
    }
    DragStep(mapToParent(Local));
}

void TRegionImage::DragStep(const QPoint& AParentPos)
{
    // Every step starts again from the press position and geometry, so rounding never accumulates
    // over many moves.
    const int Dx = AParentPos.x() - FPressPos.x();
    const int Dy = AParentPos.y() - FPressPos.y();
    const QRect Area = LimitArea();
    const int AreaRight = Area.left() + Area.width();   // exclusive
    const int AreaBottom = Area.top() + Area.height(); // exclusive
    const QRect Start = FPressGeometry;
    int NewLeft = Start.left();
    int NewTop = Start.top();
    int NewWidth = Start.width();
    int NewHeight = Start.height();

    // Keeps the size; a position that would pass AEnd is pulled back, then AMin wins. In area
    // 0..200, a 50-wide control at 100 moved by 80 stops at 150.
    const auto MoveAxis = [](int AStart, int ADelta, int ASize, int AMin, int AEnd) {
        const int Value = AStart + ADelta;
        if (Value + ASize > AEnd)
            return std::max(AEnd - ASize, AMin);
        return std::max(Value, AMin);
    };
    // The near edge moves; the far edge stays where it was at the press.
    const auto NearEdge = [](int AStart, int ASize, int ADelta, int AMin, int AMinSize, int& APos, int& ALength) {
        // With start 40, size 60, delta 50 and minimum 20, the far edge is 100. The position is
        // first 90, then held at 80, leaving a length of 20.
        const int FarEdge = AStart + ASize;
        APos = std::max(AStart + ADelta, AMin);
        if (FarEdge - APos < AMinSize)
            APos = FarEdge - AMinSize;
        ALength = FarEdge - APos;
    };
    // The far edge moves, kept to the minimum size and inside the area.
    const auto FarEdge = [](int APos, int ASize, int ADelta, int AMinSize, int AEnd) {
        // With position 40, size 60, delta 200, minimum 20 and end 200, the size becomes min(260,
        // 160) = 160.
        return std::max(std::min(std::max(ASize + ADelta, AMinSize), AEnd - APos), 1);
    };
    // A corner mode sets two of these flags, so both of its edges follow the mouse.
    const bool Left = FHitMode == hmLeft || FHitMode == hmLeftTop || FHitMode == hmLeftBottom;
    const bool Right = FHitMode == hmRight || FHitMode == hmRightBottom || FHitMode == hmTopRight;
    const bool Top = FHitMode == hmTop || FHitMode == hmLeftTop || FHitMode == hmTopRight;
    const bool Bottom = FHitMode == hmBottom || FHitMode == hmRightBottom || FHitMode == hmLeftBottom;

    if (FHitMode == hmMove) {
        NewLeft = MoveAxis(Start.left(), Dx, Start.width(), Area.left(), AreaRight);
        NewTop = MoveAxis(Start.top(), Dy, Start.height(), Area.top(), AreaBottom);
    }
    if (Left)
        NearEdge(Start.left(), Start.width(), Dx, Area.left(), FMinWidth, NewLeft, NewWidth);
    if (Right)
        NewWidth = FarEdge(Start.left(), Start.width(), Dx, FMinWidth, AreaRight);
    if (Top)
        NearEdge(Start.top(), Start.height(), Dy, Area.top(), FMinHeight, NewTop, NewHeight);
    if (Bottom)
        NewHeight = FarEdge(Start.top(), Start.height(), Dy, FMinHeight, AreaBottom);

    const bool Resized = NewWidth != width() || NewHeight != height();
    {
        // No painting and no callbacks while the geometry changes.
        FDragStepRunning = true;
        // Setting the geometry can trigger painting, which paintEvent skips while the flag is set.
        setGeometry(NewLeft, NewTop, NewWidth, NewHeight);
        FDragStepRunning = false;
    }
    // The resize handler fires only when the size changed; a pure move just repaints.
    if (Resized && FOnResize)
        FOnResize();
    else
        update();
}

void TRegionImage::mouseReleaseEvent(QMouseEvent* AEvent)
{
    QWidget::mouseReleaseEvent(AEvent);
    if (FPlaying)
        return;
    // The drag state is saved before it is cleared, to decide below whether the moved callback
    // fires.
    const bool WasDragging = FDragging;
    FDragging = false;
    unsetCursor();
    int NewLeft = x();
    int NewTop = y();
    int NewWidth = width();
    int NewHeight = height();
    // At zoom 1 every pixel is already a whole dot, so nothing is snapped.
    if (FZoom > 1) {
        // Whole dots only: every value is raised to the next multiple of the
        // zoom, then pulled back inside the limit area should that overshoot.
        NewLeft = RoundUp(NewLeft, FZoom);
        NewTop = RoundUp(NewTop, FZoom);
        NewWidth = RoundUp(NewWidth, FZoom);
        NewHeight = RoundUp(NewHeight, FZoom);
        if (FHasLimit) {
            const QRect Area = LimitArea();
            // The width is capped first, so the position clamp below can fit the control inside
            // the area.
            NewWidth = std::min(NewWidth, Area.width());
            NewHeight = std::min(NewHeight, Area.height());
            NewLeft = std::max(std::min(NewLeft, Area.left() + Area.width() - NewWidth), Area.left());
            NewTop = std::max(std::min(NewTop, Area.top() + Area.height() - NewHeight), Area.top());
        }
    }
    setGeometry(NewLeft, NewTop, NewWidth, NewHeight);
    // Only a move drag that ended away from its starting point reports a move.
    if (WasDragging && FHitMode == hmMove && pos() != FPressGeometry.topLeft())
        Fire(FOnMoved);
    // The resize handler fires on every release, resized or not.
    Fire(FOnResize);
    update();
}

// Installation ------------------------------------------------------------------------

void InstallRegionControls(QWidget* ACanvas)
{
    // If the canvas is destroyed the pointer becomes null, so a stale canvas is never used as a
    // parent.
    QPointer<QWidget> Canvas(ACanvas);
    TRegionViewFactory::Install([Canvas](QObject* AParent) -> std::unique_ptr<IRegionView> {
        // A widget parent from the factory caller takes precedence; any other object falls back to
        // the canvas.
        QWidget* Parent = qobject_cast<QWidget*>(AParent);
        if (!Parent)
            Parent = Canvas.data();
        auto Control = std::make_unique<TRegionImage>(Parent);
        // A child added to a parent that is already visible stays hidden until shown, so each
        // control is shown as soon as it is made.
        Control->show();
        return Control;
    });
}
