// The editing canvas of the main window: a frame (placed in the main window's
// scroll area) whose black panel PanelProgramMonitor is the parent of every
// program's background control and every region control. It shows one screen
// at a time and, of that screen, one program, with the panel sized to the
// screen's size times the zoom (1 to 4) and centred in the frame.
//
// Ownership: the attached screen is not owned; the frame detaches it when
// the project announces it Removed (or whoever frees it otherwise detaches
// it first). The controls on the panel belong to their programs and
// regions, so the screens must be freed before this frame goes.
//
// Units: screen and program sizes in dots, widget sizes in pixels.
// Runs on the user-interface thread.
#pragma once

#include "model/project/projectnotifier.h"

#include <QWidget>
#include <QtGlobal>
#include <functional>

class TLedFactory;
class TProjectDocument;

class TFrameMonitor : public QWidget
{
    Q_OBJECT

public:
    static constexpr qint32 MinZoom = 1;
    static constexpr qint32 MaxZoom = 4;
    // The frame is this many pixels wider and higher than the panel.
    static constexpr int FrameMargin = 16;

    using TResizeEvent = std::function<void(TFrameMonitor* ASender)>;

    // No screen, ShownProgram -1, zoom 1; the panel is black (the screen
    // background colour) and draws without anti-aliasing.
    explicit TFrameMonitor(QWidget* AParent = nullptr);
    ~TFrameMonitor() override;

    // The panel the program and region controls are made on.
    QWidget* PanelProgramMonitor() const { return FPanel; }
    // The attached screen; null when none.
    TLedFactory* LedFactory() const { return FLedFactory; }
    // Index of the program shown; -1 for none.
    qint32 ShownProgram() const { return FShownProgram; }
    // Pixels per dot.
    qint32 Zoom() const { return FZoom; }

    // Called first on every resize of the frame.
    void SetOnResize(TResizeEvent AHandler) { FOnResize = std::move(AHandler); }

    // The resize callback, then the panel is centred in the frame (a
    // negative offset is kept).
    void FrameResize();
    // Panel := AWidth × zoom by AHeight × zoom pixels (dots given); the shown
    // program (when valid) is resized to AWidth × AHeight dots; the frame
    // becomes the panel plus FrameMargin both ways.
    void SetCanvasSize(qint32 AWidth, qint32 AHeight);
    // AResizeOnly: the attached screen's size is applied again to the canvas
    // and to every program of it (AScreen is not used). Otherwise, for
    // another screen than the attached one: the old screen's programs are
    // hidden, AScreen is attached, the colour filter follows its colour
    // settings, its programs get the canvas zoom, program AProgramIndex (0
    // when negative) is shown with region ARegionIndex selected and the
    // canvas takes the screen's size. The attached screen again: nothing.
    void SetLedFactory(TLedFactory* AScreen, qint32 AProgramIndex, qint32 ARegionIndex, bool AResizeOnly);
    // Hides the shown program and shows program AIndex (when valid) with
    // region ARegionIndex (0 when negative) selected; the program's border
    // changes re-lay the canvas out; the screen's current program index
    // becomes ShownProgram. Nothing without a screen.
    void SelectProgram(qint32 AIndex, qint32 ARegionIndex);
    // Listens to the notifier of ADocument (not owned; null: to none) for
    // border changes of the shown program; the previous one is left. The
    // document must outlive the subscription (the owner sets null first).
    void SetDocument(TProjectDocument* ADocument);
    // A project change: when the shown program's border changed, the canvas
    // is laid out again at the screen's size and centred; the attached
    // screen announced Removed is detached. Other changes are ignored.
    void ProjectChanged(const TChangeEvent& AEvent);
    // Nothing when AZoom equals the zoom or lies outside MinZoom..MaxZoom.
    // Otherwise the panel is rescaled, every program of the attached screen
    // gets the zoom and the frame follows the panel.
    void SetZoom(qint32 AZoom);
    // Lets go of the attached screen (before it is freed or the project is
    // emptied): its programs are hidden, no screen, ShownProgram -1.
    void Detach();

protected:
    void resizeEvent(QResizeEvent* AEvent) override;

private:
    bool IsValidProgram(qint32 AIndex) const;
    void FitFrameToPanel();

    QWidget* FPanel = nullptr; // owned by this frame (child)
    TLedFactory* FLedFactory = nullptr;
    TProjectNotifier* FNotifier = nullptr;
    TProjectNotifier::TSubscription FSubscription = 0;
    qint32 FShownProgram = -1;
    TResizeEvent FOnResize;
    qint32 FZoom = 1;
};
