/*
 * Implements the binding machinery of option frames. Each Bind overload stores a show function in
 * FShows, which RefreshBindings replays under a TBindGuard. It also connects the control's change
 * signal to WriteBack, which calls the setter only while the frame is active and bound and the
 * value differs, then emits Changed. ProjectChanged unbinds when the bound object is removed, or
 * else queues one deferred Refresh. Colour lists made by ColorCombo are kept, so a new colour mode
 * or grey level reaches all of them and is followed by a refresh.
 */
#include "ui/options/optionframe.h"

#include "common/colour/signledcolor.h"
#include "common/text/font.h"
#include "model/program/backgrounddata.h"
#include "model/regions/regionbaseinfo.h"
#include "ui/controls/ledcolorpickerbutton.h"
#include "ui/controls/signcolorcombobox.h"
#include "ui/controls/signspinedit.h"
#include "ui/controls/signspinfloatedit.h"
#include "ui/options/fontcontrols.h"
#include "ui/options/optionwidgets.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTimeEdit>
#include <QTimer>
#include <optional>

TOptionFrame::TOptionFrame(QWidget* AParent) : QFrame(AParent) {}

TOptionFrame::~TOptionFrame()
{
    // Unsubscribing here means the notifier never calls back into a destroyed frame through the
    // captured this.
    SetNotifier(nullptr);
}

void TOptionFrame::SetNotifier(TProjectNotifier* ANotifier)
{
    if (FNotifier)
        FNotifier->Unsubscribe(FSubscription);
    FNotifier = ANotifier;
    // The id is reset first, so a null notifier leaves no stale subscription id.
    FSubscription = 0;
    if (ANotifier)
        FSubscription = ANotifier->Subscribe([this](const TChangeEvent& AEvent) { ProjectChanged(AEvent); });
}

void TOptionFrame::ProjectChanged(const TChangeEvent& AEvent)
{
    const void* Bound = BoundObject();
    // The event's object is a variant of pointer types. Each one is reduced to its address so it
    // can be compared with BoundObject.
    const void* Changed = std::visit([](auto* AObject) -> const void* { return AObject; }, AEvent.Object);
    if (!Bound || Changed != Bound)
        return;
    if (AEvent.Has(TChangedProperty::Removed)) {
        Unbind();
        return;
    }
    // Several notices that arrive before the queued refresh runs collapse into one refresh.
    if (FRefreshQueued)
        return;
    // Later, so that a change made by one of this frame's own handlers has
    // ended before the controls are filled again.
    FRefreshQueued = true;
    // Because this is the context object, the call is dropped if the frame is destroyed first.
    // BoundObject is checked again because an Unbind may have come in between.
    QTimer::singleShot(0, this, [this] {
        FRefreshQueued = false;
        if (BoundObject())
            Refresh();
    });
}

void TOptionFrame::SetColorMode(quint8 AValue)
{
    if (AValue == FColorMode)
        return;
    FColorMode = AValue;
    ApplyColorMode();
    // New palettes start at their first colour: the bound object's colours
    // are shown again.
    if (BoundObject())
        Refresh();
}

void TOptionFrame::SetColorGrayed(quint8 AValue)
{
    if (AValue == FColorGrayed)
        return;
    FColorGrayed = AValue;
    ApplyColorMode();
    if (BoundObject())
        Refresh();
}

void TOptionFrame::ApplyColorMode()
{
    {
        // The guard stops any change signal the lists raise while their palettes change from
        // writing back. It ends before ColorModeChanged runs.
        const TBindGuard Guard(*this);
        for (TSignColorComboBox* Combo : FColorCombos) {
            Combo->SetColorMode(FColorMode);
            Combo->SetFullColor(FColorGrayed);
        }
    }
    ColorModeChanged();
}

TSignColorComboBox* TOptionFrame::ColorCombo(QWidget* AParent, const QString& AName)
{
    auto* Result = new TSignColorComboBox(AParent);
    Result->setObjectName(AName);
    Result->SetColorMode(FColorMode);
    Result->SetFullColor(FColorGrayed);
    // The list is registered so that ApplyColorMode reaches every list this frame made.
    FColorCombos.push_back(Result);
    return Result;
}

void TOptionFrame::RefreshBindings()
{
    if (!BoundObject())
        return;
    // Show functions run in binding order. Setting a control emits its change signal, and the
    // guard turns that into a no-op.
    const TBindGuard Guard(*this);
    for (const auto& Show : FShows)
        Show();
}

void TOptionFrame::WriteBack(const std::function<bool()>& AChanged, const std::function<void()>& AWrite)
{
    // CanWriteBack is tested first, so AChanged, which calls the getter, never runs while nothing
    // is bound.
    if (!CanWriteBack() || !AChanged())
        return;
    AWrite();
    Q_EMIT Changed();
}

template <typename TValue, typename TControl, typename TSignal>
void TOptionFrame::BindEdit(TControl* AControl, TSignal ASignal, std::function<void(const TValue&)> AShow,
                            std::function<std::optional<TValue>()> ARead, TGetter<TValue> AGetter,
                            std::function<void(const TValue&)> ASetter)
{
    FShows.push_back([AShow, AGetter] { AShow(AGetter()); });
    // The show function and the change handler share the same getter. A read of nullopt, such as a
    // list with no selection, writes nothing.
    connect(AControl, ASignal, this, [this, ARead, AGetter, ASetter] {
        const std::optional<TValue> Value = ARead();
        if (Value)
            WriteBack([&] { return AGetter() != *Value; }, [&] { ASetter(*Value); });
    });
}

void TOptionFrame::Bind(QAbstractButton* AButton, TGetter<bool> AGetter, TSetter<bool> ASetter)
{
    BindEdit<bool>(
        AButton, &QAbstractButton::toggled, [AButton](bool AOn) { AButton->setChecked(AOn); },
        [AButton] { return std::optional(AButton->isChecked()); }, AGetter, ASetter);
}

void TOptionFrame::Bind(std::initializer_list<QAbstractButton*> AButtons, TGetter<int> AGetter, TSetter<int> ASetter)
{
    const std::vector<QAbstractButton*> Buttons(AButtons);
    FShows.push_back([Buttons, AGetter] {
        const int Value = AGetter();
        // A value outside the list falls back to index 0: with three buttons, either 5 or -1
        // checks the first button.
        Buttons[Value >= 0 && size_t(Value) < Buttons.size() ? size_t(Value) : 0]->setChecked(true);
    });
    for (size_t I = 0; I < Buttons.size(); ++I) {
        // Radio buttons report both the one switched off and the one on.
        connect(Buttons[I], &QAbstractButton::toggled, this, [this, AGetter, ASetter, Value = int(I)](bool AOn) {
            if (AOn)
                WriteBack([&] { return AGetter() != Value; }, [&] { ASetter(Value); });
        });
    }
}

void TOptionFrame::Bind(QComboBox* AList, TGetter<int> AGetter, TSetter<int> ASetter)
{
    BindEdit<int>(
        AList, &QComboBox::currentIndexChanged,
        [AList](int AItem) { AList->setCurrentIndex(AItem >= 0 && AItem < AList->count() ? AItem : -1); },
        [AList] { return AList->currentIndex() >= 0 ? std::optional(AList->currentIndex()) : std::nullopt; }, AGetter,
        ASetter);
}

void TOptionFrame::BindText(QComboBox* AList, TGetter<QString> AGetter, TSetter<const QString&> ASetter)
{
    BindEdit<QString>(
        AList, &QComboBox::currentIndexChanged,
        [AList](const QString& AText) { OptionWidgets::SelectText(AList, AText); },
        [AList] { return AList->currentIndex() >= 0 ? std::optional(AList->currentText()) : std::nullopt; }, AGetter,
        ASetter);
}

void TOptionFrame::Bind(TSignSpinEdit* AEdit, TGetter<int> AGetter, TSetter<int> ASetter)
{
    BindEdit<int>(
        AEdit, &TSignSpinEdit::Changed, [AEdit](int AValue) { AEdit->SetValue(AValue); },
        [AEdit] { return std::optional(AEdit->Value()); }, AGetter, ASetter);
}

void TOptionFrame::Bind(TSignSpinFloatEdit* AEdit, TGetter<double> AGetter, TSetter<double> ASetter)
{
    BindEdit<double>(
        AEdit, &TSignSpinFloatEdit::Changed, [AEdit](double AValue) { AEdit->SetValue(AValue); },
        [AEdit] { return std::optional(AEdit->Value()); }, AGetter, ASetter);
}

void TOptionFrame::Bind(TSignColorComboBox* AList, TGetter<TColor> AGetter, TSetter<TColor> ASetter)
{
    BindEdit<TColor>(
        AList, &TSignColorComboBox::Changed, [AList](TColor AColor) { AList->SetSelectedColor(AColor); },
        [AList] { return std::optional(AList->SelectedColor()); }, AGetter, ASetter);
}

void TOptionFrame::Bind(QLineEdit* AEdit, TGetter<QString> AGetter, TSetter<const QString&> ASetter)
{
    BindEdit<QString>(
        AEdit, &QLineEdit::textChanged, [AEdit](const QString& AText) { OptionWidgets::SetEditText(AEdit, AText); },
        [AEdit] { return std::optional(AEdit->text()); }, AGetter, ASetter);
}

void TOptionFrame::Bind(QDateEdit* ADate, QTimeEdit* ATime, TGetter<QDateTime> AGetter,
                        TSetter<const QDateTime&> ASetter)
{
    const auto Show = [ADate, ATime](const QDateTime& AValue) {
        ADate->setDate(AValue.date());
        ATime->setTime(AValue.time());
    };
    const auto Read = [ADate, ATime] { return std::optional(QDateTime(ADate->date(), ATime->time())); };
    BindEdit<QDateTime>(ADate, &QDateEdit::dateChanged, Show, Read, AGetter, ASetter);
    // The time box writes the same value; its refresh is the date box's.
    connect(ATime, &QTimeEdit::timeChanged, this, [this, Read, AGetter, ASetter] {
        // Read always returns a value, so it is dereferenced without a check.
        const QDateTime Value = *Read();
        WriteBack([&] { return AGetter() != Value; }, [&] { ASetter(Value); });
    });
}

void TOptionFrame::Bind(TLedColorPickerButton* APicker, TGetter<TSignLedColor> AGetter,
                        TSetter<const TSignLedColor&> ASetter, bool ARandomIsNew)
{
    FShows.push_back([APicker, AGetter] { APicker->SetColor(AGetter()); });
    connect(APicker, &TLedColorPickerButton::Changed, this, [this, APicker, AGetter, ASetter, ARandomIsNew] {
        const TSignLedColor Value = APicker->Color();
        // With ARandomIsNew, a random pick is written even when the stored colour is random too.
        // Otherwise Equals decides whether anything changed.
        WriteBack([&] { return (ARandomIsNew && Value.IsRandom) || !TSignLedColor::Equals(Value, AGetter()); },
                  [&] { ASetter(Value); });
    });
}

void TOptionFrame::Bind(TFontControls* AFont, TSignColorComboBox* AColor, TGetter<TFont> AGetter,
                        TSetter<const TFont&> ASetter)
{
    FShows.push_back([AFont, AColor, AGetter] {
        const TFont Font = AGetter();
        AColor->SetSelectedColor(Font.Color);
        AFont->ShowFont(Font);
    });
    // Each edit changes its part of the font the object holds.
    const auto Edited = [this, AGetter, ASetter](const auto& AEdit) {
        // This is checked before AEdit runs, because AGetter must not be called while nothing is
        // bound.
        if (!CanWriteBack())
            return;
        // AEdit changes only its part of the current font. A colour pick keeps the face and size,
        // and a font edit goes through AFont->Apply on the current font.
        const TFont Font = AEdit(AGetter());
        WriteBack([&] { return AGetter() != Font; }, [&] { ASetter(Font); });
    };
    connect(AColor, &TSignColorComboBox::Changed, this, [Edited, AColor] {
        Edited([AColor](TFont AValue) {
            AValue.Color = AColor->SelectedColor();
            return AValue;
        });
    });
    connect(AFont, &TFontControls::Edited, this, [Edited, AFont] {
        Edited([AFont](const TFont& AValue) { return AFont->Apply(AValue); });
    });
}

void TOptionFrame::BindBackground(TLedColorPickerButton* APicker, const std::function<TRegionBaseInfo*()>& ABase)
{
    // Passing false means that picking the random colour again while it is already stored counts
    // as no change.
    Bind(APicker, [ABase] { return ABase()->Background()->GetLedColor(); },
         [ABase](const TSignLedColor& AColor) { WriteBackgroundColor(ABase(), AColor); }, false);
}

void TOptionFrame::WriteBackgroundColor(TRegionBaseInfo* ABase, const TSignLedColor& AColor)
{
    // Copy is a local, so it exists only for the duration of the SetBackground call.
    TBackgroundData Copy;
    Copy.Assign(ABase->Background());
    Copy.SetLedColor(AColor);
    ABase->SetBackground(&Copy);
}
