// A worker thread that runs one piece of card work of the caller's own (a
// sequence of protocol-manager requests, such as a query followed by a file)
// with a manager of its own, so that no dialog waits for a card on the
// user-interface thread. Like SendProtocolHelper it always reports its end
// through Completed, failures and cancellation included; the receiver owns
// the result.
#pragma once

#include "card/protocol/protocolmanager.h"
#include "card/protocol/protocolresult.h"

#include <QThread>
#include <functional>
#include <memory>

class ProtocolJob : public QThread
{
    Q_OBJECT

public:
    // The work runs on the worker thread with the job's manager; it returns
    // the result to report (null counts as a failure). Whatever the work
    // reads must stay unchanged until the job ends. An exception it raises
    // is reported as Fail with the exception's text.
    using TWork = std::function<ProtocolManager::TResult(ProtocolManager&)>;

    explicit ProtocolJob(TWork Work, QObject* Parent = nullptr);
    // Cancels and waits for the worker.
    ~ProtocolJob() override;

    ProtocolManager& Manager() { return FManager; }
    // Stops the request in progress at its current wait; the worker then
    // reports at once. Any thread.
    void Cancel();

Q_SIGNALS:
    void Completed(ProtocolJob* Sender, TProtocolResultPtr Result);

protected:
    void run() override;

private:
    TWork FWork;
    ProtocolManager FManager;
};
