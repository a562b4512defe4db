// The worker of a send: one stage of carrying a screen to its card, run on a
// thread of its own with a protocol manager of its own. It works on a copy
// of the screen's parameters (the model is the user-interface thread's) and
// on files built beforehand, so it reads nothing the editor owns.
//
// Stages:
//   Query     asks the card who it is; the reply goes into Screen()'s card
//             information.
//   Transfer  sends "ALL.SCF", "ALL.SEF" (when built), "ALL.DCF", the date
//             and time (Screen()'s display time is set to now first), checks
//             the content against the card's capacity and uploads it.
//
// Every step is announced through Status (texts in the current language);
// the content upload reports Progress after each packet. The worker always
// ends with Completed, failure and cancellation included; Screen() may be
// read once Completed has arrived. Cancel and the destructor may be called
// from the user-interface thread at any time; the destructor waits.
#pragma once

#include "card/protocol/protocolmanager.h"
#include "card/send/screenfileset.h"

#include <QThread>
#include <atomic>
#include <memory>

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

    // AScreen is owned from now on (a copy made for this worker); AFiles is
    // used by the Transfer stage only.
    TSendDataThread(TStage AStage, std::unique_ptr<TMonitorInfo> AScreen, TScreenFileSet AFiles = {},
                    QObject* Parent = nullptr);
    ~TSendDataThread() override;

    TStage Stage() const { return FStage; }
    TMonitorInfo& Screen() const { return *FScreen; }
    ProtocolManager& Manager() { return FManager; }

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
    std::unique_ptr<TMonitorInfo> FScreen;
    TScreenFileSet FFiles;
    ProtocolManager FManager;
};
