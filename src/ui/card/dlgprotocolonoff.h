// Switches a screen on or off at once, or sets its timed switching (an on
// and an off time of day, every weekday). Each runs on a worker; the outcome
// shows in the main window's status bar. The dialog cannot be closed while
// its worker runs; once the worker has reported it always can. Setting the
// timed switching closes it on success.
//
// The dialog edits a working copy; the screen takes the timed settings when a
// command succeeds or on "Save" (for a later USB export).
#pragma once

#include "model/screen/monitorinfo.h"
#include "ui/card/carddialog.h"

#include <memory>

class QCheckBox;
class QPushButton;
class QTimeEdit;
class QWidget;

class TDlgProtocolOnOff : public TCardDialog
{
    Q_OBJECT

public:
    // The weekday masks that ticking timed switching gives.
    static constexpr quint16 KAllWeekdays = 0x3FF0;

    explicit TDlgProtocolOnOff(QWidget* AOwner = nullptr);

    // Binds the screen (not owned; it must outlive the dialog) and loads a
    // working copy of it.
    void SetMonitorInfo(TMonitorInfo* AScreen);

    void btnOnClick();
    void btnOffClick();
    void btnOKClick();
    void btnSaveClick();
    void chkAutoOnOffClick();
    // Closing clears the main window's status.
    void done(int Result) override;

    QCheckBox* chkAutoOnOff() const { return FAuto; }
    QTimeEdit* tmOn() const { return FOnTime; }
    QTimeEdit* tmOff() const { return FOffTime; }
    QWidget* PanelAuto() const { return FPanelAuto; }
    QPushButton* btnOn() const { return FOn; }
    QPushButton* btnOff() const { return FOff; }
    QPushButton* btnOK() const { return FOk; }
    const TMonitorInfo* WorkingCopy() const { return FWork.get(); }

protected:
    void showEvent(QShowEvent* Event) override;
    void WorkerDone(std::optional<TCardCommand> Command, const TProtocolResult& Result) override;
    bool CanClose() const override { return FMayClose; }

private:
    // The working copy's switches and times from the controls, then the
    // screen takes both switches, masks and times of the working copy.
    void ApplySettings();
    void SetControlsEnabled(bool AEnabled);
    void Start(TCardCommand Command);

    TMonitorInfo* FScreen = nullptr;
    std::unique_ptr<TMonitorInfo> FWork;
    bool FMayClose = true;
    QPushButton* FOn = nullptr;
    QPushButton* FOff = nullptr;
    QCheckBox* FAuto = nullptr;
    QWidget* FPanelAuto = nullptr;
    QTimeEdit* FOnTime = nullptr;
    QTimeEdit* FOffTime = nullptr;
    QPushButton* FOk = nullptr;
    QPushButton* FCancel = nullptr;
    QPushButton* FSave = nullptr;
};
