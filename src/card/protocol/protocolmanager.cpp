/*
 * Turns each card operation into a built frame, sends it through a processor chosen by link type,
 * and rewrites the result from the reply. Screen operations go through SendToScreen, which reads
 * the screen's link settings, can parse a decimal status, and can follow with a save. Every path
 * ends in SendBuffer, which gets or reuses a processor, publishes it for Cancel, and sends.
 * Guarded wraps each public operation so that a std::exception becomes a Fail result. Files are
 * cut into frames by Packetise and sent one frame at a time, stopping at the first failure, while
 * FExtraSeconds lengthens the reply wait of the content save.
 */
#include "card/protocol/protocolmanager.h"

#include "card/protocol/colonyprotocol.h"
#include "card/protocol/controlcardprotocol.h"
#include "card/protocol/displayprotocol.h"
#include "card/protocol/fileprotocol.h"
#include "card/protocol/links/iprocessor.h"
#include "card/protocol/links/processorclasses.h"
#include "card/protocol/protocolhelper.h"
#include "card/protocol/links/udpprocessor.h"
#include "common/buffers/ibuffer.h"
#include "common/log/loghandler.h"
#include "common/text/languagehandler.h"
#include "model/screen/controlcardinfo.h"
#include "model/screen/displayinfo.h"
#include "model/screen/monitorinfo.h"
#include "model/screen/networkparameterinfo.h"

#include <QUuid>
#include <algorithm>
#include <limits>

namespace {

// What the user reads when a card's status reply is no status (a text, a
// number out of range): the reply as far as it can be shown, control
// characters as "?" and at most 32 characters.
QString UnreadableReplyText(const QByteArray& Reply)
{
    constexpr qsizetype MostShown = 32;
    QString Shown = ProtocolHelper::BytesToString(Reply);
    // Non-printing characters become '?' so the shown text holds none of them.
    for (QChar& Character : Shown)
        if (!Character.isPrint())
            Character = QLatin1Char('?');
    // A 40-character reply shows its first 32 characters followed by an ellipsis; a reply of 32 or
    // fewer is shown whole.
    if (Shown.size() > MostShown)
        Shown = Shown.left(MostShown) + QChar(0x2026);
    return GLanguageHandler()->GetMessageFmt(QStringLiteral("Comm.UnreadableReply"),
                                             QStringLiteral("无法读取控制卡的应答“%s”"), {Shown});
}

} // namespace

ProtocolManager::ProtocolManager(QObject* Parent) : QObject(Parent)
{
    // Makes the processor classes known to the registry, which GetProcessor consults by class
    // name.
    ProcessorClasses::RegisterAll();
}

ProtocolManager::~ProtocolManager() = default;

ProtocolManager::TResult ProtocolManager::NewResult(ResultCodeType Status, const QString& ErrorText)
{
    auto Result = std::make_unique<TProtocolResult>();
    Result->Status = Status;
    Result->ErrorText = ErrorText;
    return Result;
}

ProtocolManager::TResult ProtocolManager::Guarded(const std::function<TResult()>& Operation)
{
    try {
        // Any std::exception from building or sending is logged and returned as Fail with its
        // text, so public operations do not throw it; other exception types are not caught here.
        return Operation();
    } catch (const std::exception& Error) {
        const QString Message = QString::fromUtf8(Error.what());
        TLogHandler::Log(Message);
        return NewResult(ResultCodeType::Fail, Message);
    }
}

int ProtocolManager::ReplyTimeoutMs(int DelaySeconds) const
{
    // The wait is the extra seconds plus the non-negative delay, in scaled seconds: an extra of 0
    // and a delay of 3 give 3000 ms, and a delay of −2 counts as 0. The 64-bit product is clamped
    // into int so it cannot overflow.
    const qint64 Ms = qint64(FExtraSeconds.load() + qMax(0, DelaySeconds)) * FMillisecondsPerSecond;
    return int(std::clamp<qint64>(Ms, 0, std::numeric_limits<int>::max()));
}

void ProtocolManager::Cancel()
{
    // The flag is stored before the lock is taken, and SendBuffer publishes its processor under
    // the lock before reading the flag, so either this call finds the processor or SendBuffer sees
    // the flag.
    FCancelled.store(true);
    QMutexLocker Lock(&FCurrentLock);
    if (FCurrentProcessor)
        FCurrentProcessor->Cancel();
}

// Links -------------------------------------------------------------------

IProcessor* ProtocolManager::GetProcessor(TProtocolType Type, const ProtocolParameterInfo& Parameter,
                                          bool& CreateFailed, QString& Error, int TimeoutMs,
                                          std::unique_ptr<IProcessor>& OneShot)
{
    // An unknown type or unregistered class returns null without setting CreateFailed or Error,
    // which SendBuffer reports as OpenPortFail (SocketError for GPRS) with no text.
    const QString Name = ProcessorClasses::ClassName(Type);
    if (Name.isEmpty() || !TProcessorRegistry::Instance().IsRegistered(Name))
        return nullptr;
    // The serial processor is kept for the manager's life (one manager serves
    // one port) and keeps its settings. The network processors are kept too,
    // so that their thread serves every request of the job, and take the
    // request's settings each time. A GPRS processor connects to its server
    // when it is made, and lives for one request.
    std::unique_ptr<IProcessor>& Slot = Type == TProtocolType::Gprs ? OneShot : FKeptProcessors[int(Type)];
    try {
        if (!Slot) {
            // A new processor takes this request's settings and timeout; a UDP one is also given
            // the remembered peer so it reaches the card found earlier.
            auto Processor = TProcessorRegistry::Instance().Create(Name);
            Processor->Create(Parameter, TimeoutMs);
            if (auto* Udp = dynamic_cast<UdpProcessor*>(Processor.get()); Udp && !FPeer.IsNull())
                Udp->KeepPeer(FPeer);
            Slot = std::move(Processor);
        } else if (Type == TProtocolType::SerialPort) {
            // A kept serial processor only takes the new timeout and keeps its port settings.
            Slot->SetTimeout(TimeoutMs);
        } else {
            Slot->Create(Parameter, TimeoutMs);
        }
        // A link that fails to open is dropped, so the next request builds a fresh processor
        // instead of reusing this one.
        if (!Slot->Open()) {
            Error = Slot->OpenError();
            Slot.reset();
            return nullptr;
        }
    } catch (const std::exception& Failure) {
        // A throw while creating or opening sets CreateFailed, which SendBuffer turns into
        // CreateFail instead of OpenPortFail.
        CreateFailed = true;
        Error = QString::fromUtf8(Failure.what());
        TLogHandler::Log(Error);
        Slot.reset();
        return nullptr;
    }
    // The processor stays owned by its kept slot or by the caller's OneShot.
    return Slot.get();
}

ProtocolManager::TResult ProtocolManager::SendBuffer(TProtocolType Type, const ProtocolParameterInfo& Parameter,
                                                     int DelaySeconds, const QByteArray& Frame)
{
    // Once cancelled, the manager stays cancelled: every later request returns CancelSending
    // before touching a link.
    if (FCancelled.load())
        return NewResult(ResultCodeType::CancelSending);
    bool CreateFailed = false;
    QString Error;
    // Owns a GPRS processor for this request only; it is destroyed when this function returns.
    std::unique_ptr<IProcessor> OneShot;
    IProcessor* Processor =
        GetProcessor(Type, Parameter, CreateFailed, Error, ReplyTimeoutMs(DelaySeconds), OneShot);
    if (!Processor) {
        if (Type == TProtocolType::Gprs)
            return NewResult(ResultCodeType::SocketError, Error);
        return NewResult(CreateFailed ? ResultCodeType::CreateFail : ResultCodeType::OpenPortFail, Error);
    }
    {
        QMutexLocker Lock(&FCurrentLock);
        // Publishing the processor lets Cancel from another thread interrupt the wait inside Send.
        FCurrentProcessor = Processor;
        // A Cancel that came while the link was being opened.
        if (FCancelled.load())
            Processor->Cancel();
    }
    TResult Result = Processor->Send(Frame);
    {
        QMutexLocker Lock(&FCurrentLock);
        // Cleared before returning, because a GPRS processor is destroyed with OneShot and Cancel
        // must not reach it afterwards.
        FCurrentProcessor = nullptr;
    }
    // After a broadcast the UDP processor knows which card answered; that address is kept for
    // later requests and for new UDP processors.
    if (const auto* Udp = dynamic_cast<const UdpProcessor*>(Processor); Udp && Udp->IsBroadcast())
        FPeer = Udp->Peer();
    return Result;
}

ProtocolManager::TResult ProtocolManager::SendToScreen(TMonitorInfo& Screen, const QByteArray& Frame,
                                                       bool ReadStatus, bool SaveAfter)
{
    const TCommunicationParameter* Link = Screen.CommunicationParameter();
    const ProtocolParameterInfo* Parameter = Screen.GetProtocolParameterInfo();
    // A screen without protocol parameters fails as OpenPortFail without sending anything.
    TResult Result = Parameter ? SendBuffer(Link->ProtocolType(), *Parameter, Link->Delay(), Frame)
                               : NewResult(ResultCodeType::OpenPortFail);
    if (ReadStatus && Result->Succeeded()) {
        // The card answers with a decimal status; anything else is a failure.
        qint64 Status = 0;
        // A reply read as 3 becomes result code 3, while a reply read as 300 or −1, or one that is
        // not a number, becomes Fail with the reply quoted.
        if (!ProtocolHelper::BytesToInt(Result->ReplyData, Status) || Status < 0 || Status > 255) {
            Result->Status = ResultCodeType::Fail;
            Result->ErrorText = UnreadableReplyText(Result->ReplyData);
        } else {
            Result->Status = ResultCodeType(Status);
        }
    }
    // The save replaces the result, so on success the caller sees the save's status; a failed
    // first step is returned without a save.
    if (SaveAfter && Result->Succeeded())
        Result = SaveDisplayParameters(Screen);
    // Context is set on whichever result is returned, pointing at the screen.
    Result->Context = {&Screen};
    return Result;
}

ProtocolManager::TResult ProtocolManager::SendToColonyServer(const ColonyClientInfo& Client, const QByteArray& Frame)
{
    // Colony traffic always goes over UDP to the client's server address, with the client's
    // timeout seconds as the delay.
    const TNetWorkParameterInfo Server(Client.Ip, Client.Port);
    return SendBuffer(TProtocolType::Udp, Server, Client.TimeoutSeconds, Frame);
}

// Display settings --------------------------------------------------------

ProtocolManager::TResult ProtocolManager::SendDisplayBody(TMonitorInfo& Screen, quint16 Code,
                                                          const std::function<void(DisplayProtocol&)>& SetBody,
                                                          bool SaveAfter)
{
    // The body setter runs inside Guarded, so a body that cannot be built becomes Fail. Each
    // display setting reads the status reply.
    return Guarded([&] {
        DisplayProtocol Message(Code, Screen.DisplayInfo());
        SetBody(Message);
        return SendToScreen(Screen, Message.Build(), true, SaveAfter);
    });
}

ProtocolManager::TResult ProtocolManager::SendPower(TMonitorInfo& Screen, bool On)
{
    return Guarded([&] {
        DisplayProtocol Message(SetDisplayPara, Screen.DisplayInfo());
        Message.Body = On ? "S1" : "S0";
        return SendToScreen(Screen, Message.Build(), true, false);
    });
}

ProtocolManager::TResult ProtocolManager::SendPowerState(TMonitorInfo& Screen)
{
    // Sends the on/off state held in the screen's display info, without a save.
    return SendPower(Screen, Screen.DisplayInfo()->OpenScreen());
}

ProtocolManager::TResult ProtocolManager::SendDisplayInfo(TMonitorInfo& Screen)
{
    return SendDisplayBody(Screen, SetDisplayPara, [](DisplayProtocol& M) { M.SetDisplayInfoBody(); }, true);
}

ProtocolManager::TResult ProtocolManager::SendDateTime(TMonitorInfo& Screen)
{
    return SendDisplayBody(Screen, SetDisplayPara, [](DisplayProtocol& M) { M.SetDateTimeBody(); }, true);
}

ProtocolManager::TResult ProtocolManager::SendBrightness(TMonitorInfo& Screen)
{
    // Same body as SendBrightnessAndSave, but with no save request afterwards.
    return SendDisplayBody(Screen, SetDisplayPara, [](DisplayProtocol& M) { M.SetBrightnessBody(); }, false);
}

ProtocolManager::TResult ProtocolManager::SendBrightnessAndSave(TMonitorInfo& Screen)
{
    return SendDisplayBody(Screen, SetDisplayPara, [](DisplayProtocol& M) { M.SetBrightnessBody(); }, true);
}

ProtocolManager::TResult ProtocolManager::SaveDisplayParameters(TMonitorInfo& Screen)
{
    // The save is sent without SaveAfter, which would otherwise request yet another save after it.
    return SendDisplayBody(Screen, SaveDisplayPara, [](DisplayProtocol& M) { M.SetSaveBody(); }, false);
}

ProtocolManager::TResult ProtocolManager::QueryDisplayInfo(TMonitorInfo& Screen)
{
    return Guarded([&] {
        DisplayProtocol Message(GetDisplayPara, Screen.DisplayInfo());
        Message.SetQueryBody();
        // The reply is display text rather than a status, so ReadStatus is off; a reply the
        // display info rejects turns success into Fail with the parser's error.
        TResult Result = SendToScreen(Screen, Message.Build(), false, false);
        if (Result->Succeeded()) {
            const QString Text = ProtocolHelper::BytesToString(Result->ReplyData);
            QString Error;
            if (!Screen.DisplayInfo()->ParseStatusText(Text, &Error)) {
                Result->Status = ResultCodeType::Fail;
                Result->ErrorText = Error;
            }
        }
        return Result;
    });
}

ProtocolManager::TResult ProtocolManager::GetControlCardInfo(TMonitorInfo& Screen)
{
    return Guarded([&] {
        ControlCardProtocol Message(GetControlCardInfoCode);
        Message.SetCardInfoQueryBody();
        TResult Result = SendToScreen(Screen, Message.Build(), false, false);
        if (Result->Succeeded()) {
            const QString Text = ProtocolHelper::BytesToString(Result->ReplyData);
            QString Error;
            // As with the display query, the card-info parser's rejection becomes Fail with its
            // error text.
            if (!Screen.ControlCardInfo()->ParseReply(Text, &Error)) {
                Result->Status = ResultCodeType::Fail;
                Result->ErrorText = Error;
            }
        }
        return Result;
    });
}

// Content -------------------------------------------------------------------

ProtocolManager::TResult ProtocolManager::ClearContent(TMonitorInfo& Screen)
{
    return Guarded([&] {
        ControlCardProtocol Message(ClearContentCode);
        Message.SetClearBody();
        // Clear and save acknowledge with a status reply, which is read.
        return SendToScreen(Screen, Message.Build(), true, false);
    });
}

ProtocolManager::TResult ProtocolManager::SaveContent(TMonitorInfo& Screen)
{
    return Guarded([&] {
        ControlCardProtocol Message(SaveContentCode);
        Message.SetSaveBody();
        return SendToScreen(Screen, Message.Build(), true, false);
    });
}

ProtocolManager::TResult ProtocolManager::RequestFile(TMonitorInfo& Screen, quint16 Code, const QString& FileName)
{
    return Guarded([&] {
        // An empty packet at offset 0 asks for the named file; ReadStatus is off because the reply
        // carries the file's bytes.
        FileProtocol Message(Code, 0, QByteArray(), FileName);
        return SendToScreen(Screen, Message.Build(), false, false);
    });
}

ProtocolManager::TResult ProtocolManager::SendColonyCommand(TMonitorInfo& Screen, int Number, const QString& Text)
{
    return Guarded([&] {
        ColonyProtocol Message(ColonyCommand);
        Message.SetCommandBody(Number, Text);
        // The reply is returned unread.
        return SendToScreen(Screen, Message.Build(), false, false);
    });
}

std::vector<QByteArray> ProtocolManager::Packetise(const QByteArray& Data, const QString& FileName,
                                                   bool DirectionFlag, int FrameLength, quint16 Code)
{
    // Checked before SetFrameLength, so an unusable length is rejected before it is applied.
    if (!ProtocolHelper::IsValidFrameLength(FrameLength))
        throw EProtocolError(QStringLiteral("A frame length of %1 bytes cannot carry file packets").arg(FrameLength));
    ProtocolHelper::SetFrameLength(FrameLength);
    const qsizetype Payload = ProtocolHelper::GetPacketDataSize(FrameLength);
    const qsizetype Size = Data.size();
    std::vector<QByteArray> Frames;
    // One slot per full payload, plus one for the tail or the closing empty packet.
    Frames.reserve(size_t(Size / Payload + 1));
    qsizetype Offset = 0;
    // With a 100-byte payload, 250 bytes give packets at offsets 0, 100 and 200, the last holding
    // 50 bytes.
    for (; Offset < Size; Offset += Payload) {
        FileProtocol Packet(Code, quint32(Offset), Data.mid(Offset, Payload), FileName);
        Packet.DirectionFlag = DirectionFlag;
        Frames.push_back(Packet.Build());
    }
    // A file whose last packet was full (or an empty one) ends with an empty packet.
    if (Size % Payload == 0) {
        // With a 100-byte payload, 200 bytes give packets at 0 and 100 and then an empty one at
        // 200; an empty file gives a single empty packet at 0, so the list is never empty.
        FileProtocol Packet(Code, quint32(Offset), QByteArray(), FileName);
        Packet.DirectionFlag = DirectionFlag;
        Frames.push_back(Packet.Build());
    }
    return Frames;
}

ProtocolManager::TResult ProtocolManager::SendPackets(TMonitorInfo& Screen, quint16 Code, const QByteArray& Data,
                                                      const QString& FileName, bool Report)
{
    const int FrameLength = Screen.CommunicationParameter()->FrameLength();
    const std::vector<QByteArray> Frames = Packetise(Data, FileName, false, FrameLength, Code);
    const int Count = int(Frames.size());
    // The payload size is recomputed here only to work out the bytes left for Progress.
    const qsizetype Payload = ProtocolHelper::GetPacketDataSize(FrameLength);
    TResult Result;
    // Each packet needs its own status reply. Result is always set after the loop, since Packetise
    // returns at least one frame.
    for (int Index = 0; Index < Count; ++Index) {
        Result = SendToScreen(Screen, Frames[size_t(Index)], true, false);
        if (!Result->Succeeded())
            return Result;
        if (Report) {
            // With 250 bytes and a 100-byte payload, the bytes left are 150, 50 and 0; the min
            // keeps a closing empty packet at 0.
            const qsizetype Sent = qMin<qsizetype>(Data.size(), (Index + 1) * Payload);
            Q_EMIT Progress(Index + 1, Count, int(Data.size() - Sent));
        }
    }
    return Result;
}

ProtocolManager::TResult ProtocolManager::SendFile(TMonitorInfo& Screen, quint16 Code, const QByteArray& Data,
                                                   const QString& FileName)
{
    return Guarded([&] { return SendPackets(Screen, Code, Data, FileName, false); });
}

ProtocolManager::TResult ProtocolManager::SendFileBuffer(TMonitorInfo& Screen, quint16 Code, const IBuffer& Buffer,
                                                         const QString& FileName)
{
    // Only the buffer's bytes from Offset, Size of them, are sent.
    return SendFile(Screen, Code, Buffer.GetArray().mid(Buffer.Offset(), Buffer.Size()), FileName);
}

ProtocolManager::TResult ProtocolManager::SendFiles(TMonitorInfo& Screen, quint16 Code,
                                                    const std::vector<TCardFileData>& Files)
{
    return Guarded([&] {
        // The screen goes dark while its content changes.
        TResult Result = SendPower(Screen, false);
        if (!Result->Succeeded())
            return Result;
        // Old content is cleared before any packet is sent.
        Result = ClearContent(Screen);
        if (!Result->Succeeded())
            return Result;
        qint64 Total = 0;
        // Files are sent one after another under the same code; Progress counts restart for each
        // file.
        for (const TCardFileData& File : Files) {
            Result = SendPackets(Screen, Code, File.Data, File.Name, true);
            if (!Result->Succeeded())
                return Result;
            Total += File.Data.size();
        }
        // The card needs longer to store much content: 4 s per started 100 KB.
        FExtraSeconds = int(4 * ((Total + 102399) / 102400));
        Result = SaveContent(Screen);
        // Reset right after the save, so only the save runs with the longer wait.
        FExtraSeconds = 0;
        if (!Result->Succeeded())
            return Result;
        // The screen is switched back on only after a successful save.
        return SendPower(Screen, true);
    });
}

// Without a screen ----------------------------------------------------------

ProtocolManager::TResult ProtocolManager::GetControlCardInfoByParameter(TProtocolType Type,
                                                                        const ProtocolParameterInfo& Parameter)
{
    return Guarded([&] {
        TLogHandler::Log(QStringLiteral("GetControlCardInfo start."));
        ControlCardProtocol Message(GetControlCardInfoCode);
        Message.SetCardInfoQueryBody();
        // Uses the fixed QueryTimeoutSeconds as the delay, since there is no screen to supply one.
        TResult Result = SendBuffer(Type, Parameter, QueryTimeoutSeconds, Message.Build());
        // Context holds the address of the caller's Parameter, so it is usable only while that
        // object lives.
        Result->Context = {Type, &Parameter};
        TLogHandler::Log(QStringLiteral("GetControlCardInfo end."));
        return Result;
    });
}

ProtocolManager::TResult ProtocolManager::GetGprsControlCardInfo(const ProtocolParameterInfo& Parameter)
{
    return Guarded([&] {
        ControlCardProtocol Message(GetControlCardInfoCode);
        Message.SetGprsCardQueryBody();
        // A GPRS request always uses a processor made for that request alone.
        TResult Result = SendBuffer(TProtocolType::Gprs, Parameter, QueryTimeoutSeconds, Message.Build());
        Result->Context = {TProtocolType::Gprs, &Parameter};
        return Result;
    });
}

ProtocolManager::TResult ProtocolManager::ColonyLogin(const ColonyClientInfo& Client)
{
    return Guarded([&] {
        ColonyProtocol Message(ColonyLoginCode);
        Message.SetLoginBody(Client.Password);
        return SendToColonyServer(Client, Message.Build());
    });
}

ProtocolManager::TResult ProtocolManager::GetColonyCardList(const ColonyClientInfo& Client)
{
    return Guarded([&] {
        ColonyProtocol Message(ColonyCardList);
        Message.SetCardListBody(Client.Password);
        return SendToColonyServer(Client, Message.Build());
    });
}

ProtocolManager::TResult ProtocolManager::SendColonyFile(const ColonyClientInfo& Client, const QByteArray& Data,
                                                         quint16 Code)
{
    return Guarded([&] {
        // The name is the first 15 characters of a braced UUID: the brace, the first group, a
        // dash, the second group and a dash.
        const QString Name = QUuid::createUuid().toString(QUuid::WithBraces).left(15);
        const std::vector<QByteArray> Frames =
            Packetise(Data, Name, true, ProtocolHelper::GetColonyFrameLength(), Code);
        TResult Result;
        for (const QByteArray& Frame : Frames) {
            // Each frame goes as its own UDP request; the first failure ends the transfer with its
            // result.
            Result = SendToColonyServer(Client, Frame);
            if (!Result->Succeeded())
                return Result;
        }
        return Result;
    });
}
