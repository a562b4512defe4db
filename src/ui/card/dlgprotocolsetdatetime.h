// Sets the card clock of a screen: the date and time chosen here (the
// computer's clock by default) go to the card through a worker. Success
// closes the dialog and marks the screen's clock as set; failure leaves it
// open and marks the clock as not set. "Save" only stores the time in the
// screen for a later USB export.
#pragma once

#include "ui/card/carddialog.h"

class QDateEdit;
class QLabel;
class QPushButton;
class QTimeEdit;

class TDlgProtocolSetDateTime : public TCardDialog
{
    Q_OBJECT

public:
    explicit TDlgProtocolSetDateTime(QWidget* AOwner = nullptr);

    // Binds the screen itself (not a copy; not owned, it must outlive the dialog).
    void SetMonitorInfo(TMonitorInfo* AScreen);

    void btnOKClick();
    void btnGetSystemTimeClick();
    void btnSaveClick();

    QDateEdit* dtDate() const { return FDate; }
    QTimeEdit* dtTime() const { return FTime; }
    QPushButton* btnOK() const { return FOk; }

protected:
    void WorkerDone(std::optional<TCardCommand> Command, const TProtocolResult& Result) override;

private:
    // The screen's clock value := the chosen date and time.
    void StoreDateTime();
    void SetControlsEnabled(bool AEnabled);

    TMonitorInfo* FScreen = nullptr;
    QDateEdit* FDate = nullptr;
    QTimeEdit* FTime = nullptr;
    QPushButton* FOk = nullptr;
    QPushButton* FCancel = nullptr;
    QPushButton* FSave = nullptr;
    QPushButton* FSystemTime = nullptr;
};
