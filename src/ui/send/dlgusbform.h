// The USB-export dialog: the user picks a removable disk (the list follows
// plugging and unplugging) or, after Ctrl+L, a local folder, chooses whether
// the card's clock, brightness and timed on/off are to be set or kept, and
// exports the screen's card files there. After the screen's parameters
// were re-derived and the choices stored in a copy of them, and what the
// card cannot hold refused (TScreenFileSet::CheckFitsCard), a worker
// (TExportFilesThread) builds the files from a working copy of the screen
// with those parameters and writes them; the dialog stays live meanwhile
// and shows how far the build is, then success or failure. The screen takes
// the re-derived parameters and the choices only when the files are
// written: a refused, failed or cancelled export leaves it as it was.
// Cancel stops the worker, in the build as in the writing; closing the
// dialog while it runs cancels it and waits for it.
#pragma once

#include "card/send/usbexportchoices.h"
#include "common/files/removabledrives.h"

#include <QDialog>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QSpinBox;
class QTimeEdit;
class QTimer;
class TExportFilesThread;
class TLedFactory;
class TMonitorInfo;

class TDlgUsbForm : public QDialog
{
    Q_OBJECT

public:
    // The removable disks offered (tests give their own list).
    using TDriveLister = std::function<QList<TRemovableDrive>()>;
    // Asks for the local folder; empty for none.
    using TFolderChooser = std::function<QString(QWidget* AParent, const QString& ACaption)>;

    explicit TDlgUsbForm(QWidget* Parent = nullptr);
    ~TDlgUsbForm() override;

    // Loads the form from AScreen (not owned; it must outlive the dialog). Nothing for null.
    void SetLedFactory(TLedFactory* AScreen);
    void SetDriveLister(TDriveLister ALister);
    void SetFolderChooser(TFolderChooser AChooser) { FFolderChooser = std::move(AChooser); }

    // Refills the disk list (also done on showing and whenever the mounted
    // disks change).
    void LoadUsbDrives();
    void btnExportClick();
    void btnExportToLocalClick();
    void btnCancelClick();

    // The choices the form shows now.
    TUsbExportChoices Choices() const;
    bool Idle() const { return FIdle; }
    // The last outcome shown (0 written, 1 failed, 2 cancelled; -1 none yet)
    // and its text.
    int LastCode() const { return FLastCode; }
    QString PromptText() const;

    QComboBox* cmbUsbDrivers() const { return FDrives; }
    QPushButton* btnExport() const { return FExport; }
    QPushButton* btnExportToLocal() const { return FExportToLocal; }
    QCheckBox* chkCheckTime() const { return FCheckTime; }
    QCheckBox* chkAlertLight() const { return FAlertLight; }
    QCheckBox* chkTimeOnOff() const { return FTimeOnOff; }
    QProgressBar* RunningBar() const { return FRunningBar; }

    void done(int Result) override;

Q_SIGNALS:
    // The worker reported; the outcome is shown.
    void ExportFinished(int Code);

protected:
    void showEvent(QShowEvent* Event) override;
    void changeEvent(QEvent* Event) override;

private:
    void BuildForm();
    void DriveChanged();
    void SetTimeEnabled();
    void UpdateGroups();
    // Sizes the scrolled options to what they need, as far as the screen
    // allows beside the disk, the outcome and the buttons, and keeps the
    // dialog on the screen.
    void FitToScreen();
    // Re-derives the screen's parameters and stores the choices in a copy of
    // them, refuses what the card cannot hold and starts the worker building
    // the files and writing them into AFolder.
    void StartExport(const QString& AFolder);
    // AWhole: the content went into the files without anything left out.
    void ExportDone(int ACode, const QString& AMessage, bool AWhole);
    void ShowRunning(const QString& AText);
    void ShowOutcome(bool ASuccess, const QString& AText, bool AWhole = true);
    QString Text(const QString& Key, const QString& Default) const;

    TLedFactory* FLedFactory = nullptr;
    std::unique_ptr<TExportFilesThread> FWorker;
    // What the running export stores into the screen once its files are written.
    std::function<void(TMonitorInfo& AScreen)> FStoreIntoScreen;
    bool FIdle = true;
    bool FShown = false;
    int FLastCode = -1;
    TDriveLister FDriveLister;
    TFolderChooser FFolderChooser;
    QList<TRemovableDrive> FDriveList;
    QTimer* FDriveWatch = nullptr;

    // The clock, brightness and timed on/off options, scrolled where the
    // screen is too small for them.
    QScrollArea* FOptions = nullptr;
    QComboBox* FDrives = nullptr;
    QLabel* FFreeSize = nullptr;
    QLabel* FFileSystem = nullptr;
    QCheckBox* FCheckTime = nullptr;
    QGroupBox* FDateTimeGroup = nullptr;
    QLabel* FDateTimeNoChange = nullptr;
    QRadioButton* FManualTiming = nullptr;
    QRadioButton* FAutoTiming = nullptr;
    QDateEdit* FDate = nullptr;
    QTimeEdit* FTime = nullptr;
    QCheckBox* FAlertLight = nullptr;
    QGroupBox* FLightGroup = nullptr;
    QLabel* FLightNoChange = nullptr;
    QRadioButton* FManualLight = nullptr;
    QSpinBox* FLight = nullptr;
    QRadioButton* FTimeBright = nullptr;
    QCheckBox* FPeriodEnabled[4] = {};
    QTimeEdit* FPeriodStart[4] = {};
    QTimeEdit* FPeriodEnd[4] = {};
    QSpinBox* FPeriodLevel[4] = {};
    QLabel* FDefaultLabel = nullptr;
    QSpinBox* FDefault = nullptr;
    QRadioButton* FAutoLight = nullptr;
    QCheckBox* FTimeOnOff = nullptr;
    QGroupBox* FOnOffGroup = nullptr;
    QLabel* FOnOffNoChange = nullptr;
    QTimeEdit* FOn = nullptr;
    QTimeEdit* FOff = nullptr;
    // Busy while the export starts, then the build's programs and regions.
    QProgressBar* FRunningBar = nullptr;
    QLabel* FPrompt = nullptr;
    QPushButton* FExport = nullptr;
    QPushButton* FCancel = nullptr;
    QPushButton* FExportToLocal = nullptr;
};
