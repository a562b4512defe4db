// The worker of a send: one stage of carrying a screen to its card, run on a
// thread of its own with a protocol manager of its own. It works on copies
// it owns (the model is the user-interface thread's), so it reads nothing
// the editor owns.
//
// Stages:
//   Query     asks the card who it is (on a copy of the screen's
//             parameters); the reply goes into Screen()'s card information.
//   Transfer  on a working copy of the whole screen (TLedFactory::
//             MakeWorkingCopy): builds and sends "ALL.SCF", "ALL.SEF" (when
//             the settings name a scan extension file) and "ALL.DCF", the
//             date and time (Screen()'s display time is set to now first),
//             then builds the content, checks it against the card's capacity
//             and uploads it.
//
// Every step is announced through Status (texts in the current language);
// the content build reports Building after each program and region, the
// upload Progress after each packet. The worker always ends with Completed,
// failure and cancellation included; Screen() and LeftOut() may be read once
// Completed has arrived. Cancel (which also stops the build between two
// regions) and the destructor may be called from the user-interface thread
// at any time; the destructor waits.
#pragma once

#include "card/protocol/protocolmanager.h"
#include "card/send/screenfileset.h"

#include <QThread>
#include <atomic>
#include <memory>

class TLedFactory;
class TMonitorInfo;

class TSendDataThread : public QThread
{
    Q_OBJECT

public:
    enum class TStage
    {
        Query,
        Transfer
    };

    // The Query stage on AScreen, owned from now on (a copy made for this
    // worker).
    explicit TSendDataThread(std::unique_ptr<TMonitorInfo> AScreen, QObject* Parent = nullptr);
    // The Transfer stage of AScreen, a working copy owned from now on, with
    // the build settings ASettings.
    TSendDataThread(std::unique_ptr<TLedFactory> AScreen, TScreenFileSet::TBuildSettings ASettings,
                    QObject* Parent = nullptr);
    ~TSendDataThread() override;

    TStage Stage() const { return FStage; }
    // The parameters the stage works on.
    TMonitorInfo& Screen() const;
    ProtocolManager& Manager() { return FManager; }
    // What the content was sent without (TScreenFileSet::LeftOut).
    const QStringList& LeftOut() const { return FFiles.LeftOut; }

    void Cancel();

    // The text of a Messages key of the send (the "Comm." prefix is part of Key).
    static QString Text(const QString& Key, const QString& Default);
    static QString TextFmt(const QString& Key, const QString& Default, const QVariantList& Args);
    // "Comm.SendDataFileFail" around AReason.
    static QString SendFailText(const QString& AReason);
    // The error text of a failed request to Screen(): its own text, that
    // the card did not answer (naming the link), else its status as the
    // card gave it (a cancel by the user is not read from it).
    QString ResultText(const TProtocolResult& AResult) const;

Q_SIGNALS:
    void Status(const QString& Text);
    void Progress(int Done, int Count, int BytesLeft);
    // ADone of ACount programs and regions of the content are built.
    void Building(int ADone, int ACount);
    // Failed: the stage did not end well; Message is the text already shown
    // through Status (empty on success).
    void Completed(bool Failed, const QString& Message);

protected:
    void run() override;

private:
    // Each returns the failure text, empty on success.
    QString RunQuery();
    QString RunTransfer();

    TStage FStage;
    // The Query stage's parameters, or the Transfer stage's working copy.
    std::unique_ptr<TMonitorInfo> FScreen;
    std::unique_ptr<TLedFactory> FWorkingCopy;
    TScreenFileSet::TBuildSettings FSettings;
    TScreenFileSet FFiles;
    ProtocolManager FManager;
    std::atomic<bool> FCancelled{false};
};
