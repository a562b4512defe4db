// The base of the dialogs that talk to a card. It runs at most one card
// worker at a time (a numbered command of SendProtocolHelper or a job of the
// dialog's own) and hands the worker's report to WorkerDone on the
// user-interface thread.
//
// Closing the dialog in any way while a worker runs cancels the worker and
// waits for it (a dialog may refuse the close instead, CanClose); a report
// never reaches a dialog that is gone or a worker that was replaced.
//
// Each dialog is built with its Chinese texts and its components named after
// the language file's component names, then translated as a whole by
// TFormTranslator under its class name; Text gives its other texts (messages).
#pragma once

#include "card/protocol/protocolmanager.h"
#include "card/protocol/protocolresult.h"

#include <QDialog>
#include <any>
#include <functional>
#include <memory>
#include <vector>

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
    // Refused while CanClose is false; otherwise cancels a running worker first.
    void done(int Result) override;

    // The dialog's text of Key (section FormClass), Default when missing.
    QString Text(const QString& Key, const QString& Default) const;
    // The reply wait of the workers started from now on, in milliseconds
    // per second of the link's delay (tests shorten it); 0 keeps 1000.
    static void SetMillisecondsPerSecond(int Milliseconds);

Q_SIGNALS:
    // After WorkerDone has handled a report.
    void WorkerReported(quint8 Command, bool Succeeded);

protected:
    // Starts worker command Command of SendProtocolHelper on Screen (not
    // owned; it must stay until the report). A running worker is cancelled first.
    void StartWorker(quint8 Command, TMonitorInfo* Screen, std::vector<std::any> Params = {});
    // Runs AWork on a worker thread with a manager of its own and reports
    // under Command.
    void StartJob(quint8 Command, std::function<ProtocolManager::TResult(ProtocolManager&)> AWork);
    // The report of the last started worker, on the user-interface thread.
    virtual void WorkerDone(quint8 Command, const TProtocolResult& Result) = 0;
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
    void Reported(quint64 AGeneration, quint8 Command, const TProtocolResultPtr& Result);

    QString FFormClass;
    std::unique_ptr<QThread> FWorker;
    std::function<void()> FCancelWorker;
    quint64 FGeneration = 0;
};
