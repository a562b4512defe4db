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

QMutex GRouteLock;
QHostAddress GBroadcastRoute;

// Sender as a plain IPv4 address where it is one (replies on a dual-stack
// socket come as IPv4-mapped IPv6 addresses).
QHostAddress PlainAddress(const QHostAddress& Sender)
{
    bool IsV4 = false;
    const quint32 V4 = Sender.toIPv4Address(&IsV4);
    return IsV4 ? QHostAddress(V4) : Sender;
}

} // namespace

void UdpProcessor::SetBroadcastRoute(const QHostAddress& Address)
{
    QMutexLocker Lock(&GRouteLock);
    GBroadcastRoute = Address;
}

QHostAddress UdpProcessor::BroadcastRoute()
{
    QMutexLocker Lock(&GRouteLock);
    return GBroadcastRoute.isNull() ? QHostAddress(QHostAddress::Broadcast) : GBroadcastRoute;
}

QHostAddress UdpProcessor::Peer(quint16* Port) const
{
    QMutexLocker Lock(&FPeerLock);
    if (Port)
        *Port = FPeerPort;
    return FPeer;
}

void UdpProcessor::KeepPeer(const QHostAddress& Address, quint16 Port)
{
    TakePeer(PlainAddress(Address), Port);
}

bool UdpProcessor::FromPeer(const QHostAddress& Sender, quint16 SenderPort) const
{
    QMutexLocker Lock(&FPeerLock);
    return FPeer.isNull() || (Sender == FPeer && SenderPort == FPeerPort);
}

void UdpProcessor::TakePeer(const QHostAddress& Sender, quint16 SenderPort)
{
    QMutexLocker Lock(&FPeerLock);
    if (!FPeer.isNull())
        return;
    FPeer = Sender;
    FPeerPort = SenderPort;
}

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
    const QHostAddress OldHost = FHost;
    const quint16 OldPort = FPort;
    const QHostAddress OldLocal = FLocalAddress;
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
    // The next requests of the same job keep their peer; other settings
    // start a new search.
    if (!FBroadcast || FHost != OldHost || FPort != OldPort || FLocalAddress != OldLocal) {
        QMutexLocker Lock(&FPeerLock);
        FPeer.clear();
        FPeerPort = 0;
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
    // A broadcast still goes to every card (a card on another subnet may
    // not be reachable by its own address); only the peer's reply counts.
    const QHostAddress Target = FBroadcast ? BroadcastRoute() : FHost;
    FLink.Post([this, Frame, Host = Target, Port = FPort, Local = FLocalAddress, Index = FInterfaceIndex] {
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
        const QHostAddress Sender = PlainAddress(Datagram.senderAddress());
        const quint16 SenderPort = quint16(Datagram.senderPort());
        // A unicast request is answered by its card only; a broadcast by the
        // peer, or by any card until one has answered.
        if (!Broadcast && (!Sender.isEqual(Host, QHostAddress::TolerantConversion) || SenderPort != Port))
            continue;
        if (Broadcast && !FromPeer(Sender, SenderPort))
            continue;
        MessageReceived(Datagram.data(), Sender.toString(), SenderPort, [&] {
            if (Broadcast)
                TakePeer(Sender, SenderPort);
        });
    }
}
