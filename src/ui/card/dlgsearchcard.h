// Finds the card of a screen without settings from the user: queries a
// card at once on every serial port and, by broadcast, from every local
// network address, takes the first card that answers and writes the way to
// reach it into the screen (for the network, the local address that reached
// the card too). After a failure the search can run again with a longer
// reply delay (6, 12, then 18 s), or the user goes to the link settings
// (modal result KRetry); OK goes on to the screen parameters.
//
// Each attempt runs on a worker of its own; closing the dialog cancels every
// attempt still running and waits for them.
#pragma once

#include "card/protocol/protocolresult.h"
#include "model/screen/communicationparameter.h"
#include "ui/card/carddialog.h"

#include <QStringList>
#include <memory>
#include <vector>

class ProtocolParameterInfo;
class QLabel;
class QPushButton;
class QStackedWidget;
class SendProtocolHelper;

class TDlgSearchCard : public TCardDialog
{
    Q_OBJECT

public:
    enum TPage { SearchingPage, SuccessPage, FailPage };
    // The modal result that asks for the link settings.
    static constexpr int KRetry = 4;

    explicit TDlgSearchCard(QWidget* AOwner = nullptr);
    ~TDlgSearchCard() override;

    // Binds the screen that receives the result (not owned; it must outlive the dialog).
    void SetMonitorInfo(TMonitorInfo* AScreen);
    // Replaces the serial ports and local addresses searched (tests; by
    // default the system's lists).
    void SetSearchTargets(const QStringList& APorts, const QStringList& ALocalAddresses);

    // Starts every attempt.
    void Search();
    void btnCancelClick();
    void btnSearchAgainClick();
    // Cancels every attempt still running and waits for them.
    void done(int Result) override;

    int Delay() const { return FDelay; }
    int RunningAttempts() const { return int(FAttempts.size()); }
    QStackedWidget* NotebookSearchCard() const { return FPages; }
    QLabel* txtCardIP() const { return FCardIp; }
    QLabel* txtCardType() const { return FCardType; }

Q_SIGNALS:
    // After each attempt's report has been handled.
    void AttemptReported();

protected:
    void showEvent(QShowEvent* Event) override;
    // The search runs its attempts on workers of its own (Reported), never
    // on the base's single worker, so no report arrives here.
    void WorkerDone(std::optional<TCardCommand>, const TProtocolResult&) override {}

private:
    struct TAttempt
    {
        std::unique_ptr<SendProtocolHelper> Worker;
        std::shared_ptr<ProtocolParameterInfo> Parameter;
        TProtocolType Type = TProtocolType::SerialPort;
        QString PortText;
    };
    void StartAttempt(TProtocolType AType, std::shared_ptr<ProtocolParameterInfo> AParameter, const QString& APortText,
                      const QString& ALocalAddress);
    void Reported(TAttempt* AAttempt, TCardCommand Command, const TProtocolResultPtr& Result);
    void CancelAll();

    TMonitorInfo* FScreen = nullptr;
    bool FFound = false;
    bool FSearchStarted = false;
    int FDelay = 6;
    bool FTargetsSet = false;
    QStringList FPorts;
    QStringList FLocalAddresses;
    std::vector<std::unique_ptr<TAttempt>> FAttempts;

    QStackedWidget* FPages = nullptr;
    QLabel* FType = nullptr;
    QLabel* FPort = nullptr;
    QLabel* FCardType = nullptr;
    QLabel* FCardIpCaption = nullptr;
    QLabel* FCardIp = nullptr;
};
