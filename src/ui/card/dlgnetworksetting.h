// The link settings wizard of a screen: choose serial port, network (UDP to
// the card's address), direct network (UDP broadcast from one of this
// computer's addresses) or GPRS, fill in the link's values, test it with a
// card query on a worker, then save the link (and the card found) into the
// screen, or go on to the screen parameters (modal result OK).
//
// It works on a copy of the screen; nothing reaches the screen before
// "Save" or "Screen parameters". The direct-network test tries each local
// address in turn for at most a second and keeps the one that reached the
// card. The lists of serial ports and local addresses come from the system
// (loopback left out). A running test can be cancelled; the dialog then
// shows the page the test started from again.
#pragma once

#include "model/screen/monitorinfo.h"
#include "ui/card/carddialog.h"

#include <QStringList>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QTimer;

class TDlgNetworkSetting : public TCardDialog
{
    Q_OBJECT

public:
    enum TPage { ChooseTypePage, SerialPortPage, NetPage, DirectNetPage, GprsPage, TestResultPage };

    explicit TDlgNetworkSetting(QWidget* AOwner = nullptr);

    // The computer's serial ports by device ("/dev/ttyS0"), sorted.
    static QStringList GetComPorts();
    // The port a new screen starts with: the first of APorts (as
    // GetComPorts lists them), "/dev/ttyS0" when there is none.
    static QString DefaultComPort(const QStringList& APorts);
    // The IPv4 address of every network adapter that is up, loopback and
    // "0.0.0.0" left out, in the system's order.
    static QStringList GetLocalAddresses();
    // The user's text of a result code: "Comm." + its name.
    static QString ResultText(ResultCodeType ACode);

    // Binds the screen (not owned; it must outlive the dialog) and loads a working copy.
    void SetMonitorInfo(TMonitorInfo* AScreen);

    void btnChooseTypeNextStepClick();
    void btnTestClick();
    // Stops the running test; its report (WorkerReported) follows at once.
    void btnCancelTestClick();
    void btnSaveClick();
    void btnSetMonitorClick();
    void btnResetClick();
    // Closing stops a direct-network test and clears the main window's status.
    void done(int Result) override;

    QStackedWidget* NotebookNetworks() const { return FPages; }
    QRadioButton* optSerialPort() const { return FSerial; }
    QRadioButton* optNet() const { return FNet; }
    QRadioButton* optDirectNet() const { return FDirectNet; }
    QRadioButton* optGprs() const { return FGprs; }
    QComboBox* cmbSerialPortComs() const { return FComs; }
    QLineEdit* edtNetIp() const { return FNetIp; }
    QSpinBox* edtNetPort() const { return FNetPort; }
    QListWidget* lstLocalIps() const { return FLocalIps; }
    QLineEdit* edtId() const { return FGprsId; }
    QLabel* LabelTestResult() const { return FResult; }
    QLabel* LabelTestResult_Card() const { return FResultCard; }
    QPushButton* btnSave() const { return FSave; }
    QPushButton* btnCancelTest() const { return FCancelTest; }
    const TMonitorInfo* WorkingCopy() const { return FWork.get(); }
    const QString& BoundIp() const { return FBoundIp; }

protected:
    void showEvent(QShowEvent* Event) override;
    void WorkerDone(std::optional<TCardCommand> Command, const TProtocolResult& Result) override;

private:
    void SelectType(TProtocolType AType);
    void ShowPage(int APage);
    void SetControlsEnabled(bool AEnabled);
    // Direct network: the attempt from local address AIndex of the list.
    void StartDirectAttempt(int AIndex);
    void ShowFailure(const QString& AReason);
    QString PortText() const;

    TMonitorInfo* FScreen = nullptr;
    std::unique_ptr<TMonitorInfo> FWork;
    QString FShownIp;
    qint32 FShownPort = 0;
    QString FBoundIp;
    int FDirectAttempt = -1;
    QTimer* FAttemptTimer = nullptr;

    QStackedWidget* FPages = nullptr;
    QRadioButton* FSerial = nullptr;
    QRadioButton* FNet = nullptr;
    QRadioButton* FDirectNet = nullptr;
    QRadioButton* FGprs = nullptr;
    QSpinBox* FDelay = nullptr;
    QComboBox* FFrameLength = nullptr;
    QComboBox* FComs = nullptr;
    QLineEdit* FNetIp = nullptr;
    QSpinBox* FNetPort = nullptr;
    QListWidget* FLocalIps = nullptr;
    QLineEdit* FGprsId = nullptr;
    QLineEdit* FGprsIp = nullptr;
    QSpinBox* FGprsPort = nullptr;
    QLabel* FResult = nullptr;
    QLabel* FResultType = nullptr;
    QLabel* FResultPort = nullptr;
    QLabel* FResultCard = nullptr;
    QLabel* FResultIpCaption = nullptr;
    QLabel* FResultIp = nullptr;
    QPushButton* FSave = nullptr;
    QPushButton* FSetMonitor = nullptr;
    QPushButton* FTestExit = nullptr;
    // Shown while a test runs, outside the disabled pages.
    QPushButton* FCancelTest = nullptr;
    bool FTestCancelled = false;
    QList<QPushButton*> FTestButtons;
};
