/*
 * Drives a serial line made by the link module, wholly on FLink's thread. Create checks the
 * parameter, loads the module and starts the thread; Open, Close and WriteBytes each run their
 * work on that thread with Run and wait for it. OpenPort makes the line on first use, sends its
 * received bytes to DataReceived and its failures to Finish, then opens it when it is closed.
 * Opening and writing failures become EProtocolError texts naming the port and the system's
 * reason.
 */
#include "card/protocol/links/serialportprocessor.h"

#include "card/protocol/links/iserialline.h"
#include "card/protocol/links/linkmodule.h"
#include "card/protocol/protocolhelper.h"
#include "common/text/languagehandler.h"
#include "common/log/loghandler.h"
#include "model/screen/serialportparameterinfo.h"

namespace {

// What the user reads when the port fails: its name and the system's reason.
QString PortFailedText(const QString& Port, const QString& Reason)
{
    return GLanguageHandler()->GetMessageFmt(QStringLiteral("Comm.SerialPortFailed"),
                                             QStringLiteral("串口 %s 出错：%s"), {Port, Reason});
}

} // namespace

SerialPortProcessor::~SerialPortProcessor()
{
    // The destructor's body runs before the members are destroyed, so the thread that owns the
    // line and runs its handlers ends while this object is still whole.
    FLink.Stop();
}

QStringList SerialPortProcessor::AvailablePorts()
{
    return LinkModule::SerialPortNames();
}

void SerialPortProcessor::Create(const ProtocolParameterInfo& Parameter, int TimeoutMs)
{
    // Required throws when the module cannot be loaded, so such a link already fails here rather
    // than at its first send.
    FModule = &LinkModule::Required();
    const auto* Serial = dynamic_cast<const TSerialPortParameterInfo*>(&Parameter);
    if (!Serial || Serial->PortName().trimmed().isEmpty() || Serial->BaudRate() <= 0)
        throw EProtocolError(QStringLiteral("Create SerialPort fail"));
    SetTimeout(TimeoutMs);
    FPortName = Serial->PortName().trimmed();
    FBaudRate = Serial->BaudRate();
    FLink.Start(QStringLiteral("SerialLink"));
}

bool SerialPortProcessor::OpenPort()
{
    if (!FPort) {
        FPort = FModule->NewSerialLine(FLink.Context());
        // A port that fails while open (an adapter pulled out, a line hung
        // up) ends the exchange with its reason; the line has closed it, so
        // that a resend opens it anew or says why it cannot.
        FPort->SetHandlers([this](const QByteArray& Bytes) { DataReceived(Bytes); },
                           [this](const QString& Reason) {
                               TLogHandler::Log(QStringLiteral("Serial port %1 failed: %2").arg(FPortName, Reason));
                               Finish(ResultCodeType::Fail, PortFailedText(FPortName, Reason));
                           });
    }
    if (FPort->IsOpen())
        return true;
    FOpenError.clear();
    QString Reason;
    if (!FPort->Open(FPortName, FBaudRate, Reason)) {
        TLogHandler::Log(QStringLiteral("Serial port %1: %2").arg(FPortName, Reason));
        FOpenError = PortFailedText(FPortName, Reason);
        return false;
    }
    return true;
}

bool SerialPortProcessor::Open()
{
    // Until Create has started the thread, there is nowhere to open the port.
    if (!FLink.IsRunning())
        return false;
    return FLink.Run([this] { return OpenPort(); });
}

void SerialPortProcessor::Close()
{
    if (!FLink.IsRunning())
        return;
    FLink.Run([this] {
        if (FPort && FPort->IsOpen())
            FPort->Close();
    });
}

void SerialPortProcessor::WriteBytes(const QByteArray& Frame)
{
    if (!FLink.IsRunning())
        throw EProtocolError(QStringLiteral("Serial port %1 is not set up").arg(FPortName));
    const QString Error = FLink.Run([this, Frame]() -> QString {
        // Every write opens the port first if it is closed, so a resend after a failure that
        // closed the line tries to open it again.
        if (!OpenPort())
            return FPort->ErrorString();
        // Write returns the count queued, or -1; anything but the frame's full size counts as a
        // failure.
        if (FPort->Write(Frame) != Frame.size())
            return FPort->ErrorString();
        return QString();
    });
    if (!Error.isEmpty())
        throw EProtocolError(PortFailedText(FPortName, Error));
}
