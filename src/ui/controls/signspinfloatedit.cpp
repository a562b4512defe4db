/*
 * Keeps a decimal number, shown with one fraction digit, in a line edit with up and down buttons
 * from LayOutSpinParts. Every text change runs EditChange. It parses a text written with either
 * "." or the locale's decimal point, clamps into FMin..FMax by rewriting the text with signals
 * blocked, and emits Changed. SetValue and the buttons only write text and rely on that rule. Key
 * filtering keeps the text to digits, one leading minus and one decimal point.
 */
#include "ui/controls/signspinfloatedit.h"

#include "ui/controls/spinlayout.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QSignalBlocker>
#include <QToolButton>
#include <cmath>

namespace
{

QChar LocaleDecimalPoint()
{
    const QString Point = QLocale().decimalPoint();
    // An empty locale decimal point falls back to ".".
    return Point.isEmpty() ? QLatin1Char('.') : Point.at(0);
}

bool IsDecimalPoint(QChar C)
{
    // Both "." and the locale's point count, for example "," in a German locale, so either key
    // types a point.
    return C == QLatin1Char('.') || C == LocaleDecimalPoint();
}

bool HasDecimalPoint(const QString& Text)
{
    return Text.contains(QLatin1Char('.')) || Text.contains(LocaleDecimalPoint());
}

double RoundToTenth(double Value)
{
    return std::round(Value * 10.0) / 10.0;
}

} // namespace

TSignSpinFloatEdit::TSignSpinFloatEdit(QWidget* AParent) : QWidget(AParent)
{
    FEdit = new QLineEdit(this);
    FEdit->setMaxLength(32);
    FEdit->installEventFilter(this);
    const TSpinParts Parts = LayOutSpinParts(this, FEdit, QMargins(0, 1, 1, 1));
    FUp = Parts.Up;
    FDown = Parts.Down;

    connect(FEdit, &QLineEdit::textChanged, this, [this] { EditChange(); });
    connect(FUp, &QToolButton::clicked, this, [this] { Step(1); });
    connect(FDown, &QToolButton::clicked, this, [this] { Step(-1); });
}

bool TSignSpinFloatEdit::ParseDecimal(const QString& Text, double& Value)
{
    QString T = Text.trimmed();
    if (T.isEmpty())
        return false;
    const QChar Point = LocaleDecimalPoint();
    // The locale's point becomes "." so the C locale can read it: "1,5" under a comma locale reads
    // as 1.5.
    if (Point != QLatin1Char('.'))
        T.replace(Point, QLatin1Char('.'));
    bool Ok = false;
    const double V = QLocale::c().toDouble(T, &Ok);
    // Infinity and NaN count as text that does not parse.
    if (!Ok || !std::isfinite(V))
        return false;
    Value = V;
    return true;
}

QString TSignSpinFloatEdit::FormatDecimal(double Value)
{
    // The value is rounded to tenths and shown with one digit in the current locale: 2.36 gives
    // "2.4", or "2,4".
    return QLocale().toString(RoundToTenth(Value), 'f', 1);
}

void TSignSpinFloatEdit::RewriteText(const QString& Text)
{
    // Blocking the edit's signals keeps the rewrite from re-entering EditChange.
    const QSignalBlocker Blocker(FEdit);
    FEdit->setText(Text);
}

void TSignSpinFloatEdit::EditChange()
{
    const QString Text = FEdit->text().trimmed();
    double N = 0.0;
    // Empty text or text that does not parse sets the value to 0 but keeps the text.
    if (Text.isEmpty()) {
        FValue = 0.0;
    } else if (!ParseDecimal(Text, N)) {
        FValue = 0.0;
    } else if (N < FMin) {
        FValue = FMin;
        RewriteText(FormatDecimal(FMin));
    } else if (N > FMax) {
        FValue = FMax;
        RewriteText(FormatDecimal(FMax));
    } else {
        FValue = N;
    }
    Q_EMIT Changed();
}

void TSignSpinFloatEdit::SetValue(double AValue)
{
    // An unchanged value does nothing while the edit holds text.
    if (AValue == FValue && !FEdit->text().isEmpty())
        return;
    // The text holds the rounded value, which EditChange clamps and reads back, so SetValue(2.36)
    // stores 2.4.
    RewriteText(FormatDecimal(AValue));
    EditChange();
}

bool TSignSpinFloatEdit::ReadOnly() const
{
    return FEdit->isReadOnly();
}

void TSignSpinFloatEdit::SetReadOnly(bool AValue)
{
    FEdit->setReadOnly(AValue);
}

void TSignSpinFloatEdit::Step(int Steps)
{
    if (!isEnabled() || Steps == 0)
        return;
    // Each call steps by 0.1, whatever the size of Steps; for example, "1.0" stepped up gives
    // "1.1". Text that does not parse steps from 0.
    double N = 0.0;
    if (!ParseDecimal(FEdit->text(), N))
        N = 0.0;
    FEdit->setText(FormatDecimal(N + (Steps > 0 ? 0.1 : -0.1))); // the change rule clamps it
}

bool TSignSpinFloatEdit::AcceptKey(const QString& Key) const
{
    if (Key.isEmpty() || Key.at(0).unicode() < 0x20)
        return true; // no character, or backspace and control characters
    if (Key.size() != 1)
        return false;
    const QChar C = Key.at(0);
    const QString Text = FEdit->text();
    const int Caret = FEdit->hasSelectedText() ? FEdit->selectionStart() : FEdit->cursorPosition();
    // Digits are taken anywhere in the text.
    if (C >= QLatin1Char('0') && C <= QLatin1Char('9'))
        return true;
    // A minus is taken only when the text has none and the caret or the selection starts at 0.
    if (C == QLatin1Char('-'))
        return !Text.contains(QLatin1Char('-')) && Caret == 0;
    // A point is taken only when the whole text, any selected part included, has none yet, and
    // never in front of a leading minus.
    if (IsDecimalPoint(C))
        return !HasDecimalPoint(Text) && !(Text.contains(QLatin1Char('-')) && Caret == 0);
    return false;
}

bool TSignSpinFloatEdit::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == FEdit) {
        switch (Event->type()) {
        case QEvent::KeyPress:
            if (!AcceptKey(static_cast<QKeyEvent*>(Event)->text()))
                return true;
            break;
        case QEvent::FocusIn:
            Q_EMIT Entered();
            break;
        // Focus-out only reports; clamping has already happened on every change.
        case QEvent::FocusOut:
            Q_EMIT Exited();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(Watched, Event);
}
