/*
 * Runs the caller's work on a worker thread with the job's own manager and emits Completed once,
 * turning exceptions into a failure result.
 */
#include "card/protocol/protocoljob.h"

#include <exception>

ProtocolJob::ProtocolJob(TWork Work, QObject* Parent)
    : QThread(Parent)
    , FWork(std::move(Work))
{
    qRegisterMetaType<TProtocolResultPtr>();
}

ProtocolJob::~ProtocolJob()
{
    Cancel();
    wait();
}

void ProtocolJob::Cancel()
{
    FManager.Cancel();
}

void ProtocolJob::run()
{
    std::unique_ptr<TProtocolResult> Result;
    try {
        if (FWork)
            Result = FWork(FManager);
    } catch (const std::exception& Error) {
        Result = std::make_unique<TProtocolResult>();
        Result->ErrorText = QString::fromUtf8(Error.what());
    }
    // A null result from empty work, or from work that returned null, becomes a
    // default-constructed result, so Completed never carries null.
    if (!Result)
        Result = std::make_unique<TProtocolResult>();
    Q_EMIT Completed(this, TProtocolResultPtr(std::move(Result)));
}
