// Runs one group command over terminals strictly one after another, without
// ever waiting on the user-interface thread: each terminal's worker is
// started when the previous one has reported (a queued signal), so the
// window stays responsive and only one terminal is in progress at a time.
//
// The steps come from a provider that is asked for the next one after each
// report (and once at the start); it returns nothing when the command is
// over. A step is either a content transfer (a TSendFileThread on prepared
// files) or a card request of SendProtocolHelper (power, time, status
// query) on the step's screen or with the request's own parameters.
//
// Runs on the user-interface thread. Cancel (or destroying the runner)
// stops the worker in progress and ends the command; no report follows.
#pragma once

#include "card/protocol/cardcommand.h"
#include "card/protocol/protocolmanager.h"
#include "card/protocol/protocolresult.h"
#include "card/send/sendfilethread.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QThread;
class TMonitorInfo;
class SendProtocolHelper;

class TColonyCommandRunner : public QObject
{
    Q_OBJECT

public:
    struct TStep
    {
        // The terminal the step talks to.
        QString Id;
        // The card request of the step; none for a content transfer.
        std::optional<TCardRequest> Request;
        // The link of the terminal (owned by the step while it runs): the
        // screen of a power, time or transfer step.
        std::shared_ptr<TMonitorInfo> Screen;
        // A transfer's files.
        QByteArray Scf;
        std::vector<TCardFileData> Files;
    };
    using TStepProvider = std::function<std::optional<TStep>()>;

    explicit TColonyCommandRunner(QObject* Parent = nullptr);
    ~TColonyCommandRunner() override;

    // Starts the command; false (and nothing happens) while one is running.
    // The first step is asked for at once; without one Finished follows at
    // once (queued).
    bool Run(TStepProvider ANext);
    bool Running() const { return FRunning; }
    // Stops the worker in progress and ends the command without Finished.
    void Cancel();

    // The length of one second of the reply waits (tests shorten it); 0 keeps 1000.
    void SetMillisecondsPerSecond(int AValue) { FMillisecondsPerSecond = AValue; }

Q_SIGNALS:
    // A terminal's status changed: Sending when its step starts (queries
    // excepted), then its outcome.
    void Status(const QString& Id, TColonySendStatus Status);
    // A numbered command's report (every command but a transfer), before the
    // next step is asked for. The receiver may keep the result.
    void StepCompleted(const QString& Id, TCardCommand Command, TProtocolResultPtr Result);
    // After each step: the count of steps done.
    void StepDone(int Done);
    // The provider had no further step.
    void Finished();

private:
    void StartNext();
    void StartStep(TStep AStep);
    void TransferDone(TSendFileThread* AWorker, TColonySendStatus AOutcome);
    void CommandDone(SendProtocolHelper* AWorker, TCardCommand ACommand, const TProtocolResultPtr& AResult);
    void EndStep();

    TStepProvider FNext;
    bool FRunning = false;
    int FDone = 0;
    int FMillisecondsPerSecond = 0;
    std::optional<TStep> FCurrent;
    std::unique_ptr<QThread> FWorker;
};
