// A worker thread that runs one protocol-manager operation, given as a
// typed request (cardcommand.h), so that no dialog waits for a card on the
// user-interface thread. It always reports its end through Completed (a
// queued signal for receivers on other threads); the receiver owns the
// result.
//
// The worker shares its screen and owns what its request holds: the
// starter hands it a working copy that nothing else changes until the
// report, and reads what the operation wrote into it (a card's reply)
// after the report.
#pragma once

#include "card/protocol/cardcommand.h"
#include "card/protocol/protocolmanager.h"
#include "card/protocol/protocolresult.h"

#include <QThread>
#include <memory>

class TMonitorInfo;

class SendProtocolHelper : public QThread
{
    Q_OBJECT

public:
    // Commands that work on a screen fail without one. Start the worker
    // with start(); a worker that is to free itself gets finished connected
    // to deleteLater by its starter.
    explicit SendProtocolHelper(TCardRequest ARequest, std::shared_ptr<TMonitorInfo> AScreen = nullptr,
                                QObject* Parent = nullptr);
    // Cancels and waits for the worker.
    ~SendProtocolHelper() override;

    // A copy of AScreen for a worker: everything Assign copies, with the
    // name suffix and the automatic timing flags; it never sets the shared
    // colour filter (TMonitorInfo::DrivesColorFilter off).
    static std::shared_ptr<TMonitorInfo> WorkingCopy(const TMonitorInfo& AScreen);

    TCardCommand Command() const { return CommandOf(FRequest); }
    const TCardRequest& Request() const { return FRequest; }
    const std::shared_ptr<TMonitorInfo>& Screen() const { return FScreen; }
    // The worker's manager (to shorten its waits in tests, or to follow its
    // progress); lives as long as the worker.
    ProtocolManager& Manager() { return FManager; }

    // Stops the request in progress at its current wait; the worker then
    // reports at once. Any thread.
    void Cancel();

Q_SIGNALS:
    void Completed(SendProtocolHelper* Sender, TCardCommand Command, TProtocolResultPtr Result);

protected:
    void run() override;

private:
    std::unique_ptr<TProtocolResult> Execute();
    TMonitorInfo& RequireScreen() const;

    TCardRequest FRequest;
    std::shared_ptr<TMonitorInfo> FScreen;
    ProtocolManager FManager;
};
