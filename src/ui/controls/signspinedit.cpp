/*
 * Keeps an integer in a line edit with up and down buttons laid out by LayOutSpinParts, with
 * FPosition as the value the buttons step from. A text edit updates FPosition when the text
 * parses, and always emits Changed. The buttons go through Step. SetValue, SetMin, SetMax and the
 * leaving rule write through WriteValue, which blocks the edit's signal so each write emits
 * Changed once. Keys are filtered before the edit sees them, and leaving the edit clamps the text
 * through EditExit.
 */
#include "ui/controls/signspinedit.h"

#include "ui/controls/spinlayout.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QToolButton>
#include <algorithm>
#include <limits>

namespace
{

// A typed key that is no character (navigation, delete) or a control
// character (backspace, clipboard shortcuts) is not filtered.
bool IsCharacterKey(const QString& Key)
{
    return !Key.isEmpty() && Key.at(0).unicode() >= 0x20;
}

} // namespace

TSignSpinEdit::TSignSpinEdit(QWidget* AParent) : QWidget(AParent)
{
    FEdit = new QLineEdit(QStringLiteral("0"), this);
    FEdit->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Enough for any 32-bit number; longer texts could not be read.
    FEdit->setMaxLength(11);
    // The filter sees the edit's key, focus-in and focus-out events before the edit handles them.
    FEdit->installEventFilter(this);
    const TSpinParts Parts = LayOutSpinParts(this, FEdit, QMargins(0, 0, 0, 0));
    FUp = Parts.Up;
    FDown = Parts.Down;

    connect(FEdit, &QLineEdit::textChanged, this, [this] {
        // The buttons follow the typed number, as a buddy box's buttons do.
        bool Ok = false;
        // Text that does not parse, such as an empty text, leaves FPosition at its last value, but
        // Changed is still emitted.
        const int N = TextNumber(&Ok);
        if (Ok)
            FPosition = N;
        Q_EMIT Changed();
    });
    connect(FUp, &QToolButton::clicked, this, [this] { Step(1); });
    connect(FDown, &QToolButton::clicked, this, [this] { Step(-1); });
}

int TSignSpinEdit::Value() const
{
    return FPosition;
}

int TSignSpinEdit::TextNumber(bool* Ok) const
{
    bool IsNumber = false;
    // The text is parsed as 64-bit and then clamped, so "99999999999" reads as 2147483647 instead
    // of failing.
    const qlonglong N = FEdit->text().trimmed().toLongLong(&IsNumber);
    if (Ok)
        *Ok = IsNumber;
    if (!IsNumber)
        return 0;
    return int(std::clamp<qlonglong>(N, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

void TSignSpinEdit::WriteValue(int AValue)
{
    FPosition = AValue;
    {
        // Blocking the edit's textChanged keeps the connected lambda from emitting a second
        // Changed.
        const QSignalBlocker Blocker(FEdit);
        FEdit->setText(QString::number(AValue));
    }
    Q_EMIT Changed();
}

void TSignSpinEdit::SetValue(int AValue)
{
    // Both must match: a typed text that has not yet been left can differ from FPosition, and is
    // then rewritten.
    if (AValue == FPosition && FEdit->text() == QString::number(AValue))
        return;
    WriteValue(AValue);
}

void TSignSpinEdit::SetMax(int AValue)
{
    FMax = AValue;
    bool Ok = false;
    const int N = TextNumber(&Ok);
    // Only a number outside the range is rewritten; a non-numeric text stays until the box is
    // left.
    if (Ok && N > FMax)
        WriteValue(FMax);
}

void TSignSpinEdit::SetMin(int AValue)
{
    FMin = AValue;
    bool Ok = false;
    const int N = TextNumber(&Ok);
    if (Ok && N < FMin)
        WriteValue(FMin);
}

void TSignSpinEdit::SetIncrement(int AValue)
{
    FIncrement = AValue;
}

bool TSignSpinEdit::ReadOnly() const
{
    return FEdit->isReadOnly();
}

void TSignSpinEdit::SetReadOnly(bool AValue)
{
    FEdit->setReadOnly(AValue);
}

void TSignSpinEdit::EditExit()
{
    // A non-numeric text counts as 0; when 0 lies within the range nothing is written and the text
    // stays as it is.
    const int N = TextNumber();
    if (N > FMax)
        WriteValue(FMax);
    else if (N < FMin)
        WriteValue(FMin);
    // Exited comes after any clamping, so a handler reads the clamped position.
    Q_EMIT Exited();
}

void TSignSpinEdit::Step(int Steps)
{
    if (!isEnabled() || Steps == 0)
        return;
    // Focus moves to the edit, so a later focus-out applies the leaving rule.
    FEdit->setFocus();
    bool Ok = false;
    const int Current = TextNumber(&Ok);
    // Steps from the typed number when there is one, else from the position.
    const qlonglong From = Ok ? Current : FPosition;
    // Only the sign of Steps counts, giving one increment either way. The 64-bit sum keeps
    // 2147483647 + 1 from overflowing before the clamp.
    const qlonglong To = From + qlonglong(Steps > 0 ? FIncrement : -FIncrement);
    // The lower bound min(FMin, FMax) keeps std::clamp's low bound at or below its high bound when
    // Min exceeds Max; for example, 98 + 5 with Max 100 gives 100.
    const int Next = int(std::clamp<qlonglong>(To, std::min(FMin, FMax), FMax));
    // The text is rewritten when it does not parse or the value moved; the text-change lambda then
    // sets FPosition and emits Changed.
    if (!Ok || Next != Current)
        FEdit->setText(QString::number(Next)); // the text's change rule tells the owner
    FPosition = Next;
    // UpDown is emitted even when a bound held the value in place.
    Q_EMIT UpDown();
}

bool TSignSpinEdit::AcceptKey(const QString& Key) const
{
    if (!IsCharacterKey(Key))
        return true;
    // Only a single digit passes; a minus sign and every other character are swallowed.
    if (Key.size() != 1 || Key.at(0) < QLatin1Char('0') || Key.at(0) > QLatin1Char('9'))
        return false;
    // Without a selection any digit is taken; the range is applied when the box is left.
    if (!FEdit->hasSelectedText())
        return true;
    const QString Text = FEdit->text();
    const int Start = FEdit->selectionStart();
    const int Length = FEdit->selectedText().size();
    // With a selection, the text as it would read after the replacement must parse and not exceed
    // Max. For example, "150" with its "5" selected and Max 100 rejects "9" ("190") but takes "0"
    // ("100").
    const QString Result = Text.left(Start) + Key + Text.mid(Start + Length);
    bool Ok = false;
    const qlonglong N = Result.toLongLong(&Ok);
    return Ok && N <= FMax;
}

bool TSignSpinEdit::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == FEdit) {
        switch (Event->type()) {
        case QEvent::KeyPress:
            // Returning true drops the key before the edit inserts it.
            if (!AcceptKey(static_cast<QKeyEvent*>(Event)->text()))
                return true;
            break;
        case QEvent::FocusIn:
            Q_EMIT Entered();
            break;
        case QEvent::FocusOut:
            // Focus-out applies the leaving rule, which may rewrite the text, and emits Exited.
            EditExit();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(Watched, Event);
}
