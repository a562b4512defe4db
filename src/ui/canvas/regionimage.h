// The control of one region (or of a program's background) on the editing
// canvas: shows the region's content enlarged by the zoom with a dot grid, the
// running border and a selection frame, lets the user move and resize the
// region with the mouse inside its limit area, and shows preview frames.
//
// The model reaches it only through IRegionView; InstallRegionControls makes
// the model create one of these for every region view.
//
// Ownership: the region that asked the factory owns the control (through its
// std::unique_ptr); the control is also a child of its canvas widget, so the
// canvas must outlive the regions on it (the main window frees its screens
// before its widgets).
//
// Units as in IRegionView: geometry and size constraints in pixels, the limit
// in dots (inclusive), the content bitmap in dots.
#pragma once

#include "model/regions/iregionview.h"

#include <QImage>
#include <QRect>
#include <QWidget>
#include <array>
#include <memory>

class AnimatorImage;

class TRegionImage : public QWidget, public IRegionView
{
    Q_OBJECT

public:
    // What a drag does, by where the mouse was pressed.
    enum THitMode
    {
        hmNone = 0,
        hmMove = 1,
        hmRightBottom = 2,
        hmRight = 3,
        hmBottom = 4,
        hmLeft = 5,
        hmTop = 6,
        hmLeftTop = 7,
        hmTopRight = 8,
        hmLeftBottom = 9,
    };

    static constexpr QRgb SelectedFrameColor = 0xFF00FF00;
    static constexpr QRgb UnselectedFrameColor = 0xFFA0A0A4;
    static constexpr QRgb GridColor = 0xFF222222;

    // At (0, 0), 8 × 8 pixels, zoom 1, no limit, not selected, no border,
    // editable, with a selection frame.
    explicit TRegionImage(QWidget* AParent = nullptr);
    ~TRegionImage() override;

    // The drag mode for a press at (X, Y) control pixels on a control of
    // AWidth × AHeight pixels; the first band that matches wins.
    static THitMode HitTest(int X, int Y, int AWidth, int AHeight);

    // Whether the user may move and resize the control (true by default).
    void SetEditable(bool AValue) override { FEditable = AValue; }
    bool IsEditable() const { return FEditable; }
    // Whether the selection frame is drawn (false for a program's background).
    void SetShowFrame(bool AValue) override;
    void SendToBack() override { lower(); }
    bool IsShowFrame() const { return FShowFrame; }
    THitMode HitMode() const { return FHitMode; }
    bool IsDragging() const { return FDragging; }
    // Whether the running border's players are running: playing, border
    // visible with a pattern and a mode above 0.
    bool IsBorderAnimating() const { return FBorderAnimators[0] != nullptr; }
    // The picture the control shows, W × H pixels.
    QImage RenderImage() const;

    // IRegionView
    int Left() const override { return x(); }
    int Top() const override { return y(); }
    int Width() const override { return width(); }
    int Height() const override { return height(); }
    void SetLeft(int AValue) override { move(AValue, y()); }
    void SetTop(int AValue) override { move(x(), AValue); }
    void SetWidth(int AValue) override;
    void SetHeight(int AValue) override;
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
    void SetMinSize(int AWidth, int AHeight) override;
    void SetMaxSize(int AWidth, int AHeight) override;
    int MinWidth() const override { return FMinWidth; }
    int MinHeight() const override { return FMinHeight; }
    int MaxWidth() const override { return FMaxWidth; }
    int MaxHeight() const override { return FMaxHeight; }
    void SetLimitRect(int ALeft, int ATop, int ARight, int ABottom) override;
    void SetZoom(int AZoom) override;
    int Zoom() const override { return FZoom; }
    void SetSelected(bool AValue) override;
    bool IsSelected() const override { return FSelected; }
    void SetVisible(bool AValue) override { setVisible(AValue); }
    bool IsVisible() const override { return !isHidden(); }
    void SetBorderVisible(bool AVisible) override;
    void SetBorderBitmap(const QImage& APattern) override;
    void SetBorderSpeed(int AValue) override { FBorderSpeed = AValue; }
    void SetBorderMode(int AValue) override { FBorderMode = AValue; }
    bool IsBorderVisible() const override { return FBorderVisible; }
    int BorderThickness() const override { return FBorderPattern.isNull() ? 0 : FBorderPattern.height(); }
    int BorderSpeed() const override { return FBorderSpeed; }
    int BorderMode() const override { return FBorderMode; }
    void SetPlaying(bool AValue) override;
    bool IsPlaying() const override { return FPlaying; }
    void SendContentFrame(const TLedBitmap& AFrame, int APartIndex) override;
    TLedBitmap& ContentBitmap() override;
    QSize ContentSize() const override { return FContentSize; }
    void ContentChanged() override { update(); }
    void UpdateImageSize() override;
    void SetOnResize(TEvent AHandler) override { FOnResize = std::move(AHandler); }
    TEvent OnResize() const override { return FOnResize; }
    void SetOnMoved(TEvent AHandler) override { FOnMoved = std::move(AHandler); }
    void SetOnSelect(TBoolEvent AHandler) override { FOnSelect = std::move(AHandler); }
    void SetOnNode(TBoolEvent AHandler) override { FOnNode = std::move(AHandler); }
    void SetOnDblClick(TEvent AHandler) override { FOnDblClick = std::move(AHandler); }
    void SetSnapshotCallback(TSnapshotCallback AHandler) override { FSnapshot = std::move(AHandler); }

protected:
    void paintEvent(QPaintEvent* AEvent) override;
    void mousePressEvent(QMouseEvent* AEvent) override;
    void mouseDoubleClickEvent(QMouseEvent* AEvent) override;
    void mouseMoveEvent(QMouseEvent* AEvent) override;
    void mouseReleaseEvent(QMouseEvent* AEvent) override;

private:
    int ConstrainWidth(int AValue) const;
    int ConstrainHeight(int AValue) const;
    // Sets the bounds after constraining the size; fires OnResize when the
    // size changed and AFireResize.
    void ApplyBounds(int ALeft, int ATop, int AWidth, int AHeight, bool AFireResize);
    // The limit area in pixels (right and bottom exclusive); the whole
    // coordinate range without a limit.
    QRect LimitArea() const;
    // One drag step: the geometry for the mouse at AParentPos (parent pixels).
    void DragStep(const QPoint& AParentPos);
    void UpdateCursor();
    void StartBorderAnimation();
    void StopBorderAnimation();
    // The strip (or its latest animated frame) enlarged by the zoom and
    // tiled over ARect.
    void DrawBorderPart(QPainter& APainter, int APart, const QRect& ARect) const;
    void DrawGrid(QPainter& APainter, const QRect& ARect) const;
    static void Fire(const TEvent& AEvent)
    {
        if (AEvent)
            AEvent();
    }

    int FMinWidth = DefaultMinSize;
    int FMinHeight = DefaultMinSize;
    int FMaxWidth = 0;
    int FMaxHeight = 0;
    bool FHasLimit = false;
    QRect FLimit; // dots, inclusive
    int FZoom = 1;
    bool FSelected = false;
    bool FShowFrame = true;
    bool FEditable = true;
    bool FBorderVisible = false;
    QImage FBorderPattern;
    // Top, bottom, left, right strips made from the pattern (dots).
    std::array<QImage, 4> FStrips;
    // The latest animated frame of each strip while playing (null: the strip).
    std::array<QImage, 4> FBorderFrames;
    std::array<std::unique_ptr<AnimatorImage>, 4> FBorderAnimators;
    int FBorderSpeed = DefaultBorderSpeed;
    int FBorderMode = DefaultBorderMode;
    bool FPlaying = false;
    // The latest preview frame of the running preview (null: none yet).
    QImage FPreviewFrame;
    TLedBitmap FContentBitmap;
    // The size of the content area; the bitmap is made in it on first use.
    QSize FContentSize{1, 1};

    THitMode FHitMode = hmNone;
    bool FDragging = false;
    // Set while one drag step changes the geometry: painting waits for it.
    bool FDragStepRunning = false;
    QPoint FPressPos; // parent pixels
    QRect FPressGeometry;

    TEvent FOnResize;
    TEvent FOnMoved;
    TBoolEvent FOnSelect;
    TBoolEvent FOnNode;
    TEvent FOnDblClick;
    TSnapshotCallback FSnapshot;
};

// Makes the model create a TRegionImage for every region view from now on.
// A view asked for with a widget as parent goes on that widget, any other on
// ACanvas (the canvas panel of the main window; may be null, then the control
// has no parent until the canvas adopts it). Start-up calls this once after
// creating the main window; TRegionViewFactory::Install({}) undoes it.
void InstallRegionControls(QWidget* ACanvas);
