/*
 * Fits windows to their screen: FreeArea picks the screen and FrameRoom measures or estimates the
 * frame, ClientRoom subtracts the frame from the free area, and MoveInside and FitRows use that
 * room to move and size a window. Every method is static and depends on whether the window is
 * visible yet, so results before and after showing can differ.
 */
#include "ui/controls/windowfit.h"

#include <QBoxLayout>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace
{

// What a desktop's window frame usually takes: a title bar and thin borders.
constexpr int KUsualTitleBar = 32;
constexpr int KUsualBorder = 4;

} // namespace

QRect WindowFit::FreeArea(const QWidget* AWindow)
{
    const QWidget* Shown = AWindow;
    if (!AWindow->isVisible() && AWindow->parentWidget())
        Shown = AWindow->parentWidget()->window();
    QScreen* Screen = Shown->screen();
    if (!Screen)
        Screen = QGuiApplication::primaryScreen();
    // With no screen at all the area is 65536 pixels square, so nothing gets clipped.
    return Screen ? Screen->availableGeometry() : QRect(0, 0, 1 << 16, 1 << 16);
}

QSize WindowFit::FrameRoom(const QWidget* AWindow)
{
    if (AWindow->isVisible()) {
        const QSize Measured = AWindow->frameGeometry().size() - AWindow->size();
        // A frame height of 0 means the window system has given no frame yet; the usual sizes are
        // used then.
        if (Measured.height() > 0)
            return Measured;
    }
    // With the usual sizes this is 8 wide and 40 high (32 + 2 * 4).
    return {2 * KUsualBorder, KUsualTitleBar + 2 * KUsualBorder};
}

QSize WindowFit::ClientRoom(const QWidget* AWindow)
{
    // For a free area of 1366 x 728 and the usual frame this gives 1358 x 688; expandedTo keeps
    // the result at least 1 x 1.
    return (FreeArea(AWindow).size() - FrameRoom(AWindow)).expandedTo(QSize(1, 1));
}

void WindowFit::MoveInside(QWidget* AWindow)
{
    if (!AWindow->isVisible())
        return;
    const QRect Free = FreeArea(AWindow);
    const QRect Frame = AWindow->frameGeometry();
    QPoint Shift;
    if (Frame.right() > Free.right())
        Shift.rx() = Free.right() - Frame.right();
    if (Frame.bottom() > Free.bottom())
        Shift.ry() = Free.bottom() - Frame.bottom();
    // The left and top edges win over the right and bottom: for Free 0..1365 and Frame 100..1499
    // the shift is first -134, then raised to -100, putting the left edge at 0.
    Shift.rx() = std::max(Shift.x(), Free.left() - Frame.left());
    Shift.ry() = std::max(Shift.y(), Free.top() - Frame.top());
    if (Shift.isNull())
        return;
    // Not a position of the program's choosing: a dialog shown later is
    // still placed over its opener.
    const bool Moved = AWindow->testAttribute(Qt::WA_Moved);
    AWindow->move(AWindow->pos() + Shift);
    AWindow->setAttribute(Qt::WA_Moved, Moved);
}

void WindowFit::FitRows(QWidget* AWindow, QBoxLayout* ARows)
{
    QLayout* Layout = AWindow->layout();
    const QSize Room = ClientRoom(AWindow);
    ARows->setDirection(QBoxLayout::LeftToRight);
    // invalidate drops the cached sizes so minimumSize reflects the new direction.
    Layout->invalidate();
    if (Layout->minimumSize().width() > Room.width()) {
        ARows->setDirection(QBoxLayout::TopToBottom);
        Layout->invalidate();
    }
    // Capped at the room: a layout that is too wide even when stacked still gets a window no wider
    // than the screen allows.
    const int Needed = std::min(Layout->minimumSize().width(), Room.width());
    AWindow->setMinimumWidth(Needed);
    AWindow->resize(QSize(std::max(AWindow->width(), Needed), AWindow->height()).boundedTo(Room));
    MoveInside(AWindow);
}

QSize WindowFit::ScrollAreaSize(const QScrollArea* AScroll, QSize ARoom)
{
    // What the widget needs: its own size, its height for that width where
    // a wrapped text decides it.
    QWidget* Body = AScroll->widget();
    if (Body->layout())
        Body->layout()->invalidate();
    QSize Needed = Body->sizeHint().expandedTo(Body->minimumSizeHint());
    if (Body->hasHeightForWidth())
        Needed.setHeight(std::max(Needed.height(), Body->heightForWidth(Needed.width())));
    const int Frame = 2 * AScroll->frameWidth();
    Needed += QSize(Frame, Frame);
    const int MaxWidth = std::max(1, ARoom.width());
    const int MaxHeight = std::max(1, ARoom.height());

    // A bar one way takes room the other way and may call for the other bar.
    const int Bar = AScroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, AScroll);
    const bool ScrollsDown = Needed.height() > MaxHeight;
    int Width = Needed.width() + (ScrollsDown ? Bar : 0);
    const bool ScrollsAcross = Width > MaxWidth;
    int Height = Needed.height() + (ScrollsAcross ? Bar : 0);
    // Only the vertical bar can still newly appear here: the horizontal bar made the height too
    // large, and the vertical bar then takes width.
    if (Height > MaxHeight && !ScrollsDown)
        Width += Bar;
    return {std::min(Width, MaxWidth), std::min(Height, MaxHeight)};
}
