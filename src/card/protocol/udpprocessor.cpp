#include "card/protocol/udpprocessor.h"

#include "card/protocol/protocolhelper.h"
#include "common/bufferfactory.h"
#include "common/loghandler.h"
#include "model/screen/networkparameterinfo.h"

#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QUdpSocket>

namespace {

// The index of the interface that holds Address; 0 when none does.
int InterfaceIndexOf(const QHostAddress& Address)
{
    const QList<QNetworkInterface> Interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& Interface : Interfaces)
        for (const QNetworkAddressEntry& Entry : Interface.addressEntries())
            if (Entry.ip().isEqual(Address, QHostAddress::TolerantConversion))
                return Interface.index();
    return 0;
}

} // namespace

UdpProcessor::~UdpProcessor()
{
    UdpProcessor::Close();
}

void UdpProcessor::Create(const ProtocolParameterInfo& Parameter, int TimeoutMs)
{
    const auto* Network = dynamic_cast<const TNetWorkParameterInfo*>(&Parameter);
    const QHostAddress Host(Network ? Network->Ip().trimmed() : QString());
    if (!Network || Host.protocol() != QAbstractSocket::IPv4Protocol || Network->Port() <= 0
        || Network->Port() > 0xFFFF)
        throw EProtocolError(QStringLiteral("Create UdpSocket fail"));
    SetTimeout(TimeoutMs);
    FHost = Host;
    FPort = quint16(Network->Port());
    FBroadcast = Network->Ip().trimmed() == QLatin1String(BroadcastAddress);
    FLocalAddress.clear();
    FInterfaceIndex = 0;
    if (FBroadcast || ChoosesOutgoingAddress()) {
        const QHostAddress Local(Network->Gateway().trimmed());
        const int Index = Local.isNull() ? 0 : InterfaceIndexOf(Local);
        // Only an address of this computer can be a datagram's source.
        if (Index > 0) {
            FLocalAddress = Local;
            FInterfaceIndex = Index;
        } else if (!Network->Gateway().trimmed().isEmpty()) {
            TLogHandler::Log(QStringLiteral("UDP: %1 is no local address; the system picks the adapter.")
                                 .arg(Network->Gateway()));
        }
    }
}

bool UdpProcessor::Open()
{
    if (FHost.isNull())
        return false;
    if (FSocket)
        return true;
    FLink.Start(QStringLiteral("UdpLink"));
    FSocket = FLink.Run([this]() -> QUdpSocket* {
        auto* Socket = new QUdpSocket(FLink.Context());
        if (!Socket->bind(QHostAddress::AnyIPv4, 0)) {
            TLogHandler::Log(QStringLiteral("UDP bind failed: %1").arg(Socket->errorString()));
            delete Socket;
            return nullptr;
        }
        QObject::connect(Socket, &QUdpSocket::readyRead, Socket, [this, Socket] { ReadPendingDatagrams(Socket); });
        return Socket;
    });
    if (!FSocket)
        FLink.Stop();
    return FSocket != nullptr;
}

void UdpProcessor::Close()
{
    FLink.Stop();
    FSocket = nullptr;
}

void UdpProcessor::WriteBytes(const QByteArray& Frame)
{
    if (!FSocket) {
        Cancel();
        return;
    }
    const QString Error = FLink.Run([this, Frame]() -> QString {
        QNetworkDatagram Datagram(Frame, FHost, FPort);
        if (!FLocalAddress.isNull()) {
            Datagram.setSender(FLocalAddress);
            Datagram.setInterfaceIndex(uint(FInterfaceIndex));
        }
        if (FSocket->writeDatagram(Datagram) != Frame.size())
            return FSocket->errorString();
        return QString();
    });
    if (!Error.isEmpty()) {
        // The request cannot go out: no resend will do better.
        TLogHandler::Log(QStringLiteral("UDP send to %1:%2 failed: %3").arg(FHost.toString()).arg(FPort).arg(Error));
        Cancel();
    }
}

void UdpProcessor::ReadPendingDatagrams(QUdpSocket* Socket)
{
    while (Socket->hasPendingDatagrams()) {
        const QNetworkDatagram Datagram = Socket->receiveDatagram(BufferFactory::GetUdpBufferLength());
        if (!Datagram.isValid())
            continue;
        const QHostAddress Sender = Datagram.senderAddress();
        const int SenderPort = Datagram.senderPort();
        // A unicast request is answered by its card only; a broadcast by any.
        if (!FBroadcast
            && (!Sender.isEqual(FHost, QHostAddress::TolerantConversion) || SenderPort != FPort))
            continue;
        QHostAddress Plain = Sender;
        bool IsV4 = false;
        const quint32 V4 = Sender.toIPv4Address(&IsV4);
        if (IsV4)
            Plain = QHostAddress(V4);
        MessageReceived(Datagram.data(), Plain.toString(), SenderPort);
    }
}
