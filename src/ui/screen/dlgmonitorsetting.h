// The screen-parameter dialog: card model, size in dots, unit-board preset or
// board type (scan set), grey choice and the advanced timing values. A thin
// view over TMonitorSettingRules, which holds the state and every rule: the
// widgets are filled from the rules' state and forward the user's changes.
//
// The dialog never writes into the screen: after OK its opener writes the
// outcome with ApplyTo. "Read back" asks the screen's card for its
// information and its screen-parameter file on a worker and loads them into
// a copy of the screen, which the dialog then shows; only OK hands the copy
// to the screen (Cancel leaves the screen as it was). While a read-back runs
// the controls are disabled and the dialog does not close.
//
// The scan-set buttons add a board type (in parameter mode, or in point mode
// through the external scan-setting loader), edit and delete one through the
// configuration. ScanSetAdded tells the opener that the list grew, so that
// screens referring to scan-file entries are renumbered. Scan-file pairs the
// list left out are named below the board types, each with its reason.
#pragma once

#include "model/screen/monitorsettingrules.h"
#include "model/screen/monitorinfo.h"
#include "ui/card/carddialog.h"

#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QSpinBox;
class QTextEdit;
class QToolButton;
class TMonitorInfo;
class TSignSpinEdit;
class TSignSpinFloatEdit;

class TdlgMonitorSetting : public TCardDialog
{
    Q_OBJECT

public:
    // AllowCancel false lets the dialog close only through OK.
    explicit TdlgMonitorSetting(QWidget* AOwner = nullptr, bool AllowCancel = true);

    // Fills the dialog from Monitor (not owned; it must outlive the dialog's
    // use of it; null for none).
    void LoadMonitorInfo(const TMonitorInfo* Monitor);
    // The colour mode to store: 0 with no colour item, 2 for full colour, else the item.
    quint8 GetColorMode() const { return FRules.GetColorMode(); }
    // The OK button's handler; it does nothing itself (closing validates).
    void btnOKClick() { FRules.OkClick(); }
    // What the opener reads after OK.
    TMonitorSettingValues Values() const { return FRules.Values(); }
    // What OK hands to Screen: the read-back copy (when the card was read)
    // through TMonitorInfo::Assign, then Values().
    void ApplyTo(TMonitorInfo& Screen) const;
    // The copy loaded by the last read-back; null before one succeeded.
    const TMonitorInfo* ReadBack() const { return FReadBack.get(); }

    void btnReadParamsClick();
    void btnAddScanSetInfoClick();
    void btnEditScanSetInfoClick();
    void btnDeleteScanSetInfoClick();
    const TMonitorSettingRules& Rules() const { return FRules; }

    // Controls, for the opener and tests.
    QComboBox* cmbCardModel() const { return FCardModel; }
    QSpinBox* edtMonitorWidth() const { return FMonitorWidth; }
    QSpinBox* edtMonitorHeight() const { return FMonitorHeight; }
    QComboBox* cmbMonitorColorGrayed() const { return FColorGrayed; }
    QComboBox* cmbMonitorColorMode() const { return FColorMode; }
    QComboBox* cmbBoardType() const { return FBoardType; }
    QRadioButton* PresetButton(int Index) const;
    QLabel* lblStatus() const { return FStatus; }
    QWidget* PanelAdvancedParams() const { return FPanelAdvanced; }
    QToolButton* btnAdvanced() const { return FAdvanced; }
    QPushButton* btnOK() const { return FOk; }
    QPushButton* btnReadParams() const { return FReadParams; }
    // Null when the dialog closes only through OK.
    QPushButton* btnCancel() const { return FCancel; }
    TSignSpinEdit* edtDotFrequency() const { return FDotFrequency; }
    QCheckBox* chkDotFrequencyAuto() const { return FDotFrequencyAuto; }
    TSignSpinEdit* edtLineBlanking() const { return FLineBlanking; }
    QCheckBox* chkLineBlankingAuto() const { return FLineBlankingAuto; }
    TSignSpinEdit* edtThreshold() const { return FThreshold; }
    TSignSpinFloatEdit* edtGammaReviseValue() const { return FGamma; }
    QTextEdit* edtCardParams() const { return FCardParams; }
    QTextEdit* edtCardAdvancedParams() const { return FCardAdvancedParams; }
    // Loads a help file into Box (empty for none); errors leave it empty.
    static void LoadHelpText(QTextEdit* Box, const QString& FileName);

    // The close check: OK is refused for a card model the table lacks and,
    // while the advanced values are shown, for an invalid gamma value (with
    // a warning box).
    void done(int Result) override;

Q_SIGNALS:
    // A scan-setting entry was added to the configuration's list.
    void ScanSetAdded();

protected:
    // The show handler runs on every show the program makes.
    void showEvent(QShowEvent* Event) override;
    void changeEvent(QEvent* Event) override;
    void WorkerDone(std::optional<TCardCommand> Command, const TProtocolResult& Result) override;
    bool CanClose() const override { return !WorkerRunning(); }

private:
    void BuildForm();
    // Fills every control from the rules' state (without forwarding anything back).
    void UpdateView();
    // Runs a user change on the rules and shows the outcome.
    template <typename F>
    void Forward(F&& Change);
    static void SetItems(QComboBox* Combo, const QStringList& Items, int Index);

    // Sizes the scrolled values to what they need, as far as the screen
    // allows beside the buttons, and keeps the dialog on the screen.
    void FitToScreen();
    // Every direct child control of the dialog, then the board-type rule.
    void SetControlsEnabled(bool AEnabled);
    // Where the list holds the selected board type now (by its entry as the
    // dialog listed it); -1 without a selection or when it is gone.
    int ListedBoardType() const;
    // Shows the dialog's scan-set dialog for AEntry (-1 new); true on OK.
    bool RunScanSetDialog(int AEntry, bool &APointMode);

    TMonitorSettingRules FRules;
    // The screen the dialog was loaded from (not owned) and the read-back copy.
    const TMonitorInfo* FSource = nullptr;
    std::unique_ptr<TMonitorInfo> FReadBack;
    bool FControlsEnabled = true;
    bool FUpdating = false;
    QString FShownCardParamsFile;
    QString FShownAdvancedParamsFile;

    // The values (everything but the buttons) scroll in FScroll where the
    // screen is too small for them.
    QScrollArea* FScroll = nullptr;
    QWidget* FBody = nullptr;
    QWidget* FPanelButtons = nullptr;
    QComboBox* FCardModel = nullptr;
    QLabel* FLabelGray = nullptr;
    QComboBox* FColorGrayed = nullptr;
    QComboBox* FColorMode = nullptr;
    QSpinBox* FMonitorWidth = nullptr;
    QSpinBox* FMonitorHeight = nullptr;
    QLabel* FStatus = nullptr;
    QButtonGroup* FPresetGroup = nullptr;
    QWidget* FPanelSpecial = nullptr;
    QLabel* FRow = nullptr;
    QLabel* FColumn = nullptr;
    QLabel* FRowDot = nullptr;
    QLabel* FColumnDot = nullptr;
    QWidget* FPanelOther = nullptr;
    QComboBox* FBoardType = nullptr;
    QToolButton* FAddScanSet = nullptr;
    QToolButton* FEditScanSet = nullptr;
    QToolButton* FDeleteScanSet = nullptr;
    QLabel* FScanFilesLeftOut = nullptr;
    QLabel* FBoardTypeGone = nullptr;
    QTextEdit* FCardParams = nullptr;
    QToolButton* FAdvanced = nullptr;
    QLabel* FLabelAdvanced = nullptr;
    QWidget* FPanelAdvanced = nullptr;
    TSignSpinEdit* FDotFrequency = nullptr;
    QCheckBox* FDotFrequencyAuto = nullptr;
    TSignSpinEdit* FLineBlanking = nullptr;
    QCheckBox* FLineBlankingAuto = nullptr;
    TSignSpinEdit* FThreshold = nullptr;
    TSignSpinFloatEdit* FGamma = nullptr;
    TSignSpinEdit* FInterlace = nullptr;
    QTextEdit* FCardAdvancedParams = nullptr;
    QPushButton* FReadParams = nullptr;
    QPushButton* FOk = nullptr;
    QPushButton* FCancel = nullptr;
};
