// The region control on the canvas: dragging and resizing with the mouse
// (played as synthesized mouse events), clamping to the limit area, rounding
// to the zoom, minimum sizes, a few decisive painted pixels and the dropping
// of preview frames outside a preview.
#include "ui/canvas/regionimage.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QMouseEvent>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

class RegionImageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Canvas.resize(400, 300);
        View = new TRegionImage(&Canvas);
        View->SetOnResize([this] {
            ++ResizeCount;
            View->UpdateImageSize();
        });
        View->SetOnMoved([this] { ++MovedCount; });
    }

    // Zoom, then the limit (dots, inclusive), then the bounds (pixels), as a
    // region sets up its control.
    void Setup(int AZoom, QRect ALimit, QRect ABounds)
    {
        View->SetZoom(AZoom);
        View->SetLimitRect(ALimit.left(), ALimit.top(), ALimit.right(), ALimit.bottom());
        View->SetBounds(ABounds.left(), ABounds.top(), ABounds.width(), ABounds.height());
        View->UpdateImageSize();
        ResizeCount = 0;
        MovedCount = 0;
    }

    // One mouse event at APoint (canvas pixels), delivered to the control.
    void Mouse(QEvent::Type AType, QPoint APoint, Qt::MouseButton AButton, Qt::MouseButtons AButtons)
    {
        const QPointF Local = APoint - View->pos();
        QMouseEvent Event(AType, Local, View->mapToGlobal(Local), AButton, AButtons, Qt::NoModifier);
        QApplication::sendEvent(View, &Event);
    }

    // Hover at AFrom (control pixels), press, drag by ADelta in two steps, release.
    void Drag(QPoint AFrom, QPoint ADelta)
    {
        const QPoint Start = View->pos() + AFrom;
        Mouse(QEvent::MouseMove, Start, Qt::NoButton, Qt::NoButton);
        Mouse(QEvent::MouseButtonPress, Start, Qt::LeftButton, Qt::LeftButton);
        Mouse(QEvent::MouseMove, Start + ADelta / 2, Qt::NoButton, Qt::LeftButton);
        // The control has moved meanwhile: the end point is where the mouse is
        // on the canvas, not on the control.
        Mouse(QEvent::MouseMove, Start + ADelta, Qt::NoButton, Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, Start + ADelta, Qt::LeftButton, Qt::NoButton);
    }

    QRect Bounds() const { return QRect(View->Left(), View->Top(), View->Width(), View->Height()); }

    QWidget Canvas;
    TRegionImage* View = nullptr; // owned by Canvas
    int ResizeCount = 0;
    int MovedCount = 0;
};

QRgb Rgb(const QImage& AImage, int X, int Y)
{
    return AImage.pixel(X, Y) & 0xFFFFFF;
}

} // namespace

TEST(RegionImageHitTest, BandsOfAControl)
{
    struct TCase
    {
        int X, Y;
        TRegionImage::THitMode Mode;
    };
    // A control of 40 × 20 pixels.
    const TCase Cases[] = {
        {20, 10, TRegionImage::hmMove},       {38, 18, TRegionImage::hmRightBottom},
        {2, 2, TRegionImage::hmLeftTop},      {37, 2, TRegionImage::hmTopRight},
        {2, 17, TRegionImage::hmLeftBottom},  {2, 10, TRegionImage::hmLeft},
        {20, 2, TRegionImage::hmTop},         {37, 10, TRegionImage::hmRight},
        {20, 17, TRegionImage::hmBottom},     {0, 10, TRegionImage::hmNone},
        {5, 10, TRegionImage::hmNone},        {20, 0, TRegionImage::hmNone},
    };
    for (const TCase& Case : Cases)
        EXPECT_EQ(TRegionImage::HitTest(Case.X, Case.Y, 40, 20), Case.Mode) << Case.X << "," << Case.Y;
}

TEST_F(RegionImageTest, DragsAndResizesInsideTheLimit)
{
    struct TCase
    {
        const char* Name;
        QPoint From;  // control pixels on a 40 × 20 control
        QPoint Delta; // canvas pixels
        QRect Expected;
    };
    // Limit 100 × 50 dots at zoom 1; the control starts at (20, 10), 40 × 20.
    const TCase Cases[] = {
        {"move", {20, 10}, {10, 5}, {30, 15, 40, 20}},
        {"move above the top", {20, 10}, {-3, -50}, {17, 0, 40, 20}},
        {"move past the right", {20, 10}, {200, 0}, {60, 10, 40, 20}},
        {"move past the bottom and left", {20, 10}, {-100, 100}, {0, 30, 40, 20}},
        {"right edge", {37, 10}, {30, 0}, {20, 10, 70, 20}},
        {"right edge past the limit", {37, 10}, {100, 0}, {20, 10, 80, 20}},
        {"right edge below the minimum", {37, 10}, {-100, 0}, {20, 10, 8, 20}},
        {"left edge", {2, 10}, {-5, 0}, {15, 10, 45, 20}},
        {"left edge past the limit", {2, 10}, {-50, 0}, {0, 10, 60, 20}},
        {"left edge below the minimum keeps the right edge", {2, 10}, {100, 0}, {52, 10, 8, 20}},
        {"top edge below the minimum keeps the bottom edge", {20, 2}, {0, 100}, {20, 22, 40, 8}},
        {"top edge past the limit", {20, 2}, {0, -30}, {20, 0, 40, 30}},
        {"bottom edge below the minimum", {20, 17}, {0, -100}, {20, 10, 40, 8}},
        {"bottom edge past the limit", {20, 17}, {0, 100}, {20, 10, 40, 40}},
        {"right and bottom corner", {38, 18}, {10, 10}, {20, 10, 50, 30}},
        {"left and top corner", {2, 2}, {-5, -5}, {15, 5, 45, 25}},
        {"top and right corner", {37, 2}, {5, 5}, {20, 15, 45, 15}},
        {"left and bottom corner", {2, 17}, {5, 5}, {25, 10, 35, 25}},
    };
    for (const TCase& Case : Cases) {
        Setup(1, QRect(0, 0, 100, 50), QRect(20, 10, 40, 20));
        Drag(Case.From, Case.Delta);
        EXPECT_EQ(Bounds(), Case.Expected) << Case.Name;
        EXPECT_FALSE(View->IsDragging()) << Case.Name;
        EXPECT_GE(ResizeCount, 1) << Case.Name;
    }
}

TEST_F(RegionImageTest, MoveReportsOnceAndAReleaseAloneResizes)
{
    Setup(1, QRect(0, 0, 100, 50), QRect(20, 10, 40, 20));
    bool Selected = false;
    View->SetOnSelect([&](bool AValue) { Selected = AValue; });
    Drag({20, 10}, {10, 0});
    EXPECT_TRUE(Selected);
    EXPECT_TRUE(View->IsSelected());
    EXPECT_EQ(MovedCount, 1);

    // A resize moves no region; a release without a press still tells the owner.
    MovedCount = 0;
    Drag({2, 10}, {-5, 0});
    EXPECT_EQ(MovedCount, 0);
    ResizeCount = 0;
    Mouse(QEvent::MouseButtonRelease, View->pos() + QPoint(20, 10), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(ResizeCount, 1);
}

TEST_F(RegionImageTest, ReleaseRoundsToWholeDots)
{
    // Zoom 3: a drag to left 10 ends at 12; sizes that are whole dots stay.
    Setup(3, QRect(0, 0, 99, 49), QRect(30, 30, 27, 30));
    Drag({13, 15}, {-20, 0});
    EXPECT_EQ(Bounds(), QRect(12, 30, 27, 30));

    // A width of 28 pixels after a resize becomes 30.
    Setup(3, QRect(0, 0, 99, 49), QRect(30, 30, 27, 30));
    Drag({25, 15}, {1, 0});
    EXPECT_EQ(Bounds(), QRect(30, 30, 30, 30));
}

TEST_F(RegionImageTest, RoundingNeverLeavesTheLimit)
{
    // A control that is no whole number of dots wide, pushed against the
    // right edge of a 10-dot limit at zoom 3 (30 pixels).
    Setup(3, QRect(0, 0, 9, 9), QRect(0, 0, 25, 24));
    Drag({12, 12}, {50, 0});
    const QRect Result = Bounds();
    EXPECT_LE(Result.left() + Result.width(), 30);
    EXPECT_GE(Result.left(), 0);
    EXPECT_EQ(Result.left() % 3, 0);
    EXPECT_EQ(Result.width() % 3, 0);
}

TEST_F(RegionImageTest, MinimumSizeFromEveryEdge)
{
    struct TCase
    {
        const char* Name;
        QPoint From;
        QPoint Delta;
        bool Horizontal;
        bool FarEdgeKept; // the right or bottom edge stays where it was
    };
    const TCase Cases[] = {
        {"left", {2, 20}, {200, 0}, true, true},
        {"right", {57, 20}, {-200, 0}, true, false},
        {"top", {30, 2}, {0, 200}, false, true},
        {"bottom", {30, 37}, {0, -200}, false, false},
    };
    // Without a border the minimum is 8 dots, with a 2-dot border 4 dots.
    for (const bool WithBorder : {false, true}) {
        for (const TCase& Case : Cases) {
            View->SetBorderVisible(false);
            View->SetBorderBitmap(QImage());
            if (WithBorder) {
                QImage Pattern(6, 2, QImage::Format_RGB32);
                Pattern.fill(Qt::red);
                View->SetBorderBitmap(Pattern);
                View->SetBorderVisible(true);
            }
            Setup(2, QRect(0, 0, 99, 49), QRect(40, 20, 60, 40));
            const int Minimum = (WithBorder ? 4 : 8) * 2;
            ASSERT_EQ(View->MinWidth(), Minimum);
            Drag(Case.From, Case.Delta);
            const QRect Result = Bounds();
            const std::string Name = std::string(Case.Name) + (WithBorder ? " with border" : "");
            if (Case.Horizontal) {
                EXPECT_EQ(Result.width(), Minimum) << Name;
                EXPECT_EQ(Result.left() + Result.width(), Case.FarEdgeKept ? 100 : 40 + Minimum) << Name;
            } else {
                EXPECT_EQ(Result.height(), Minimum) << Name;
                EXPECT_EQ(Result.top() + Result.height(), Case.FarEdgeKept ? 60 : 20 + Minimum) << Name;
            }
        }
    }
}

TEST_F(RegionImageTest, PaintsContentGridAndSelectionFrame)
{
    Setup(2, QRect(0, 0, 99, 49), QRect(0, 0, 20, 16));
    View->ContentBitmap().SetPixelColor(1, 1, TLedColor::FromRGB(255, 0, 0));
    View->ContentChanged();

    View->SetSelected(true);
    QImage Shown = View->grab().toImage();
    ASSERT_EQ(Shown.size(), QSize(20, 16));
    // Dot (1, 1) is the 2 × 2 block at (2, 2); its top and left pixels carry the grid.
    EXPECT_EQ(Rgb(Shown, 3, 3), 0xFF0000u);
    EXPECT_EQ(Rgb(Shown, 2, 3), 0x222222u);
    EXPECT_EQ(Rgb(Shown, 5, 5), 0x000000u);
    EXPECT_EQ(Rgb(Shown, 0, 0), 0x00FF00u);
    EXPECT_EQ(Rgb(Shown, 19, 15), 0x00FF00u);
    EXPECT_EQ(Rgb(Shown, 19, 7), 0x00FF00u);

    View->SetSelected(false);
    Shown = View->grab().toImage();
    EXPECT_EQ(Rgb(Shown, 0, 0), 0xA0A0A4u);
    EXPECT_EQ(Rgb(Shown, 3, 3), 0xFF0000u);
}

TEST_F(RegionImageTest, BorderStripsAreTurnedPerSide)
{
    // A 4 × 1 pattern red, green, blue, white; zoom 1, no frame over it.
    QImage Pattern(4, 1, QImage::Format_RGB32);
    const QRgb Colours[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
    for (int X = 0; X < 4; ++X)
        Pattern.setPixel(X, 0, Colours[X]);
    View->SetShowFrame(false);
    View->SetBorderBitmap(Pattern);
    View->SetBorderVisible(true);
    Setup(1, QRect(0, 0, 99, 49), QRect(0, 0, 20, 10));
    const QImage Shown = View->RenderImage();
    EXPECT_EQ(Rgb(Shown, 0, 0), 0xFF0000u);  // top as it is
    EXPECT_EQ(Rgb(Shown, 4, 0), 0xFF0000u);  // tiled
    EXPECT_EQ(Rgb(Shown, 0, 9), 0xFFFFFFu);  // bottom turned by 180
    EXPECT_EQ(Rgb(Shown, 0, 1), 0xFFFFFFu);  // left turned by 270
    EXPECT_EQ(Rgb(Shown, 19, 1), 0xFF0000u); // right turned by 90
    EXPECT_EQ(Rgb(Shown, 10, 5), 0x000000u); // content
    EXPECT_EQ(View->ContentBitmap().GetSize(), QSize(18, 8));
}

TEST_F(RegionImageTest, PreviewFramesOnlyWhilePlaying)
{
    Setup(1, QRect(0, 0, 99, 49), QRect(0, 0, 10, 10));
    View->SetShowFrame(false);
    TLedBitmap Frame(10, 10);
    Frame.Clear(0xFF0000FF);

    View->SendContentFrame(Frame, -1);
    EXPECT_EQ(Rgb(View->RenderImage(), 5, 5), 0x000000u);

    View->SetPlaying(true);
    View->SendContentFrame(Frame, -1);
    EXPECT_EQ(Rgb(View->RenderImage(), 5, 5), 0x0000FFu);

    // Stopping drops the preview's frame; a late frame shows nothing.
    View->SetPlaying(false);
    EXPECT_EQ(Rgb(View->RenderImage(), 5, 5), 0x000000u);
    View->SendContentFrame(Frame, -1);
    EXPECT_EQ(Rgb(View->RenderImage(), 5, 5), 0x000000u);

    // While playing, presses neither select nor drag.
    View->SetPlaying(true);
    Drag({5, 5}, {20, 20});
    EXPECT_EQ(Bounds(), QRect(0, 0, 10, 10));
    EXPECT_FALSE(View->IsSelected());
}

// Every moving mode shows changing strips while the preview runs: the top
// strip of the painted control takes at least three looks (a running strip
// shows a new place each frame); the flashing mode alternates two and the
// fixed mode keeps one.
TEST_F(RegionImageTest, BorderFramesChangeInEveryMovingMode)
{
    // One red column in eight: a move or a blink changes what the strip shows.
    QImage Pattern(8, 2, QImage::Format_RGB32);
    Pattern.fill(Qt::green);
    for (int Y = 0; Y < 2; ++Y)
        Pattern.setPixel(0, Y, qRgb(255, 0, 0));
    const auto TopStrip = [this] { return View->RenderImage().copy(0, 0, View->Width(), 2); };
    const int Looks[] = {1, 3, 3, 2, 3, 3};
    for (int Mode = 0; Mode <= 5; ++Mode) {
        SCOPED_TRACE(Mode);
        View->SetBorderBitmap(Pattern);
        View->SetBorderVisible(true);
        View->SetBorderMode(Mode);
        View->SetBorderSpeed(1);
        Setup(1, QRect(0, 0, 99, 49), QRect(0, 0, 40, 20));
        View->SetPlaying(true);
        QList<QImage> Seen{TopStrip()};
        const auto Watch = [&] {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QThread::msleep(2);
            const QImage Now = TopStrip();
            if (!Seen.contains(Now))
                Seen.append(Now);
        };
        // Until the strip has shown its looks, without a bound of its own (a
        // border that never changes is stopped by CTest's timeout); a fixed
        // or blinking border is then watched a while for a look too many.
        while (Seen.size() < Looks[Mode])
            Watch();
        if (Mode == 0 || Mode == 3) {
            QElapsedTimer Timer;
            Timer.start();
            while (Timer.elapsed() < 300)
                Watch();
        }
        View->SetPlaying(false);
        if (Mode == 0 || Mode == 3)
            EXPECT_EQ(Seen.size(), Looks[Mode]);
        else
            EXPECT_GE(Seen.size(), Looks[Mode]);
    }
}

TEST_F(RegionImageTest, BorderAnimatesOnlyWithAVisibleBorderAndAMotion)
{
    QImage Pattern(4, 2, QImage::Format_RGB32);
    Pattern.fill(Qt::red);
    struct TCase
    {
        bool Visible;
        bool WithPattern;
        int Mode;
        bool Animates;
    };
    const TCase Cases[] = {
        {true, true, 1, true}, {true, true, 5, true},   {true, true, 0, false},
        {false, true, 1, false}, {true, false, 1, false},
    };
    for (const TCase& Case : Cases) {
        View->SetBorderBitmap(Case.WithPattern ? Pattern : QImage());
        View->SetBorderVisible(Case.Visible);
        View->SetBorderMode(Case.Mode);
        Setup(1, QRect(0, 0, 99, 49), QRect(0, 0, 20, 10));
        View->SetPlaying(true);
        EXPECT_EQ(View->IsBorderAnimating(), Case.Animates) << Case.Mode << Case.Visible << Case.WithPattern;
        View->SetPlaying(false);
        EXPECT_FALSE(View->IsBorderAnimating());
    }
}

TEST_F(RegionImageTest, LeftDoubleClickFiresItsHandlerInsteadOfAPress)
{
    Setup(1, QRect(0, 0, 100, 50), QRect(20, 10, 40, 20));
    int DoubleClicks = 0;
    int Selects = 0;
    View->SetOnSelect([&](bool) { ++Selects; });
    View->SetOnDblClick([&] { ++DoubleClicks; });
    Mouse(QEvent::MouseButtonDblClick, QPoint(30, 15), Qt::RightButton, Qt::RightButton);
    EXPECT_EQ(DoubleClicks, 0);
    Mouse(QEvent::MouseButtonDblClick, QPoint(30, 15), Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(DoubleClicks, 1);
    EXPECT_EQ(Selects, 0);
    // Without a handler a double click is one more press.
    View->SetOnDblClick({});
    Mouse(QEvent::MouseButtonDblClick, QPoint(30, 15), Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(Selects, 1);
    Mouse(QEvent::MouseButtonRelease, QPoint(30, 15), Qt::LeftButton, Qt::NoButton);
}
