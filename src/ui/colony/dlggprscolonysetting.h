// The colony settings: the GPRS server's address and port. The account,
// password and the two switches pass through unchanged (their controls stay
// hidden). OK writes the values into the settings; the opener saves them.
#pragma once

#include <QDialog>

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

    // Loads the fields from the settings.
    void LoadSettings();
    // The authentication rule: account and password only while it is on.
    void chkEnableAuthenClick();
    // With result OK the six values go back into the settings.
    void done(int Result) override;

    QLineEdit* edtGprsServerIp() const { return FIp; }
    QSpinBox* edtGprsServerPort() const { return FPort; }

private:
    GprsColonySettingsInfo& FSettings;
    QLineEdit* FIp = nullptr;
    QSpinBox* FPort = nullptr;
    QCheckBox* FAutoFill = nullptr;
    QCheckBox* FAuthen = nullptr;
    QWidget* FPanelLogin = nullptr;
    QLineEdit* FAccount = nullptr;
    QLineEdit* FPassword = nullptr;
};
