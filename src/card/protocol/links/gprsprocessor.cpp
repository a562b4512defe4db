/*
 * Runs a GPRS link. Create connects (and signs in), Open starts ReceiveLoop on its own thread,
 * WriteBytes wraps each frame in a data message, and Close stops that thread before closing the
 * handle. ReceiveLoop hands data from this terminal to DataReceived and turns the server's status
 * notices or a broken connection into Finish results. The atomic stop flag is the only value the
 * two threads change while the loop runs; handle and library stay as they are until the loop has
 * ended.
 */
#include "card/protocol/links/gprsprocessor.h"

#include "card/protocol/links/gprshelper2.h"
#include "card/protocol/protocolhelper.h"
#include "common/text/languagehandler.h"
#include "common/log/loghandler.h"
#include "model/screen/gprsparameterinfo.h"

#include <chrono>
#include <cstring>

GprsProcessor::~GprsProcessor()
{
    // Closing here joins the receive thread before its members go away; destroying a still
    // joinable std::thread would end the program.
    GprsProcessor::Close();
}

void GprsProcessor::Create(const ProtocolParameterInfo& Parameter, int TimeoutMs)
{
    // Any other parameter kind is refused here.
    const auto* Gprs = dynamic_cast<const TGprsParameterInfo*>(&Parameter);
    if (!Gprs)
        throw EProtocolError(QStringLiteral("Create GPRS link fail"));
    SetTimeout(TimeoutMs);
    FModemId = Gprs->ModemId().trimmed();
    FLibrary = GprsHelper2::Library();
    const QString Server = QStringLiteral("%1:%2").arg(Gprs->Ip()).arg(Gprs->Port());
    TLogHandler::Log(QStringLiteral("dcc_init: %1...").arg(Server));
    // A port outside 1 to 65535 never reaches Init; the handle stays 0 and takes the failure path
    // below.
    FHandle = Gprs->Port() > 0 && Gprs->Port() <= 0xFFFF
                  ? FLibrary->Init(Gprs->Ip().trimmed().toLatin1(), quint16(Gprs->Port()))
                  : 0;
    if (FHandle <= 0) {
        TLogHandler::Log(QStringLiteral("dcc_init: %1 Fail.").arg(Server));
        throw ELedException(
            GLanguageHandler()->GetMessage(QStringLiteral("Comm.GprsConnectError"), QStringLiteral("无法连接GPRS服务器！")));
    }
    TLogHandler::Log(QStringLiteral("dcc_init: %1 OK.").arg(Server));
    if (Gprs->EnableAuth()
        && FLibrary->SendAuth(FHandle, Gprs->Account().toLocal8Bit(), Gprs->Password().toLocal8Bit()) != 0) {
        // The handle is closed and zeroed so a later Close does not close it again and Open
        // returns false.
        FLibrary->Close(FHandle);
        FHandle = 0;
        throw ELedException(GLanguageHandler()->GetMessage(QStringLiteral("Comm.GprsValidateError"),
                                                           QStringLiteral("GPRS验证的账号密码不正确！")));
    }
}

bool GprsProcessor::Open()
{
    if (FHandle <= 0)
        return false;
    // A running thread is kept, so repeated Open calls never start a second one.
    if (FReceiveThread.joinable())
        return true;
    // Reset so a thread started after an earlier Close does not stop at once.
    FStopRequested.store(false);
    try {
        FReceiveThread = std::thread([this] { ReceiveLoop(); });
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

void GprsProcessor::Close()
{
    // The thread polls with the handle: it ends before the handle is closed.
    StopThread();
    if (FHandle > 0 && FLibrary)
        FLibrary->Close(FHandle);
    FHandle = 0;
}

void GprsProcessor::StopThread()
{
    FStopRequested.store(true);
    if (FReceiveThread.joinable())
        FReceiveThread.join();
}

void GprsProcessor::WriteBytes(const QByteArray& Frame)
{
    // Without a connection the frame is dropped without error.
    if (FHandle <= 0)
        return;
    // Raises EProtocolError for frames over 1492 bytes; not caught here.
    const TDtuMessage Message = GprsHelper2::MakeDataMessage(FModemId, Frame);
    TLogHandler::Log(QStringLiteral("dcc_msg_send..."));
    const int Sent = FLibrary->SendMessage(FHandle, Message);
    // Send results are only logged; nothing is retried here.
    if (Sent == 0)
        TLogHandler::Log(QStringLiteral("发送不能立刻完成，需再尝试。"));
    else if (Sent < 0)
        TLogHandler::Log(QStringLiteral("连接出错，需要把此连接dcc_close()然后再重新用dcc_init建立连接。"));
}

void GprsProcessor::ReceiveLoop()
{
    const QByteArray OwnId = FModemId.toLatin1();
    while (!FStopRequested.load()) {
        TDtuMessage Message;
        // Zeroed each round so no bytes of an earlier message show through.
        std::memset(&Message, 0, sizeof Message);
        const int Received = FLibrary->ReceiveMessage(FHandle, Message);
        if (Received < 0) {
            // The connection is gone; no resend can get through it.
            TLogHandler::Log(QStringLiteral("UdpDataReceived-连接出错，需重新建立连接。"));
            // The loop returns after Finish, ending the thread itself; StopThread can still join
            // it.
            Finish(ResultCodeType::SocketError, QStringLiteral("GPRS connection lost"));
            return;
        }
        if (Received == 0) {
            // Pausing between empty polls keeps the loop from spinning; a stop request is seen
            // after at most one pause plus the current library call.
            std::this_thread::sleep_for(std::chrono::milliseconds(PollIntervalMs));
            continue;
        }
        const QByteArray Id = GprsHelper2::MessageId(Message);
        if (Message.Type == TDtuMessage::DataType) {
            bool Ok = false;
            const QByteArray Data = GprsHelper2::GetRecordData(Message, &Ok);
            // Data for another terminal, or with a length beyond the record, is ignored.
            if (Id == OwnId && Ok)
                DataReceived(Data);
        } else if (Message.Type == TDtuMessage::StatusType) {
            // A notice about another terminal does not concern this request.
            if (!Id.isEmpty() && Id != OwnId)
                continue;
            // The first data byte is the status: 0 changes nothing, 1 to 3 map to their own
            // results, and any other value ends the request as UnauthorizedAccessReplyPacket.
            switch (Message.Data[0]) {
            case 0:
                break;
            case 1:
                TLogHandler::Log(QStringLiteral("UdpDataReceived-该DTU不存在。"));
                Finish(ResultCodeType::ColonyNotExists);
                break;
            case 2:
                TLogHandler::Log(QStringLiteral("UdpDataReceived-该DTU目前没有上线。"));
                Finish(ResultCodeType::ColonyOffline);
                break;
            case 3:
                TLogHandler::Log(QStringLiteral("UdpDataReceived-该DTU数据链路拥堵，需要等候再发。"));
                Finish(ResultCodeType::ColonyBusy);
                break;
            default:
                Finish(ResultCodeType::UnauthorizedAccessReplyPacket);
                break;
            }
        } else {
            TLogHandler::Log(QStringLiteral("UdpDataReceived-收到消息号为:%1").arg(Message.Type));
        }
    }
}
