// A number box for integers: a text box with an up and a down button beside
// it. Only digits can be typed (negative values are reached with the
// buttons); leaving the box puts the number back into Min..Max; the buttons
// step by Increment within Min..Max. Changed() tells the owner of every
// change of the text or the value.
#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

class TSignSpinEdit : public QWidget
{
    Q_OBJECT

public:
    // Min 0, Max 100, Increment 1, text "0"; 57 x 21 pixels.
    explicit TSignSpinEdit(QWidget* AParent = nullptr);

    // The buttons' position: the value last typed, stepped or set. Setting a
    // value outside Min..Max is allowed; it is put back into range when the
    // box is left or Min or Max is set.
    int Value() const;
    // When it differs from the position: position and text := AValue, Changed().
    void SetValue(int AValue);
    int Min() const { return FMin; }
    int Max() const { return FMax; }
    // Both clamp the shown number into the new range (Changed() when they do).
    void SetMin(int AValue);
    void SetMax(int AValue);
    int Increment() const { return FIncrement; }
    void SetIncrement(int AValue);
    bool ReadOnly() const;
    void SetReadOnly(bool AValue);

    // The text box (for focus, font and tests).
    QLineEdit* Edit() const { return FEdit; }
    QToolButton* UpButton() const { return FUp; }
    QToolButton* DownButton() const { return FDown; }

    // The leaving rule, also for owners that read the value without the box
    // losing the focus: the text as a number (0 when it is none) is put into
    // Min..Max; Changed() when that changed it. Then Exited().
    void EditExit();
    // One step up (Steps > 0) or down, as a click on a button.
    void Step(int Steps);

Q_SIGNALS:
    void Changed();
    void UpDown();
    void Entered();
    void Exited();

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    // Whether the typed character Key may go into the box.
    bool AcceptKey(const QString& Key) const;
    // Text and position := AValue without the text box's change signal, then Changed().
    void WriteValue(int AValue);
    int TextNumber(bool* Ok = nullptr) const;

    QLineEdit* FEdit = nullptr;
    QToolButton* FUp = nullptr;
    QToolButton* FDown = nullptr;
    int FMin = 0;
    int FMax = 100;
    int FIncrement = 1;
    int FPosition = 0;
};
