// A number box for decimals with one digit after the point: a text box with
// an up and a down button. Digits, one minus sign at the start and one
// decimal separator (a "." or the locale's separator) can be typed; every
// change of the text puts the value into Min..Max at once (rewriting the
// text when it was outside) and is told through Changed(). The buttons step
// by 0.1. Texts are written in the user's locale with one decimal.
#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

class TSignSpinFloatEdit : public QWidget
{
    Q_OBJECT

public:
    // Min 0.0, Max 100.0, Increment 0.1, Value 0.0 (empty text); 57 x 21 pixels.
    explicit TSignSpinFloatEdit(QWidget* AParent = nullptr);

    double Value() const { return FValue; }
    // When AValue differs from the value: the text := AValue with one
    // decimal, which is read back (and put into Min..Max), Changed().
    void SetValue(double AValue);
    double Min() const { return FMin; }
    double Max() const { return FMax; }
    // Neither changes the current value.
    void SetMin(double AValue) { FMin = AValue; }
    void SetMax(double AValue) { FMax = AValue; }
    // Stored only: the buttons always step by 0.1.
    double Increment() const { return FIncrement; }
    void SetIncrement(double AValue) { FIncrement = AValue; }
    bool ReadOnly() const;
    void SetReadOnly(bool AValue);

    QLineEdit* Edit() const { return FEdit; }
    QToolButton* UpButton() const { return FUp; }
    QToolButton* DownButton() const { return FDown; }

    // One step of 0.1 up (Steps > 0) or down, as a click on a button. A text
    // that is no number steps from 0.
    void Step(int Steps);

    // Text as a decimal: "." and the locale's decimal separator are both
    // taken; false for an empty text or one that is no number.
    static bool ParseDecimal(const QString& Text, double& Value);
    // Value with one decimal in the user's locale.
    static QString FormatDecimal(double Value);

Q_SIGNALS:
    void Changed();
    void Entered();
    void Exited();

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    bool AcceptKey(const QString& Key) const;
    // The change rule of the text.
    void EditChange();
    // Replaces the text without running the change rule.
    void RewriteText(const QString& Text);

    QLineEdit* FEdit = nullptr;
    QToolButton* FUp = nullptr;
    QToolButton* FDown = nullptr;
    double FMin = 0.0;
    double FMax = 100.0;
    double FIncrement = 0.1;
    double FValue = 0.0;
};
