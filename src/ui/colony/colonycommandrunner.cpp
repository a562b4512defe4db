/*
 * Runs one command's steps in turn, each on its own worker thread. Run stores the provider and
 * calls StartNext, which either ends the command with a queued Finished or hands the step to
 * StartStep. StartStep starts a TSendFileThread for a transfer or a SendProtocolHelper for a card
 * request, and keeps the step in FCurrent and the thread in FWorker. The worker's queued report
 * reaches TransferDone or CommandDone. These check that the report comes from the current worker,
 * then EndStep joins the thread, counts the step, emits StepDone and asks for the next step.
 * Cancel cuts this chain by disconnecting and joining the worker.
 */
#include "ui/colony/colonycommandrunner.h"

#include "card/protocol/sendprotocolhelper.h"
#include "model/screen/monitorinfo.h"

#include <QThread>

namespace {

// A status query: its terminal shows no sending and no success of its own.
bool IsQuery(TCardCommand ACommand)
{
    // Queries get neither Sending nor Success from the runner; CommandDone still reports a failed
    // query.
    return ACommand == TCardCommand::QueryCardByLink || ACommand == TCardCommand::QueryGprsCard;
}

} // namespace

TColonyCommandRunner::TColonyCommandRunner(QObject* Parent) : QObject(Parent)
{
    // These types cross threads in queued signal arguments (Status, Completed, StepCompleted), so
    // Qt must know them as meta types.
    qRegisterMetaType<TProtocolResultPtr>();
    qRegisterMetaType<TCardCommand>();
    qRegisterMetaType<TColonySendStatus>();
}

TColonyCommandRunner::~TColonyCommandRunner()
{
    // Cancel joins the worker, so a runner destroyed mid-step never destroys a QThread that is
    // still running.
    Cancel();
}

bool TColonyCommandRunner::Run(TStepProvider ANext)
{
    // A second Run during a command is refused, and so is an empty provider; the running command
    // is left untouched.
    if (FRunning || !ANext)
        return false;
    FNext = std::move(ANext);
    FRunning = true;
    // The count restarts for each command, so StepDone counts from 1.
    FDone = 0;
    StartNext();
    return true;
}

void TColonyCommandRunner::Cancel()
{
    FRunning = false;
    FNext = nullptr;
    // Disconnecting first means a report already queued by the finishing worker is never
    // delivered, so no Status, StepDone or Finished follows a Cancel.
    if (FWorker) {
        // The worker's report is queued to this object; disconnecting drops it.
        FWorker->disconnect(this);
        if (auto* Transfer = qobject_cast<TSendFileThread*>(FWorker.get()))
            Transfer->Cancel();
        else if (auto* Helper = qobject_cast<SendProtocolHelper*>(FWorker.get()))
            Helper->Cancel();
        // Blocks the user-interface thread until the worker's run returns, so FWorker can then be
        // destroyed.
        FWorker->wait();
        FWorker.reset();
    }
    FCurrent.reset();
}

void TColonyCommandRunner::StartNext()
{
    if (!FRunning)
        return;
    std::optional<TStep> Step = FNext ? FNext() : std::nullopt;
    if (!Step) {
        FRunning = false;
        FNext = nullptr;
        // Queued, so that a caller of Run sees it after Run has returned.
        QMetaObject::invokeMethod(this, &TColonyCommandRunner::Finished, Qt::QueuedConnection);
        return;
    }
    StartStep(std::move(*Step));
}

void TColonyCommandRunner::StartStep(TStep AStep)
{
    // Step refers into FCurrent, so moving Step.Files into the worker empties FCurrent's files,
    // while Id and Screen stay for the report.
    FCurrent = std::move(AStep);
    TStep& Step = *FCurrent;
    if (!Step.Request) {
        std::unique_ptr<TMonitorInfo> Screen;
        if (Step.Screen) {
            // The worker gets its own copy of the screen, named after the terminal id, instead of
            // the shared step screen.
            Screen = std::make_unique<TMonitorInfo>();
            // The worker's copy leaves the shared colour filter alone.
            Screen->SetDrivesColorFilter(false);
            Screen->Assign(*Step.Screen);
            Screen->SetNameSuffix(Step.Id);
        }
        auto Worker = std::make_unique<TSendFileThread>(std::move(Screen), Step.Scf, std::move(Step.Files));
        // 0 leaves the manager's own second length.
        if (FMillisecondsPerSecond > 0)
            Worker->Manager().SetMillisecondsPerSecond(FMillisecondsPerSecond);
        connect(Worker.get(), &TSendFileThread::Status, this, &TColonyCommandRunner::Status, Qt::QueuedConnection);
        connect(Worker.get(), &TSendFileThread::Completed, this, &TColonyCommandRunner::TransferDone,
                Qt::QueuedConnection);
        Worker->start();
        FWorker = std::move(Worker);
        return;
    }
    if (!IsQuery(CommandOf(*Step.Request)))
        Q_EMIT Status(Step.Id, TColonySendStatus::Sending);
    auto Worker = std::make_unique<SendProtocolHelper>(*Step.Request, Step.Screen);
    if (FMillisecondsPerSecond > 0)
        Worker->Manager().SetMillisecondsPerSecond(FMillisecondsPerSecond);
    connect(Worker.get(), &SendProtocolHelper::Completed, this, &TColonyCommandRunner::CommandDone,
            Qt::QueuedConnection);
    Worker->start();
    FWorker = std::move(Worker);
}

void TColonyCommandRunner::TransferDone(TSendFileThread* AWorker, TColonySendStatus)
{
    // A report from a worker that is no longer current is dropped. The outcome argument is unused
    // because the transfer's result already came through its forwarded Status.
    if (!FWorker || AWorker != FWorker.get())
        return;
    EndStep();
}

void TColonyCommandRunner::CommandDone(SendProtocolHelper* AWorker, TCardCommand ACommand,
                                       const TProtocolResultPtr& AResult)
{
    if (!FWorker || AWorker != FWorker.get() || !FCurrent)
        return;
    // Copied because a receiver of StepCompleted may call Cancel, which resets FCurrent.
    const QString Id = FCurrent->Id;
    if (!AResult->Succeeded())
        Q_EMIT Status(Id, TSendFileThread::FailureStatus(*AResult));
    else if (!IsQuery(ACommand))
        Q_EMIT Status(Id, TColonySendStatus::Success);
    Q_EMIT StepCompleted(Id, ACommand, AResult);
    // The receiver may have cancelled the command.
    if (FWorker)
        EndStep();
}

void TColonyCommandRunner::EndStep()
{
    // The worker has reported; waiting joins its thread before it is destroyed.
    FWorker->wait();
    FWorker.reset();
    FCurrent.reset();
    ++FDone;
    Q_EMIT StepDone(FDone);
    // Called from within the report's slot, so the next worker starts without returning to the
    // event loop first.
    StartNext();
}
