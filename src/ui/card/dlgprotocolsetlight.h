// Sets a screen's brightness on its card: by the card's light sensor, by
// hand (0 to 15), or by time of day (up to four periods with their own
// level, a default level outside them). Sensor and manual brightness go as a
// command; brightness by time goes as the display-control file "ALL.DCF"
// after a card query. Both run on a worker and their outcome shows in the
// main window's status bar; success closes the dialog.
//
// The dialog edits a working copy; the screen takes the brightness when it
// is sent or saved ("Save" stores it, with the time periods, for a later
// USB export). The window's close box also stores the time periods into the
// screen; Cancel does not.
#pragma once

#include "model/screen/displayinfo.h"
#include "model/screen/monitorinfo.h"
#include "ui/card/carddialog.h"

#include <array>
#include <memory>

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSlider;
class QTimeEdit;

class TDlgProtocolSetLight : public TCardDialog
{
    Q_OBJECT

public:
    explicit TDlgProtocolSetLight(QWidget* AOwner = nullptr);

    // Binds the screen (not owned; it must outlive the dialog) and loads a
    // working copy of it.
    void SetMonitorInfo(TMonitorInfo* AScreen);

    void btnOKClick();
    void btnSaveClick();
    // Closing clears the main window's status.
    void done(int Result) override;
    void optAutoClick();
    void optManualClick();
    void optTimeBrightClick();
    // Shows the time periods' controls enabled (On) or not; off unticks them.
    void EnableTimeBright(bool AOn);

    struct TPeriodControls
    {
        QCheckBox* Enabled = nullptr;
        QTimeEdit* Start = nullptr;
        QTimeEdit* End = nullptr;
        QSlider* Bright = nullptr;
    };
    QRadioButton* optAuto() const { return FAuto; }
    QRadioButton* optManual() const { return FManual; }
    QRadioButton* optTimeBright() const { return FTimeBrightOption; }
    QSlider* tbLightValue() const { return FLightValue; }
    QSlider* tbDefault() const { return FDefault; }
    const TPeriodControls& Period(int AIndex) const { return FPeriods[size_t(AIndex)]; }
    QPushButton* btnOK() const { return FOk; }
    const TMonitorInfo* WorkingCopy() const { return FWork.get(); }

protected:
    void WorkerDone(std::optional<TCardCommand> Command, const TProtocolResult& Result) override;
    // The close box stores the time periods first.
    void closeEvent(QCloseEvent* Event) override;

private:
    // The periods, their flags and the default level into the screen (and
    // the working copy), with the time-brightness switch.
    void CollectTimeBright();
    // The screen's sensor flag and level := the working copy's.
    void CopyBrightness();
    void SetButtonsEnabled(bool AEnabled);
    void UpdatePeriod(int AIndex);

    TMonitorInfo* FScreen = nullptr;
    std::unique_ptr<TMonitorInfo> FWork;
    bool FTimeBrightOn = false;
    QRadioButton* FAuto = nullptr;
    QRadioButton* FManual = nullptr;
    QRadioButton* FTimeBrightOption = nullptr;
    QSlider* FLightValue = nullptr;
    QLabel* FLabelDefault = nullptr;
    QSlider* FDefault = nullptr;
    std::array<TPeriodControls, TTimeBrightInfo::PeriodCount> FPeriods;
    QPushButton* FOk = nullptr;
    QPushButton* FCancel = nullptr;
    QPushButton* FSave = nullptr;
};
