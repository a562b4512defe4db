// The worker that sends the LED dot-matrix font to a screen's card: it asks
// the card for its information, builds the font file ("ALL.TCF") from the
// chosen font for the card's model and sends it with file code 10. Every step
// is reported as a text through Report (queued to receivers on other
// threads); Finished follows last, with whether the file reached the card.
#pragma once

#include <QMutex>
#include <QString>
#include <QThread>
#include <memory>

class ProtocolManager;
class TMonitorInfo;

class TLedSendDataThread : public QThread
{
    Q_OBJECT

public:
    // The file code under which the font goes to the card.
    static constexpr quint16 FontFileCode = 10;

    // Works on a copy of AScreen made here, on the caller's thread: what the
    // card reports about itself (its model, for which the glyph rows are
    // packed) goes into the copy, never into the screen the caller edits.
    // The copy leaves the shared colour filter alone.
    TLedSendDataThread(const TMonitorInfo& AScreen, const QString& AFontName, int AFontSize,
                       QObject* AParent = nullptr);
    // Cancels the request in progress and waits for the worker.
    ~TLedSendDataThread() override;

    // Stops the request in progress at its current wait. Any thread.
    void Cancel();
    // The length of one second of the reply waits (tests shorten it).
    void SetMillisecondsPerSecond(int AMilliseconds) { FMillisecondsPerSecond = AMilliseconds; }

Q_SIGNALS:
    void Report(const QString& AText);
    void Finished(bool ASuccess);

protected:
    void run() override;

private:
    bool SendFont(ProtocolManager& AManager);

    const std::unique_ptr<TMonitorInfo> FScreen;
    QString FFontName;
    int FFontSize;
    int FMillisecondsPerSecond = 1000;
    // The manager while run() works; guarded, as Cancel may come from any thread.
    QMutex FManagerLock;
    ProtocolManager* FManager = nullptr;
};
