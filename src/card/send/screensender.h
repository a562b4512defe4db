// Carries one screen to its controller card: refuses what the card cannot hold
// (TScreenFileSet::CheckFitsCard) before the card is asked anything, asks the
// card who it is, brings the screen's parameters in line with the card model
// that answered (through the screen-parameter rules, as the dialog would set
// them; the screen's own model in other letters derives nothing, and a model
// the rules do not offer, whether the card-model table does not know it or
// the card list leaves it out, leaves the screen as it is, and is told) and
// refuses again what that model cannot hold, checks the scan file against
// the card's version, builds the card files and has them sent.
//
// Lives on the user-interface thread and changes the screen there only. The
// card's answer and the parameters derived from it go into a copy of the
// screen's parameters, which the checks after the query and the working
// copy the transfer worker builds the files from take; the screen takes
// them only when the send has succeeded, so a send refused, failed or
// cancelled after the query leaves it as it was. The time sent to the card
// is written into the screen when the transfer got that far. The workers
// (TSendDataThread) read nothing of the model, and the window stays live
// (and a cancel reaches the build) while the files are built. Over a
// broadcast link the card that answered the query is the only one the
// transfer listens to.
//
// Reports each step through Status, the content upload through Progress,
// and its end through Finished exactly once per Start (a cancellation
// included); FailureText then says why a send failed. The destructor cancels
// and waits.
#pragma once

#include "card/protocol/links/ipv4endpoint.h"
#include "model/screen/monitorsettingrules.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class TLedFactory;
class TMonitorInfo;
class TSendDataThread;

class TScreenSender : public QObject
{
    Q_OBJECT

public:
    // AScreen is not owned and must outlive the sender.
    explicit TScreenSender(TLedFactory& AScreen, QObject* Parent = nullptr);
    ~TScreenSender() override;

    void Start();
    // Stops the worker at its current wait, waits for it and reports
    // Finished (failed) when a send was running.
    void Cancel();
    bool Running() const { return FRunning; }
    bool Failed() const { return FFailed; }
    // Why the last send failed, as its log showed it (the link's own error,
    // the card's refusal, a cancel); empty after a success.
    const QString& FailureText() const { return FFailureText; }
    // The content the last send went without (TScreenFileSet::LeftOut).
    const QStringList& LeftOut() const { return FLeftOut; }
    // What the last send told beside its steps that the user should read
    // (a card model the screen did not take); also in Status.
    const QStringList& Notices() const { return FNotices; }
    TLedFactory& Screen() const { return FScreen; }

    // The length of one second of the card's reply waits (tests shorten it).
    void SetMillisecondsPerSecond(int AValue) { FMillisecondsPerSecond = AValue; }

    // A copy of AScreen's parameters, display, link and card settings for a
    // worker; it announces no change and never sets the shared colour filter
    // (TMonitorInfo::DrivesColorFilter off), whatever is derived into it.
    static std::unique_ptr<TMonitorInfo> CopyForWorker(const TMonitorInfo& AScreen);
    // Writes re-derived parameters into AScreen after the card reported
    // another model: size, colour mode, grey, the card information's model,
    // colour count and grey scale (the rest of it, capacity included, is the
    // card's answer), the scan set, threshold and the advanced values.
    static void ApplyDerivedParameters(TMonitorInfo& AScreen, const TMonitorSettingValues& AValues);
    // The scan-file version rule: a screen driven by a scan-file pair
    // (AScanFile) needs a card of version 3 or later; an empty version is not
    // checked. Empty when the send may go on, else the failure text (a
    // version that is no number fails too).
    static QString CheckScanFileVersion(bool AScanFile, const QString& AVersion);

Q_SIGNALS:
    void Status(const QString& Text);
    void Progress(int Done, int Count, int BytesLeft);
    // ADone of ACount programs and regions of the content are built.
    void Building(int ADone, int ACount);
    void Finished(bool Failed);

private:
    void StartWorker(TSendDataThread* AWorker);
    void QueryDone(TSendDataThread* AWorker, bool AFailed, const QString& AMessage);
    void TransferDone(TSendDataThread* AWorker, bool AFailed, const QString& AMessage);
    void Finish(bool AFailed, const QString& AFailureText = QString());

    TLedFactory& FScreen;
    std::unique_ptr<TSendDataThread> FWorker;
    QString FOldModel;
    // The screen's parameters with the card's answer and what was derived
    // from it (FDerived; none when the screen keeps its own model), for the
    // screen to take when the send succeeds.
    std::unique_ptr<TMonitorInfo> FAnswered;
    std::optional<TMonitorSettingValues> FDerived;
    // The card that answered the query over a broadcast link: the transfer
    // talks to it alone.
    TIpv4Endpoint FPeer;
    bool FRunning = false;
    // Counts the sends started, so that a refusal told later belongs to its own.
    int FRuns = 0;
    bool FFailed = false;
    QString FFailureText;
    QStringList FLeftOut;
    QStringList FNotices;
    int FMillisecondsPerSecond = 1000;
};
