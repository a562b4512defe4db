// The colony settings: the GPRS server's address and port. The account,
// password and the two switches pass through unchanged (their controls stay
// hidden). OK saves the values and then takes them into the settings; when
// they cannot be saved the user is told and the dialog stays open with the
// values entered, the settings unchanged.
#pragma once

#include <QDialog>
#include <functional>

class GprsColonySettingsInfo;
class QCheckBox;
class QLineEdit;
class QSpinBox;
class QWidget;

class TDlgGprsColonySetting : public QDialog
{
    Q_OBJECT

public:
    // ASettings is not owned and must outlive the dialog.
    explicit TDlgGprsColonySetting(GprsColonySettingsInfo& ASettings, QWidget* AOwner = nullptr);

    // Saves the values entered; false, with the reason in AError, when they
    // could not be saved.
    using TSaver = std::function<bool(const GprsColonySettingsInfo& ASettings, QString* AError)>;
    // Without a saver OK only takes the values into the settings.
    void SetSaver(TSaver ASaver) { FSaver = std::move(ASaver); }

    // Loads the fields from the settings.
    void LoadSettings();
    // The authentication rule: account and password only while it is on.
    void chkEnableAuthenClick();
    // With result OK the six values are saved and go back into the settings;
    // a failed save keeps the dialog open.
    void done(int Result) override;

    QLineEdit* edtGprsServerIp() const { return FIp; }
    QSpinBox* edtGprsServerPort() const { return FPort; }

private:
    GprsColonySettingsInfo& FSettings;
    TSaver FSaver;
    QLineEdit* FIp = nullptr;
    QSpinBox* FPort = nullptr;
    QCheckBox* FAutoFill = nullptr;
    QCheckBox* FAuthen = nullptr;
    QWidget* FPanelLogin = nullptr;
    QLineEdit* FAccount = nullptr;
    QLineEdit* FPassword = nullptr;
};
