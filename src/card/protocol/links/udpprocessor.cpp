#include "card/protocol/links/udpprocessor.h"

#include "card/protocol/protocolhelper.h"
#include "common/buffers/bufferfactory.h"
#include "common/log/loghandler.h"
#include "model/screen/networkparameterinfo.h"

#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QNetworkProxy>
#include <QUdpSocket>

#ifdef Q_OS_UNIX
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#endif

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
        // The adapters are looked up once per address of a job, not for
        // every packet.
        const QString Gateway = Network->Gateway().trimmed();
        if (!FGatewayLooked || Gateway != FGateway) {
            const QHostAddress Local(Gateway);
            FGatewayIndex = Local.isNull() ? 0 : InterfaceIndexOf(Local);
            FGateway = Gateway;
            FGatewayLooked = true;
            if (FGatewayIndex <= 0 && !Gateway.isEmpty())
                TLogHandler::Log(QStringLiteral("UDP: %1 is no local address; the system picks the adapter.")
                                     .arg(Network->Gateway()));
        }
        // Only an address of this computer can be a datagram's source.
        if (FGatewayIndex > 0) {
            FLocalAddress = QHostAddress(FGateway);
            FInterfaceIndex = FGatewayIndex;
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
    TSocketTarget Target{FHost, FPort, FBroadcast};
    if (FKept && FKeptTarget.Serves(Target))
        return true;
    FKept = false;
    // A new socket (and so a new local port): see the header. Cards are
    // reached directly, never through a proxy (asking the system for one at
    // every bind also costs more than the card takes to answer).
    Target.LocalPort = FLink.Run([this, &Target]() -> quint16 {
        // Bound before the old one goes, so that the port differs from it.
        auto* Socket = new QUdpSocket(FLink.Context());
        Socket->setProxy(QNetworkProxy::NoProxy);
        const bool Bound = Socket->bind(QHostAddress::AnyIPv4, 0);
        delete FRetired;
        FRetired = nullptr;
        delete FSocket;
        FSocket = Socket;
        if (!Bound) {
            TLogHandler::Log(QStringLiteral("UDP bind failed: %1").arg(FSocket->errorString()));
            delete FSocket;
            FSocket = nullptr;
            return 0;
        }
        // The socket's reader keeps its own copy of whom to listen to.
        QObject::connect(FSocket, &QUdpSocket::readyRead, FSocket,
                         [this, Socket = FSocket, Host = Target.Host, Port = Target.Port,
                          Broadcast = Target.Broadcast] { ReadPendingDatagrams(Socket, Host, Port, Broadcast); });
        Target.Descriptor = FSocket->socketDescriptor();
        return FSocket->localPort();
    });
    if (Target.LocalPort == 0)
        return false;
    FKept = true;
    FKeptTarget = Target;
    return true;
}

void UdpProcessor::Close()
{
    if (!FLink.IsRunning()) {
        FKept = false;
        return;
    }
    if (FKept && WriteCount() == 1 && ReplyAccepted())
        return;
    FKept = false;
    // The socket hears nothing more, but keeps its port until the next one
    // is bound (so the two differ).
    FLink.Post([this] {
        if (!FSocket)
            return;
        QObject::disconnect(FSocket, &QUdpSocket::readyRead, nullptr, nullptr);
        delete FRetired;
        FRetired = FSocket;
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
#ifdef Q_OS_UNIX
    // A plain unicast datagram goes out at once from this thread through the
    // kept socket's descriptor (the system serialises what threads do on
    // one socket); handing it to the link thread first would cost a thread
    // switch per packet. A datagram the system cannot take now goes the
    // link thread's way.
    if (!FBroadcast && FLocalAddress.isNull() && FKept && FKeptTarget.Descriptor >= 0) {
        sockaddr_in To{};
        To.sin_family = AF_INET;
        To.sin_port = htons(FPort);
        To.sin_addr.s_addr = htonl(FHost.toIPv4Address());
        const ssize_t Sent = ::sendto(int(FKeptTarget.Descriptor), Frame.constData(), size_t(Frame.size()),
                                      MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&To), sizeof To);
        if (Sent == Frame.size())
            return;
    }
#endif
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
