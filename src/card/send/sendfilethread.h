// The worker that carries one terminal's prepared files to it in a group
// send: "ALL.SCF" first, then the content upload (screen off, clear, the
// files, save, screen on). It runs on a thread of its own with a protocol
// manager of its own, on a copy of the terminal's screen parameters and on
// files built beforehand, so it reads nothing the user-interface thread owns.
//
// It reports the terminal's status through Status (Sending first, then one
// of the outcomes) and always ends with Completed. Cancel and the destructor
// may be called from the user-interface thread at any time; the destructor
// waits.
#pragma once

#include "card/protocol/protocolmanager.h"

#include <QByteArray>
#include <QString>
#include <QThread>
#include <memory>
#include <vector>

class TMonitorInfo;

// What a group command did to one terminal, as its row shows it.
enum class TColonySendStatus
{
    Sending,
    Success,
    ScreenParamFail, // the content after the screen parameters failed
    ConnectFail,     // the link (or the GPRS server) could not be reached
    Offline          // the terminal did not answer
};

class TSendFileThread : public QThread
{
    Q_OBJECT

public:
    // AScreen is owned from now on: the link and the frame length of the
    // terminal, its name suffix the terminal's id.
    TSendFileThread(std::unique_ptr<TMonitorInfo> AScreen, QByteArray AScf, std::vector<TCardFileData> AFiles,
                    QObject* Parent = nullptr);
    ~TSendFileThread() override;

    const QString& Id() const { return FId; }
    ProtocolManager& Manager() { return FManager; }
    void Cancel();

    // The status a failed request leaves: ConnectFail for a socket error,
    // Offline for anything else.
    static TColonySendStatus FailureStatus(const TProtocolResult& AResult);

Q_SIGNALS:
    void Status(const QString& Id, TColonySendStatus Status);
    void Completed(TSendFileThread* Sender, TColonySendStatus Outcome);

protected:
    void run() override;

private:
    TColonySendStatus Transfer();

    std::unique_ptr<TMonitorInfo> FScreen;
    QString FId;
    QByteArray FScf;
    std::vector<TCardFileData> FFiles;
    ProtocolManager FManager;
};

Q_DECLARE_METATYPE(TColonySendStatus)
