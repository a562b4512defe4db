// The one place where requests to a card are made: each operation builds its
// message, finds the processor of the link by class name, sends the frame
// through it and reads the reply. It also cuts files into packets and runs
// the content upload. A manager serves one job on one thread at a time;
// Cancel may come from any thread. The serial and network links it opens
// stay ready (their threads running) until the manager is destroyed.
//
// Every operation returns a new result owned by the caller and raises
// nothing: failures are the result's Status (a message that cannot be built
// is Fail with ErrorText). Operations on a screen read its link settings and
// display info; QueryDisplayInfo and GetControlCardInfo write the reply into
// the screen, on the calling thread.
#pragma once

#include "model/colony/colonyclientinfo.h"
#include "card/protocol/links/ipv4endpoint.h"
#include "card/protocol/protocolresult.h"
#include "model/screen/communicationparameter.h"

#include <QByteArray>
#include <QMutex>
#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class DisplayProtocol;
class IBuffer;
class IProcessor;
class ProtocolParameterInfo;
class TMonitorInfo;

// A file for the card: its name there and its bytes.
struct TCardFileData
{
    QString Name;
    QByteArray Data;
};

class ProtocolManager : public QObject
{
    Q_OBJECT

public:
    // Message codes.
    static constexpr quint16 FileScreenPara = 0;
    static constexpr quint16 FileReadScreenPara = 1;
    static constexpr quint16 FileDisplayControl = 2;
    static constexpr quint16 FileContent = 4;
    static constexpr quint16 FileExtraPara = 10;
    static constexpr quint16 ClearContentCode = 20;
    static constexpr quint16 SaveContentCode = 21;
    static constexpr quint16 SetDisplayPara = 50;
    static constexpr quint16 GetDisplayPara = 51;
    static constexpr quint16 SaveDisplayPara = 52;
    static constexpr quint16 GetControlCardInfoCode = 54;
    static constexpr quint16 ColonyCommand = 57;
    static constexpr quint16 ColonyCardList = 82;
    static constexpr quint16 ColonyLoginCode = 84;
    // The reply wait of the card queries that do not go through a screen (seconds).
    static constexpr int QueryTimeoutSeconds = 5;

    using TResult = std::unique_ptr<TProtocolResult>;

    explicit ProtocolManager(QObject* Parent = nullptr);
    ~ProtocolManager() override;

    // Requests to a screen ---------------------------------------------------
    // Code 50 "S0"/"S1" after the display info's OpenScreen; status.
    TResult SendPowerState(TMonitorInfo& Screen);
    // Code 50 with the timed on/off text; status, then saved.
    TResult SendDisplayInfo(TMonitorInfo& Screen);
    // Code 50 with the display info's Timing; status, then saved.
    TResult SendDateTime(TMonitorInfo& Screen);
    TResult SendBrightness(TMonitorInfo& Screen);
    TResult SendBrightnessAndSave(TMonitorInfo& Screen);
    TResult SaveDisplayParameters(TMonitorInfo& Screen);
    // Code 51; a reply that the display info cannot take is Fail.
    TResult QueryDisplayInfo(TMonitorInfo& Screen);
    // Code 54; a reply that the card info cannot take is Fail.
    TResult GetControlCardInfo(TMonitorInfo& Screen);
    TResult ClearContent(TMonitorInfo& Screen);
    TResult SaveContent(TMonitorInfo& Screen);
    // One empty packet of FileName at offset 0; the reply body is the file.
    TResult RequestFile(TMonitorInfo& Screen, quint16 Code, const QString& FileName);
    // Code 57: a variable text for region Number; the reply is not read.
    TResult SendColonyCommand(TMonitorInfo& Screen, int Number, const QString& Text);
    // The file's packets at the screen's frame length; the first packet that
    // fails ends the transfer with its result.
    TResult SendFile(TMonitorInfo& Screen, quint16 Code, const QByteArray& Data, const QString& FileName);
    // SendFile of the buffer's readable bytes.
    TResult SendFileBuffer(TMonitorInfo& Screen, quint16 Code, const IBuffer& Buffer, const QString& FileName);
    // The content upload: screen off, clear, every file's packets (Progress
    // after each), save (4 s more wait per started 102,400 bytes), screen on.
    // The first step that fails ends it with its result (the screen stays
    // dark).
    TResult SendFiles(TMonitorInfo& Screen, quint16 Code, const std::vector<TCardFileData>& Files);

    // Requests without a screen -----------------------------------------------
    // Code 54 with the card query through the given link; the caller reads
    // the reply. Context: [Type, &Parameter].
    TResult GetControlCardInfoByParameter(TProtocolType Type, const ProtocolParameterInfo& Parameter);
    TResult GetGprsControlCardInfo(const ProtocolParameterInfo& Parameter);
    TResult ColonyLogin(const ColonyClientInfo& Client);
    TResult GetColonyCardList(const ColonyClientInfo& Client);
    // The file's packets through the group server under a new unique name.
    TResult SendColonyFile(const ColonyClientInfo& Client, const QByteArray& Data, quint16 Code);

    // Stops the request in progress at its current wait; every later request
    // of this manager returns CancelSending at once. Any thread.
    void Cancel();
    bool IsCancelled() const { return FCancelled.load(); }

    // The frames of a file cut into packets of FrameLength − 44 data bytes;
    // a last empty packet follows when the size is a multiple of that (an
    // empty file too). Raises EProtocolError for a frame length that leaves
    // no room for data or exceeds the frame's limit.
    static std::vector<QByteArray> Packetise(const QByteArray& Data, const QString& FileName, bool DirectionFlag,
                                             int FrameLength, quint16 Code);

    // The card that the broadcast links of this manager answer to, with its
    // port: the first that answered (null before), or the one set here
    // before any request for a job that found its card with another manager
    // (the query before a send).
    TIpv4Endpoint BroadcastPeer() const { return FPeer; }
    void SetBroadcastPeer(const TIpv4Endpoint& Peer) { FPeer = Peer; }

    // Seconds added to the reply wait of the requests running now.
    int ExtraSeconds() const { return FExtraSeconds.load(); }
    // The length of one second of the reply waits, in milliseconds (1000;
    // tests shorten it).
    void SetMillisecondsPerSecond(int Milliseconds) { FMillisecondsPerSecond = Milliseconds; }
    // The reply wait in milliseconds that a request to Screen would get now.
    int ReplyTimeoutMs(int DelaySeconds) const;

Q_SIGNALS:
    // After each packet of a content upload: the packet's number from 1,
    // the file's packet count and the file's bytes still to send.
    void Progress(int PacketNumber, int PacketCount, int BytesLeft);

private:
    TResult Guarded(const std::function<TResult()>& Operation);
    TResult SendBuffer(TProtocolType Type, const ProtocolParameterInfo& Parameter, int DelaySeconds,
                       const QByteArray& Frame);
    TResult SendToScreen(TMonitorInfo& Screen, const QByteArray& Frame, bool ReadStatus, bool SaveAfter);
    TResult SendToColonyServer(const ColonyClientInfo& Client, const QByteArray& Frame);
    TResult SendPower(TMonitorInfo& Screen, bool On);
    TResult SendDisplayBody(TMonitorInfo& Screen, quint16 Code, const std::function<void(DisplayProtocol&)>& SetBody,
                            bool SaveAfter);
    // Sends one file's packets; Progress after each when Report is set.
    TResult SendPackets(TMonitorInfo& Screen, quint16 Code, const QByteArray& Data, const QString& FileName,
                        bool Report);
    IProcessor* GetProcessor(TProtocolType Type, const ProtocolParameterInfo& Parameter, bool& CreateFailed,
                             QString& Error, int TimeoutMs, std::unique_ptr<IProcessor>& OneShot);
    static TResult NewResult(ResultCodeType Status, const QString& ErrorText = QString());

    std::atomic<int> FExtraSeconds{0};
    int FMillisecondsPerSecond = 1000;
    std::atomic<bool> FCancelled{false};
    QMutex FCurrentLock; // guards FCurrentProcessor against Cancel
    IProcessor* FCurrentProcessor = nullptr;
    // The serial, UDP and direct-UDP processors, by link type.
    std::unique_ptr<IProcessor> FKeptProcessors[3];
    TIpv4Endpoint FPeer;
};
