// Base of the option frames shown beside the canvas for the selected region
// or program. Each frame binds one kind of object through its own typed
// SetRegionInfo / SetProgramInfo; the option panel reaches every frame through
// this base for what they share: the screen's colour mode and grey level, and
// the Active flag that keeps a binding from writing back into the model.
// A frame keeps a plain reference to what it shows and lets go of it
// (Unbind) when the project announces the object Removed.
//
// A frame ties each control to a value of the bound object once, with Bind:
// the same binding fills the control (RefreshBindings) and writes the user's
// edit back (see Bind).
#pragma once

#include "common/colour/ledcolor.h"
#include "model/project/projectnotifier.h"

#include <QDateTime>
#include <QFrame>
#include <QString>
#include <functional>
#include <initializer_list>
#include <optional>
#include <vector>

class QAbstractButton;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QTimeEdit;
class TFontControls;
class TLedColorPickerButton;
class TRegionBaseInfo;
class TSignColorComboBox;
class TSignSpinEdit;
class TSignSpinFloatEdit;
struct TFont;
struct TSignLedColor;

class TOptionFrame : public QFrame
{
    Q_OBJECT

public:
    explicit TOptionFrame(QWidget* AParent = nullptr);
    ~TOptionFrame() override;

    // Follows the project's changes through ANotifier (null: none; it must
    // outlive the frame or be unset first): a change of the bound object
    // made elsewhere is shown once the current event is handled; the bound
    // object announced Removed is let go at once (Unbind). The frame's own
    // edits show what they wrote already.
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
    // The object the frame shows (the region or program), null when unbound.
    virtual const void* BoundObject() const { return nullptr; }
    // Lets go of the bound object, which leaves the project: binds nothing,
    // and drops what the frame kept to write into it later.
    virtual void Unbind() = 0;

    // Gives the region whose base is ABase a background of LED colour AColor
    // (its other background settings kept); the region announces the change
    // and lays its content out again.
    static void WriteBackgroundColor(TRegionBaseInfo* ABase, const TSignLedColor& AColor);

Q_SIGNALS:
    // An edit of this frame reached the model.
    void Changed();

protected:
    template <typename T>
    using TGetter = std::function<T()>;
    template <typename T>
    using TSetter = std::function<void(T)>;

    // Binds a control to a value of the bound object. RefreshBindings shows
    // AGetter() in the control without writing anything back. A user's edit
    // of the control reaches ASetter only while the frame is active and an
    // object is bound, and only when the control's value differs from
    // AGetter(); Changed() follows once. The getter and the setter are called
    // only while an object is bound.
    //
    // A check box or tool button: its checked state.
    void Bind(QAbstractButton* AButton, TGetter<bool> AGetter, TSetter<bool> ASetter);
    // Radio buttons: the position of the checked one in AButtons; a value
    // outside the list shows the first.
    void Bind(std::initializer_list<QAbstractButton*> AButtons, TGetter<int> AGetter, TSetter<int> ASetter);
    // A list: the selected item's index; a value beyond the list selects
    // nothing, and no selection writes nothing.
    void Bind(QComboBox* AList, TGetter<int> AGetter, TSetter<int> ASetter);
    // A list: the selected item's text; a text not in the list selects
    // nothing, and no selection writes nothing.
    void BindText(QComboBox* AList, TGetter<QString> AGetter, TSetter<const QString&> ASetter);
    void Bind(TSignSpinEdit* AEdit, TGetter<int> AGetter, TSetter<int> ASetter);
    void Bind(TSignSpinFloatEdit* AEdit, TGetter<double> AGetter, TSetter<double> ASetter);
    void Bind(TSignColorComboBox* AList, TGetter<TColor> AGetter, TSetter<TColor> ASetter);
    // ARandomIsNew: a random colour picked counts as a change every time
    // (it is drawn anew).
    void Bind(TLedColorPickerButton* APicker, TGetter<TSignLedColor> AGetter, TSetter<const TSignLedColor&> ASetter,
              bool ARandomIsNew);
    // Every change of the text; a refresh leaves an equal text (and the
    // caret) alone.
    void Bind(QLineEdit* AEdit, TGetter<QString> AGetter, TSetter<const QString&> ASetter);
    // A date and a time box together.
    void Bind(QDateEdit* ADate, QTimeEdit* ATime, TGetter<QDateTime> AGetter, TSetter<const QDateTime&> ASetter);
    // The font lists and style buttons with the font colour box AColor.
    void Bind(TFontControls* AFont, TSignColorComboBox* AColor, TGetter<TFont> AGetter, TSetter<const TFont&> ASetter);

    // The same with a getter and a setter of the object AObject points to
    // (the frame's own slot for its bound object, read at every call).
    template <typename TControl, typename TObject, typename TOwner, typename TGet, typename TSet>
    void Bind(TControl* AControl, TObject* const& AObject, TGet (TOwner::*AGetter)() const,
              void (TOwner::*ASetter)(TSet))
    {
        using TValue = std::decay_t<TGet>;
        Bind(AControl, TGetter<TValue>([&AObject, AGetter] { return TValue((AObject->*AGetter)()); }),
             [&AObject, ASetter](const auto& AValue) { (AObject->*ASetter)(AValue); });
    }

    // A picker of the LED colour of the background of the region whose base
    // ABase() gives; picking the colour it holds (random too) is no change.
    void BindBackground(TLedColorPickerButton* APicker, const std::function<TRegionBaseInfo*()>& ABase);

    // Shows every binding's value (with Active off); nothing when no object
    // is bound.
    void RefreshBindings();

    // A colour list of this frame whose colours follow the screen's colour
    // mode and grey level.
    TSignColorComboBox* ColorCombo(QWidget* AParent, const QString& AName);

    // Hands the new values to the frame's own colour controls (the colour
    // lists made by ColorCombo follow by themselves).
    virtual void ColorModeChanged() {}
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
    void ApplyColorMode();
    // Whether an edit may be written back now.
    bool CanWriteBack() const { return FActive && BoundObject(); }
    // Runs AWrite when the edit may be written back and AChanged() says the
    // model holds another value; then announces the edit.
    void WriteBack(const std::function<bool()>& AChanged, const std::function<void()>& AWrite);
    // What most bindings share: a refresh shows AGetter() through AShow;
    // ASignal of AControl writes back what ARead() gives (nothing for no
    // value).
    template <typename TValue, typename TControl, typename TSignal>
    void BindEdit(TControl* AControl, TSignal ASignal, std::function<void(const TValue&)> AShow,
                  std::function<std::optional<TValue>()> ARead, TGetter<TValue> AGetter,
                  std::function<void(const TValue&)> ASetter);

    TProjectNotifier* FNotifier = nullptr;
    TProjectNotifier::TSubscription FSubscription = 0;
    bool FRefreshQueued = false;
    quint8 FColorMode = 0;
    quint8 FColorGrayed = 0;
    bool FActive = true;
    // What each binding shows of the bound object.
    std::vector<std::function<void()>> FShows;
    std::vector<TSignColorComboBox*> FColorCombos;
};
