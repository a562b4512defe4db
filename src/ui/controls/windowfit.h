// Keeps windows on the screen they open on: the free area of a window's
// screen (without task bars), the room that leaves for the window's client
// area, and the window moved or laid out to fit it. Dialogs with many
// controls use it so that a small screen (1366 x 768) shows them whole.
#pragma once

#include <QRect>
#include <QSize>

class QBoxLayout;
class QScrollArea;
class QWidget;

class WindowFit
{
public:
    WindowFit() = delete;

    // The free area of the screen AWindow is on; before it is shown, of the
    // screen of the window it opens over (the primary screen without one).
    static QRect FreeArea(const QWidget* AWindow);
    // The room AWindow's frame (title bar and borders) takes around its
    // client area, in pixels: measured once the window shows a frame, else
    // what a desktop's frame usually takes.
    static QSize FrameRoom(const QWidget* AWindow);
    // The largest client size with which AWindow, frame included, fits the
    // free area.
    static QSize ClientRoom(const QWidget* AWindow);
    // Moves a shown AWindow, frame included, into the free area as far as its
    // size allows (its top left edge stays on the screen). Nothing for a
    // hidden window: showing places it.
    static void MoveInside(QWidget* AWindow);
    // Lays ARows, a box of groups of controls inside AWindow's layout, out
    // side by side when AWindow's layout then fits the client room, else one
    // group under the other; then makes AWindow at least as wide as its
    // layout needs and no larger than the client room, and moves it inside
    // the free area.
    static void FitRows(QWidget* AWindow, QBoxLayout* ARows);
    // The size at which AScroll shows its widget whole (the widget's size
    // hint, its height for that width where it has one); where ARoom is too
    // small for that, at most ARoom, with room for the scroll bars it then
    // shows. In pixels, AScroll's frame included.
    static QSize ScrollAreaSize(const QScrollArea* AScroll, QSize ARoom);
};
