// The editor of one terminal of the GPRS colony: its screen, group, whether
// it is reached by its GPRS module id or by an IP address (with a port), its
// id and its own name. OK closes the dialog only when the id is given, an
// IP address is valid in IP mode and a screen is chosen; otherwise a
// warning names the fault and the dialog stays open.
#pragma once

#include <QDialog>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QRegularExpressionValidator;
class QSpinBox;

class TDlgColonyAddDevice : public QDialog
{
    Q_OBJECT

public:
    // The terminal id a screen remembers from an earlier group send (its
    // name suffix), by screen name; empty when there is none.
    using TSuffixOf = std::function<QString(const QString& AScreenName)>;

    explicit TDlgColonyAddDevice(QWidget* AOwner = nullptr);

    // Fills the group list and selects ASelected (none when out of range).
    void SetGroups(const QStringList& ANames, int ASelected);
    // Fills the screen list and selects ASelected.
    void SetScreens(const QStringList& ANames, int ASelected, TSuffixOf ASuffixOf);
    // Shows a terminal's values.
    void SetDevice(const QString& AId, const QString& AName, int APort, bool AIsIp);

    QString DeviceId() const;
    QString DeviceName() const;
    int DevicePort() const;
    bool IsIp() const;
    int GroupIndex() const;
    QString ScreenName() const;

    // The screen rule: an empty id takes the chosen screen's remembered id.
    void cmbScreenNameChange();
    // The mode rule: the port only for IP, the id's label after the mode,
    // a port of 0 becomes 5050 in IP mode.
    void optIDClick();
    // OK: checks the entries, then closes with OK.
    void btnOKClick();

    QComboBox* cmbScreenName() const { return FScreenName; }
    QComboBox* cmbGroupName() const { return FGroupName; }
    QRadioButton* optID() const { return FOptId; }
    QRadioButton* optIP() const { return FOptIp; }
    QLineEdit* edtDeviceId() const { return FDeviceId; }
    QSpinBox* edtDevicePort() const { return FDevicePort; }
    QLineEdit* edtDeviceName() const { return FDeviceName; }
    QLabel* LabelDeviceId() const { return FLabelDeviceId; }

protected:
    void showEvent(QShowEvent* Event) override;

private:
    QString Text(const QString& AKey, const QString& ADefault) const;
    void Warn(const QString& AKey, const QString& ADefault);

    TSuffixOf FSuffixOf;
    QComboBox* FScreenName = nullptr;
    QComboBox* FGroupName = nullptr;
    QRadioButton* FOptId = nullptr;
    QRadioButton* FOptIp = nullptr;
    QLabel* FLabelDeviceId = nullptr;
    QLineEdit* FDeviceId = nullptr;
    // The keys the id takes: digits, and dots in IP mode.
    QRegularExpressionValidator* FIdKeys = nullptr;
    QSpinBox* FDevicePort = nullptr;
    QLineEdit* FDeviceName = nullptr;
};
