// The send dialog: carries one screen to its card (through TScreenSender)
// and shows each step in a log with its time, how far the content is built,
// the upload's percentage and the time left. It starts the send once it is
// on screen and stays live while the worker builds and sends. It closes
// itself after a successful send, and after a failed one in batch mode;
// otherwise a failure, or a success that went without some regions (the log
// names them), leaves it open with its log. Closing it while the send runs
// cancels the send, its build included, and waits for its worker.
#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QStringList>
#include <memory>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class TLedFactory;
class TScreenSender;
class TSendProgress;

class TDlgSend : public QDialog
{
    Q_OBJECT

public:
    explicit TDlgSend(QWidget* Parent = nullptr);
    ~TDlgSend() override;

    // The screen to send (not owned; it must outlive the dialog); its name
    // goes into the caption.
    void SetLedFactory(TLedFactory* AScreen);
    void SetBatchMode(bool AValue) { FBatchMode = AValue; }
    bool BatchMode() const { return FBatchMode; }
    // Read by the opener after the dialog has closed.
    bool Failed() const { return FFailed; }
    // Why the send failed, as the log shows it; empty after a success.
    const QString& FailureText() const { return FFailureText; }
    // The content the send went without (TScreenFileSet::LeftOut).
    const QStringList& LeftOut() const { return FLeftOut; }
    // What else the send told for the user to read (TScreenSender::Notices).
    const QStringList& Notices() const { return FNotices; }
    bool Running() const { return FRunning; }
    // The length of one second of the card's reply waits (tests shorten it).
    void SetMillisecondsPerSecond(int AValue) { FMillisecondsPerSecond = AValue; }

    // Adds a step to the log: a line with the time, then the text.
    void AddStatus(const QString& AText);
    void ShowProgress(int ADone, int ACount, int ABytesLeft);
    // ADone of ACount programs and regions of the content are built.
    void ShowBuilding(int ADone, int ACount);

    QPlainTextEdit* MemoStatus() const { return FMemoStatus; }
    QProgressBar* ProgressBar1() const { return FProgressBar; }
    QLabel* LabelProgress() const { return FLabelProgress; }
    QLabel* LabelStatus() const { return FLabelStatus; }

    void done(int Result) override;

protected:
    void showEvent(QShowEvent* Event) override;

private:
    void StartSend();
    void SendFinished(bool AFailed);
    // Cancels a running send and waits for its worker.
    void StopSend();

    TLedFactory* FLedFactory = nullptr;
    std::unique_ptr<TScreenSender> FSender;
    std::unique_ptr<TSendProgress> FProgress;
    QElapsedTimer FUploadClock;
    bool FRunning = false;
    bool FStarted = false;
    bool FFailed = false;
    QString FFailureText;
    QStringList FLeftOut;
    QStringList FNotices;
    bool FBatchMode = false;
    int FMillisecondsPerSecond = 1000;

    QPlainTextEdit* FMemoStatus = nullptr;
    QProgressBar* FProgressBar = nullptr;
    QLabel* FLabelProgress = nullptr;
    QLabel* FLabelStatus = nullptr;
};
