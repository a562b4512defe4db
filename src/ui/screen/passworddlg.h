// Asks for the access code that guards the screen-parameter dialog. The
// opener compares the typed text; closing the window any way but OK counts
// as Cancel. The text is never logged or stored.
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

class TPasswordDlg : public QDialog
{
    Q_OBJECT

public:
    explicit TPasswordDlg(QWidget* AOwner = nullptr);

    QLineEdit* Password() const { return FPassword; }
    QPushButton* OKBtn() const { return FOk; }
    QPushButton* CancelBtn() const { return FCancel; }

private:
    QLineEdit* FPassword = nullptr;
    QPushButton* FOk = nullptr;
    QPushButton* FCancel = nullptr;
};
