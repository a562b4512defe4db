// A worker thread that runs one protocol-manager operation, chosen by a
// command number, so that no dialog waits for a card on the user-interface
// thread. It always reports its end through Completed (a queued signal for
// receivers on other threads); the receiver owns the result.
//
// Commands and their parameters (Params, read on the worker thread):
//   0, 1  SendPowerState (the caller has set OpenScreen)      none
//   2     GetControlCardInfoByParameter                       TProtocolType, parameter object
//   3     QueryDisplayInfo                                    none
//   4     SendDisplayInfo (timed on/off)                      none
//   5     SendDateTime                                        none
//   6     GetControlCardInfo                                  none
//   7     SendBrightness                                      none
//   8     SendBrightnessAndSave                               none
//   9     RequestFile(1, "ALL_R.SCF")                         none
//   10    SendFile(0, "ALL.SCF")                              QByteArray (the file)
//   11    ColonyLogin                                         ColonyClientInfo
//   12    GetColonyCardList                                   ColonyClientInfo
//   13    SendColonyFile                                      ColonyClientInfo, QByteArray, quint16 code
//   14    GetGprsControlCardInfo                              TGprsParameterInfo
//   15    SendColonyCommand                                   int region number, QString text
// A parameter object is given as std::shared_ptr<ProtocolParameterInfo>
// (the worker keeps it alive) or as a plain pointer that the caller keeps
// unchanged until the worker ends. With exactly three parameters the third
// (a QString, except for command 13) is an extra text appended to the
// result's Text after ";".
#pragma once

#include "card/protocol/protocolmanager.h"
#include "card/protocol/protocolresult.h"

#include <QString>
#include <QThread>
#include <any>
#include <memory>
#include <vector>

class TMonitorInfo;

class SendProtocolHelper : public QThread
{
    Q_OBJECT

public:
    static constexpr quint8 MaxCommand = 15;

    // Screen is not owned and must outlive the worker; commands that use a
    // screen fail without one. Start the worker with start().
    SendProtocolHelper(quint8 Command, TMonitorInfo* Screen, std::vector<std::any> Params = {},
                       QObject* Parent = nullptr);
    // Cancels and waits for the worker.
    ~SendProtocolHelper() override;

    quint8 Command() const { return FCommand; }
    const QString& ExtraText() const { return FExtraText; }
    // The worker's manager (to shorten its waits in tests, or to follow its
    // progress); lives as long as the worker.
    ProtocolManager& Manager() { return FManager; }

    // Stops the request in progress at its current wait; the worker then
    // reports at once. Any thread.
    void Cancel();

Q_SIGNALS:
    void Completed(SendProtocolHelper* Sender, quint8 Command, TProtocolResultPtr Result);

protected:
    void run() override;

private:
    std::unique_ptr<TProtocolResult> Execute();
    TMonitorInfo& RequireScreen() const;

    quint8 FCommand;
    TMonitorInfo* FScreen;
    std::vector<std::any> FParams;
    QString FExtraText;
    ProtocolManager FManager;
};
