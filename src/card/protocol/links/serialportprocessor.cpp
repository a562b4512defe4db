#include "card/protocol/links/serialportprocessor.h"

#include "card/protocol/protocolhelper.h"
#include "common/text/languagehandler.h"
#include "common/log/loghandler.h"
#include "model/screen/serialportparameterinfo.h"

#include <QSerialPort>
#include <QSerialPortInfo>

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
    FLink.Stop();
}

QStringList SerialPortProcessor::AvailablePorts()
{
    QStringList Names;
    const QList<QSerialPortInfo> Ports = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo& Port : Ports)
        Names.append(Port.systemLocation());
    return Names;
}

void SerialPortProcessor::Create(const ProtocolParameterInfo& Parameter, int TimeoutMs)
{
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
        FPort = new QSerialPort(FLink.Context());
        FPort->setPortName(FPortName);
        QObject::connect(FPort, &QSerialPort::readyRead, FPort, [this] {
            const QByteArray Bytes = FPort->readAll();
            if (!Bytes.isEmpty())
                DataReceived(Bytes);
        });
        // A port that fails while open (an adapter pulled out, a line hung
        // up) ends the exchange with its reason; it is closed so that a
        // resend opens it anew or says why it cannot.
        QObject::connect(FPort, &QSerialPort::errorOccurred, FPort, [this](QSerialPort::SerialPortError Error) {
            if (Error == QSerialPort::NoError || Error == QSerialPort::TimeoutError || !FPort->isOpen())
                return;
            const QString Reason = FPort->errorString();
            TLogHandler::Log(QStringLiteral("Serial port %1 failed: %2").arg(FPortName, Reason));
            FPort->clearError();
            FPort->close();
            Finish(ResultCodeType::Fail, PortFailedText(FPortName, Reason));
        });
    }
    if (FPort->isOpen())
        return true;
    FOpenError.clear();
    if (!FPort->open(QIODevice::ReadWrite)) {
        TLogHandler::Log(QStringLiteral("Serial port %1: %2").arg(FPortName, FPort->errorString()));
        FOpenError = PortFailedText(FPortName, FPort->errorString());
        return false;
    }
    const bool Set = FPort->setBaudRate(FBaudRate) && FPort->setDataBits(QSerialPort::Data8)
                     && FPort->setParity(QSerialPort::NoParity) && FPort->setStopBits(QSerialPort::OneStop)
                     && FPort->setFlowControl(QSerialPort::NoFlowControl);
    if (!Set) {
        TLogHandler::Log(QStringLiteral("Serial port %1: %2").arg(FPortName, FPort->errorString()));
        FOpenError = PortFailedText(FPortName, FPort->errorString());
        FPort->close();
        return false;
    }
    return true;
}

bool SerialPortProcessor::Open()
{
    if (!FLink.IsRunning())
        return false;
    return FLink.Run([this] { return OpenPort(); });
}

void SerialPortProcessor::Close()
{
    if (!FLink.IsRunning())
        return;
    FLink.Run([this] {
        if (FPort && FPort->isOpen())
            FPort->close();
    });
}

void SerialPortProcessor::WriteBytes(const QByteArray& Frame)
{
    if (!FLink.IsRunning())
        throw EProtocolError(QStringLiteral("Serial port %1 is not set up").arg(FPortName));
    const QString Error = FLink.Run([this, Frame]() -> QString {
        if (!OpenPort())
            return FPort->errorString();
        if (FPort->write(Frame) != Frame.size())
            return FPort->errorString();
        return QString();
    });
    if (!Error.isEmpty())
        throw EProtocolError(PortFailedText(FPortName, Error));
}
