// Edits one scan setting (board type) of the configuration's list, or makes
// a new one. For a new entry it first offers the parameter mode (the fields
// below) or the point mode (the external download tool makes the entry; the
// dialog closes with OK and PointMode set, saving nothing).
//
// Each list carries its values as item data. A stored value that is not one
// of a list's values is shown as an extra item of its own and kept on OK.
// Built-in entries (DefaultTemplate) are shown read-only. Entries from scan
// files show "point" for the winding fields, which the files define.
#pragma once

#include "common/config/scansetinfo.h"

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QWidget;

class TDlgScanSet : public QDialog
{
    Q_OBJECT

public:
    // AEntryIndex: the entry of the configuration's list to edit, -1 for a
    // new one. AColors and AColorIndex: the owner's colour choices.
    TDlgScanSet(QWidget* AOwner, int AEntryIndex, const QStringList& AColors, int AColorIndex);

    int EntryIndex() const { return FEntryIndex; }
    // Set by the opener before showing, for a new entry.
    void SetShowModeChoice(bool AValue) { FShowModeChoice = AValue; }
    bool ShowModeChoice() const { return FShowModeChoice; }
    bool PointMode() const { return FPointMode; }
    // Without the scan-setting loader the point mode is offered disabled,
    // with ATip saying why.
    void SetPointModeAvailable(bool AAvailable, const QString& ATip);
    int ColorIndex() const;

    // The record the controls give (what OK saves).
    TScanSetInfo Collect() const;
    void btnOKClick();
    void Button1Click();
    void Button2Click();

    QWidget* pnlSelect() const { return FSelect; }
    QWidget* PanelParams() const { return FParams; }
    QLineEdit* edtScanSetName() const { return FName; }
    QComboBox* cmbScanType() const { return FScanType; }
    QComboBox* cmbWrap() const { return FWrap; }
    QComboBox* cmbWinding() const { return FWinding; }
    QComboBox* cmbScanLines() const { return FScanLines; }
    QComboBox* cmbStr() const { return FStr; }
    QComboBox* cmbSecondaryWind() const { return FSecondaryWind; }
    QComboBox* cmbDecoding() const { return FDecoding; }
    QComboBox* cmbMirror() const { return FMirror; }
    QComboBox* cmbDataPolarity() const { return FDataPolarity; }
    QComboBox* cmbMonitorColor() const { return FColor; }
    QComboBox* cmbOEPolarity() const { return FOEPolarity; }
    QCheckBox* chkJiaoTi() const { return FJiaoTi; }
    QPushButton* btnOK() const { return FOk; }

protected:
    void showEvent(QShowEvent* Event) override;

private:
    // Selects the item holding AValue, adding an extra item for it when none does.
    static void SelectValue(QComboBox* ACombo, int AValue);
    // The value of the selected item; the first item's when none is selected.
    static int SelectedValue(const QComboBox* ACombo);
    bool IsScanFileEntry() const { return FEntryIndex >= 0 && FEntry.IsScanFile(); }

    int FEntryIndex;
    TScanSetInfo FEntry;
    bool FShowModeChoice = false;
    bool FPointMode = false;
    bool FShown = false;

    QWidget* FSelect = nullptr;
    QWidget* FParams = nullptr;
    QLineEdit* FName = nullptr;
    QComboBox* FScanType = nullptr;
    QComboBox* FWrap = nullptr;
    QComboBox* FWinding = nullptr;
    QComboBox* FScanLines = nullptr;
    QComboBox* FStr = nullptr;
    QComboBox* FSecondaryWind = nullptr;
    QComboBox* FDecoding = nullptr;
    QComboBox* FMirror = nullptr;
    QComboBox* FDataPolarity = nullptr;
    QComboBox* FColor = nullptr;
    QComboBox* FOEPolarity = nullptr;
    QCheckBox* FJiaoTi = nullptr;
    QPushButton* FPointButton = nullptr;
    QPushButton* FOk = nullptr;
    QPushButton* FCancel = nullptr;
};
