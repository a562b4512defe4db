/*
 * Runs at most one card worker thread for the dialog and brings its report back to the dialog's
 * thread. Each start cancels the previous worker, makes a working copy of the screen, takes a new
 * generation number and connects the worker's Completed signal through a queued connection tagged
 * with that number. Reported drops a report whose number no longer matches, joins and frees the
 * thread, then calls WorkerDone and emits WorkerReported. FCancelWorker cancels whichever kind of
 * worker runs, a request helper or a job.
 */
#include "ui/card/carddialog.h"

#include "card/protocol/protocoljob.h"
#include "card/protocol/sendprotocolhelper.h"
#include "common/text/languagehandler.h"
#include "model/screen/monitorinfo.h"
#include "ui/app/statusrelay.h"

#include <QCloseEvent>
#include <atomic>

namespace
{
// Shared by all dialogs and read only when a worker starts, so a change affects later workers
// only; 0 leaves the manager's own setting.
std::atomic<int> GMillisecondsPerSecond{0};
}

TCardDialog::TCardDialog(const QString& AFormClass, QWidget* AOwner)
    : QDialog(AOwner)
    , FFormClass(AFormClass)
{
    setObjectName(AFormClass);
    // Registered so the queued connections in StartWorker and StartJob can carry these types
    // between threads.
    qRegisterMetaType<TProtocolResultPtr>();
    qRegisterMetaType<TCardCommand>();
}

TCardDialog::~TCardDialog()
{
    CancelWorker();
}

void TCardDialog::SetMillisecondsPerSecond(int Milliseconds)
{
    GMillisecondsPerSecond = Milliseconds;
}

void TCardDialog::CancelWorker()
{
    if (!FWorker)
        return;
    // The number moves on before the cancel, so a report this worker has already queued fails the
    // check in Reported.
    ++FGeneration;
    FCancelWorker();
    // The thread must end before the object is freed, since FCancelWorker still points at it until
    // the next lines.
    FWorker->wait();
    FWorker.reset();
    FCancelWorker = nullptr;
}

void TCardDialog::StopWorker()
{
    if (FCancelWorker)
        FCancelWorker();
}

void TCardDialog::StartWorker(TCardRequest ARequest, const TMonitorInfo* AScreen)
{
    CancelWorker();
    // Held by a shared pointer, so WorkerScreen can still read the copy after the worker is freed.
    FWorkerScreen = AScreen ? SendProtocolHelper::WorkingCopy(*AScreen) : nullptr;
    auto Worker = std::make_unique<SendProtocolHelper>(std::move(ARequest), FWorkerScreen);
    if (GMillisecondsPerSecond > 0)
        Worker->Manager().SetMillisecondsPerSecond(GMillisecondsPerSecond);
    // Each start takes a fresh number: after starts tagged 1 and 2, a late report tagged 1 is
    // ignored.
    const quint64 Generation = ++FGeneration;
    connect(Worker.get(), &SendProtocolHelper::Completed, this,
            [this, Generation](SendProtocolHelper*, TCardCommand ACommand, TProtocolResultPtr Result) {
                Reported(Generation, ACommand, Result);
            },
            Qt::QueuedConnection);
    SendProtocolHelper* Raw = Worker.get();
    // Captures only the raw pointer; FWorker owns the object, and the closure is cleared wherever
    // the worker is freed.
    FCancelWorker = [Raw] { Raw->Cancel(); };
    FWorker = std::move(Worker);
    Raw->start();
}

void TCardDialog::StartJob(const TMonitorInfo& AScreen,
                           std::function<ProtocolManager::TResult(ProtocolManager&, TMonitorInfo&)> AWork)
{
    CancelWorker();
    FWorkerScreen = SendProtocolHelper::WorkingCopy(AScreen);
    // The job holds the copy too: it stays while the job runs.
    auto Worker = std::make_unique<ProtocolJob>(
        [Screen = FWorkerScreen, Work = std::move(AWork)](ProtocolManager& Manager) { return Work(Manager, *Screen); });
    if (GMillisecondsPerSecond > 0)
        Worker->Manager().SetMillisecondsPerSecond(GMillisecondsPerSecond);
    const quint64 Generation = ++FGeneration;
    connect(Worker.get(), &ProtocolJob::Completed, this,
            [this, Generation](ProtocolJob*, TProtocolResultPtr Result) {
                Reported(Generation, std::nullopt, Result);
            },
            Qt::QueuedConnection);
    ProtocolJob* Raw = Worker.get();
    FCancelWorker = [Raw] { Raw->Cancel(); };
    FWorker = std::move(Worker);
    Raw->start();
}

void TCardDialog::Reported(quint64 AGeneration, std::optional<TCardCommand> Command, const TProtocolResultPtr& Result)
{
    // A report of a worker that was cancelled or replaced is dropped.
    if (AGeneration != FGeneration || !FWorker)
        return;
    // The worker has already emitted Completed; the wait lets its thread finish before the object
    // is deleted.
    FWorker->wait();
    FWorker.reset();
    FCancelWorker = nullptr;
    // A null result is handed on as a default-constructed one, so WorkerDone always gets a
    // reference.
    const TProtocolResult Empty;
    const TProtocolResult& Outcome = Result ? *Result : Empty;
    WorkerDone(Command, Outcome);
    Q_EMIT WorkerReported(Command, Outcome.Succeeded());
}

void TCardDialog::done(int Result)
{
    if (!CanClose())
        return;
    // The report of a worker stopped here never comes, so nothing else would
    // take its "connecting" status off the status bar.
    const bool Stopped = WorkerRunning();
    // Stopped is read before CancelWorker, which clears FWorker.
    CancelWorker();
    if (Stopped)
        PostStatus(0);
    QDialog::done(Result);
}

void TCardDialog::closeEvent(QCloseEvent* Event)
{
    // Ignoring the event keeps the window open and a running worker running.
    if (!CanClose()) {
        Event->ignore();
        return;
    }
    QDialog::closeEvent(Event);
}

QString TCardDialog::Text(const QString& Key, const QString& Default) const
{
    return GLanguageHandler()->GetText(FFormClass, Key, Default);
}

void TCardDialog::PostStatus(int Code)
{
    GStatusRelay()->PostStatus(Code);
}
