// The base of the dialogs that talk to a card. It runs at most one card
// worker at a time (a typed request of SendProtocolHelper or a job of the
// dialog's own) and hands the worker's report to WorkerDone on the
// user-interface thread.
//
// A worker never runs on the dialog's screen: it gets a working copy made
// here when it starts, which the dialog reads back (WorkerScreen) when the
// report comes, so the dialog may edit its own screen meanwhile.
//
// Closing the dialog in any way while a worker runs cancels the worker and
// waits for it, and clears the status bar (a dialog may refuse the close
// instead, CanClose); a report never reaches a dialog that is gone or a
// worker that was replaced.
//
// Each dialog is built with its Chinese texts and its components named after
// the language file's component names, then translated as a whole by
// TFormTranslator under its class name; Text gives its other texts (messages).
#pragma once

#include "card/protocol/cardcommand.h"
#include "card/protocol/protocolmanager.h"
#include "card/protocol/protocolresult.h"

#include <QDialog>
#include <functional>
#include <memory>
#include <optional>

class QThread;
class TMonitorInfo;

class TCardDialog : public QDialog
{
    Q_OBJECT

public:
    TCardDialog(const QString& AFormClass, QWidget* AOwner);
    ~TCardDialog() override;

    const QString& FormClass() const { return FFormClass; }
    bool WorkerRunning() const { return FWorker != nullptr; }
    // Stops a running worker and waits for it; its report is dropped.
    void CancelWorker();
    // Stops a running worker at its current wait without waiting; its report
    // still comes to WorkerDone (as a failure, unless the card had answered).
    void StopWorker();
    // Refused while CanClose is false; otherwise cancels a running worker
    // first and then clears the status bar (status 0).
    void done(int Result) override;

    // The dialog's text of Key (section FormClass), Default when missing.
    QString Text(const QString& Key, const QString& Default) const;
    // The reply wait of the workers started from now on, in milliseconds
    // per second of the link's delay (tests shorten it); 0 keeps 1000.
    static void SetMillisecondsPerSecond(int Milliseconds);

Q_SIGNALS:
    // After WorkerDone has handled a report (no command for a job).
    void WorkerReported(std::optional<TCardCommand> Command, bool Succeeded);

protected:
    // Starts ARequest on a worker with a working copy of AScreen (none for a
    // request that needs no screen). A running worker is cancelled first.
    void StartWorker(TCardRequest ARequest, const TMonitorInfo* AScreen = nullptr);
    // Runs AWork on a worker thread with a manager of its own and a working
    // copy of AScreen; its report comes without a command.
    void StartJob(const TMonitorInfo& AScreen,
                  std::function<ProtocolManager::TResult(ProtocolManager&, TMonitorInfo&)> AWork);
    // The working copy of the last worker started (what the card's reply
    // wrote into it); null when it ran without a screen.
    const TMonitorInfo* WorkerScreen() const { return FWorkerScreen.get(); }
    // The report of the last started worker, on the user-interface thread.
    virtual void WorkerDone(std::optional<TCardCommand> Command, const TProtocolResult& Result) = 0;
    // False refuses every close request (the worker keeps running).
    virtual bool CanClose() const { return true; }

    // Names AWidget after its component in the language file and gives it its
    // designed (Chinese) text; TFormTranslator replaces it.
    template <typename W>
    static W* Named(W* AWidget, const QString& AName, const QString& ADesigned)
    {
        AWidget->setObjectName(AName);
        AWidget->setText(ADesigned);
        return AWidget;
    }
    static void PostStatus(int Code);

    void closeEvent(QCloseEvent* Event) override;

private:
    void Reported(quint64 AGeneration, std::optional<TCardCommand> Command, const TProtocolResultPtr& Result);

    QString FFormClass;
    std::unique_ptr<QThread> FWorker;
    std::function<void()> FCancelWorker;
    std::shared_ptr<TMonitorInfo> FWorkerScreen;
    quint64 FGeneration = 0;
};
