// Base of the option frames shown beside the canvas for the selected region
// or program. Each frame binds one kind of object through its own typed
// SetRegionInfo / SetProgramInfo; the option panel reaches every frame through
// this base for what they share: the screen's colour mode and grey level, and
// the Active flag that keeps a binding from writing back into the model.
// A frame keeps a plain reference to what it shows: whoever deletes that
// object binds the frame to null first.
#pragma once

#include "model/project/projectnotifier.h"

#include <QFrame>

class TOptionFrame : public QFrame
{
    Q_OBJECT

public:
    explicit TOptionFrame(QWidget* AParent = nullptr);
    ~TOptionFrame() override;

    // Follows the project's changes through ANotifier (null: none; it must
    // outlive the frame or be unset first): a change of the bound object
    // made elsewhere is shown once the current event is handled. The frame's
    // own edits show what they wrote already.
    void SetNotifier(TProjectNotifier* ANotifier);

    // The screen's colour mode (0 single, 1 dual, 2 full colour) and its
    // grey-level code, handed on to the frame's colour controls. A value equal
    // to the stored one is ignored.
    void SetColorMode(quint8 AValue);
    void SetColorGrayed(quint8 AValue);
    quint8 ColorMode() const { return FColorMode; }
    quint8 ColorGrayed() const { return FColorGrayed; }

    // False while the frame fills its controls from the model: change
    // handlers then write nothing back.
    bool Active() const { return FActive; }

Q_SIGNALS:
    // An edit of this frame reached the model.
    void Changed();

protected:
    // Hands the new values to the frame's colour controls.
    virtual void ColorModeChanged() {}
    // The object the frame shows (the region or program), null when unbound.
    virtual const void* BoundObject() const { return nullptr; }
    // Shows the bound object's values again without writing anything back.
    virtual void Refresh() {}

    // Clears Active for its lifetime and restores the previous state on
    // leaving, also when the binding throws.
    class TBindGuard
    {
    public:
        explicit TBindGuard(TOptionFrame& AFrame) : FFrame(AFrame), FWasActive(AFrame.FActive) { AFrame.FActive = false; }
        ~TBindGuard() { FFrame.FActive = FWasActive; }
        TBindGuard(const TBindGuard&) = delete;
        TBindGuard& operator=(const TBindGuard&) = delete;

    private:
        TOptionFrame& FFrame;
        bool FWasActive;
    };

private:
    void ProjectChanged(const TChangeEvent& AEvent);

    TProjectNotifier* FNotifier = nullptr;
    TProjectNotifier::TSubscription FSubscription = 0;
    bool FRefreshQueued = false;
    quint8 FColorMode = 0;
    quint8 FColorGrayed = 0;
    bool FActive = true;
};
