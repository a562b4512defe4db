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
    FLink.Stop();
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
    FLink.Start(QStringLiteral("UdpLink"));
    // A new socket (and so a new local port) per request: a late reply to an
    // earlier request cannot be taken for the answer to this one.
    return FLink.Run([this]() -> bool {
        delete FSocket;
        FSocket = new QUdpSocket(FLink.Context());
        if (!FSocket->bind(QHostAddress::AnyIPv4, 0)) {
            TLogHandler::Log(QStringLiteral("UDP bind failed: %1").arg(FSocket->errorString()));
            delete FSocket;
            FSocket = nullptr;
            return false;
        }
        // The socket's reader keeps its own copy of whom to listen to.
        QObject::connect(FSocket, &QUdpSocket::readyRead, FSocket,
                         [this, Socket = FSocket, Host = FHost, Port = FPort, Broadcast = FBroadcast] {
                             ReadPendingDatagrams(Socket, Host, Port, Broadcast);
                         });
        return true;
    });
}

void UdpProcessor::Close()
{
    if (!FLink.IsRunning())
        return;
    FLink.Post([this] {
        delete FSocket;
        FSocket = nullptr;
    });
}

void UdpProcessor::WriteBytes(const QByteArray& Frame)
{
    if (!FLink.IsRunning()) {
        Cancel();
        return;
    }
    FLink.Post([this, Frame, Host = FHost, Port = FPort, Local = FLocalAddress, Index = FInterfaceIndex] {
        QString Error = QStringLiteral("no socket");
        if (FSocket) {
            QNetworkDatagram Datagram(Frame, Host, Port);
            if (!Local.isNull()) {
                Datagram.setSender(Local);
                Datagram.setInterfaceIndex(uint(Index));
            }
            if (FSocket->writeDatagram(Datagram) == Frame.size())
                return;
            Error = FSocket->errorString();
        }
        // The request cannot go out: no resend will do better.
        TLogHandler::Log(QStringLiteral("UDP send to %1:%2 failed: %3").arg(Host.toString()).arg(Port).arg(Error));
        Cancel();
    });
}

void UdpProcessor::ReadPendingDatagrams(QUdpSocket* Socket, const QHostAddress& Host, quint16 Port,
                                        bool Broadcast)
{
    while (Socket->hasPendingDatagrams()) {
        const QNetworkDatagram Datagram = Socket->receiveDatagram(BufferFactory::GetUdpBufferLength());
        if (!Datagram.isValid())
            continue;
        const QHostAddress Sender = Datagram.senderAddress();
        const int SenderPort = Datagram.senderPort();
        // A unicast request is answered by its card only; a broadcast by any.
        if (!Broadcast && (!Sender.isEqual(Host, QHostAddress::TolerantConversion) || SenderPort != Port))
            continue;
        QHostAddress Plain = Sender;
        bool IsV4 = false;
        const quint32 V4 = Sender.toIPv4Address(&IsV4);
        if (IsV4)
            Plain = QHostAddress(V4);
        MessageReceived(Datagram.data(), Plain.toString(), SenderPort);
    }
}
