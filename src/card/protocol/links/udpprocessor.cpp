#include "card/protocol/links/udpprocessor.h"

#include "card/protocol/links/idatagramsocket.h"
#include "card/protocol/links/linkmodule.h"
#include "card/protocol/protocolhelper.h"
#include "common/buffers/bufferfactory.h"
#include "common/log/loghandler.h"
#include "model/screen/networkparameterinfo.h"

#ifdef Q_OS_UNIX
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#endif

namespace {

// The index of the interface that holds Address; 0 when none does.
int InterfaceIndexOf(const ILinkModule& Module, const TIpv4Endpoint& Address)
{
    const QList<TNetworkAdapter> Adapters = Module.NetworkAdapters();
    for (const TNetworkAdapter& Adapter : Adapters)
        for (const TIpv4Endpoint& Entry : Adapter.Addresses)
            if (Entry.Address() == Address.Address())
                return Adapter.Index;
    return 0;
}

QMutex GRouteLock;
TIpv4Endpoint GBroadcastRoute;

} // namespace

void UdpProcessor::SetBroadcastRoute(const TIpv4Endpoint& Address)
{
    QMutexLocker Lock(&GRouteLock);
    GBroadcastRoute = Address.IsNull() ? TIpv4Endpoint() : TIpv4Endpoint(Address.Address());
}

TIpv4Endpoint UdpProcessor::BroadcastRoute()
{
    QMutexLocker Lock(&GRouteLock);
    return GBroadcastRoute.IsNull() ? TIpv4Endpoint(0xFFFFFFFFu) : GBroadcastRoute;
}

TIpv4Endpoint UdpProcessor::Peer() const
{
    QMutexLocker Lock(&FPeerLock);
    return FPeer;
}

void UdpProcessor::KeepPeer(const TIpv4Endpoint& APeer)
{
    TakePeer(APeer);
}

bool UdpProcessor::FromPeer(const TIpv4Endpoint& Sender) const
{
    QMutexLocker Lock(&FPeerLock);
    return FPeer.IsNull() || Sender == FPeer;
}

void UdpProcessor::TakePeer(const TIpv4Endpoint& Sender)
{
    QMutexLocker Lock(&FPeerLock);
    if (!FPeer.IsNull())
        return;
    FPeer = Sender;
}

UdpProcessor::~UdpProcessor()
{
    FLink.Stop();
}

void UdpProcessor::Create(const ProtocolParameterInfo& Parameter, int TimeoutMs)
{
    FModule = &LinkModule::Required();
    const auto* Network = dynamic_cast<const TNetWorkParameterInfo*>(&Parameter);
    const TIpv4Endpoint Host = Network ? TIpv4Endpoint::Parse(Network->Ip()) : TIpv4Endpoint();
    if (!Network || Host.IsNull() || Network->Port() <= 0 || Network->Port() > 0xFFFF)
        throw EProtocolError(QStringLiteral("Create UdpSocket fail"));
    SetTimeout(TimeoutMs);
    const TIpv4Endpoint OldCard = FCard;
    const TIpv4Endpoint OldLocal = FLocalAddress;
    FCard = TIpv4Endpoint(Host.Address(), quint16(Network->Port()));
    FBroadcast = Network->Ip().trimmed() == QLatin1String(BroadcastAddress);
    FLocalAddress = TIpv4Endpoint();
    FInterfaceIndex = 0;
    if (FBroadcast || ChoosesOutgoingAddress()) {
        // The adapters are looked up once per address of a job, not for
        // every packet.
        const QString Gateway = Network->Gateway().trimmed();
        if (!FGatewayLooked || Gateway != FGateway) {
            const TIpv4Endpoint Local = TIpv4Endpoint::Parse(Gateway);
            FGatewayIndex = Local.IsNull() ? 0 : InterfaceIndexOf(*FModule, Local);
            FGateway = Gateway;
            FGatewayLooked = true;
            if (FGatewayIndex <= 0 && !Gateway.isEmpty())
                TLogHandler::Log(QStringLiteral("UDP: %1 is no local address; the system picks the adapter.")
                                     .arg(Network->Gateway()));
        }
        // Only an address of this computer can be a datagram's source.
        if (FGatewayIndex > 0) {
            FLocalAddress = TIpv4Endpoint::Parse(FGateway);
            FInterfaceIndex = FGatewayIndex;
        }
    }
    // The next requests of the same job keep their peer; other settings
    // start a new search.
    if (!FBroadcast || FCard != OldCard || FLocalAddress != OldLocal) {
        QMutexLocker Lock(&FPeerLock);
        FPeer = TIpv4Endpoint();
    }
}

bool UdpProcessor::Open()
{
    if (FCard.IsNull())
        return false;
    FLink.Start(QStringLiteral("UdpLink"));
    TSocketTarget Target{FCard, FBroadcast};
    if (FKept && FKeptTarget.Serves(Target))
        return true;
    FKept = false;
    // A new socket (and so a new local port): see the header.
    Target.LocalPort = FLink.Run([this, &Target]() -> quint16 {
        // Bound before the old one goes, so that the port differs from it.
        IDatagramSocket* Socket = FModule->NewDatagramSocket(FLink.Context());
        const bool Bound = Socket->Bind();
        delete FRetired;
        FRetired = nullptr;
        delete FSocket;
        FSocket = Socket;
        if (!Bound) {
            TLogHandler::Log(QStringLiteral("UDP bind failed: %1").arg(FSocket->ErrorString()));
            delete FSocket;
            FSocket = nullptr;
            return 0;
        }
        // The socket's reader keeps its own copy of whom to listen to.
        FSocket->SetReceiver(
            [this, Card = Target.Card, Broadcast = Target.Broadcast](const QByteArray& Data,
                                                                     const TIpv4Endpoint& Sender) {
                DatagramReceived(Data, Sender, Card, Broadcast);
            },
            BufferFactory::GetUdpBufferLength());
        Target.Descriptor = FSocket->Descriptor();
        return FSocket->LocalPort();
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
        FSocket->SetReceiver({}, 0);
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
    const TIpv4Endpoint Target = FBroadcast ? TIpv4Endpoint(BroadcastRoute().Address(), FCard.Port()) : FCard;
#ifdef Q_OS_UNIX
    // A plain unicast datagram goes out at once from this thread through the
    // kept socket's descriptor (the system serialises what threads do on
    // one socket); handing it to the link thread first would cost a thread
    // switch per packet. A datagram the system cannot take now goes the
    // link thread's way.
    if (!FBroadcast && FLocalAddress.IsNull() && FKept && FKeptTarget.Descriptor >= 0) {
        sockaddr_in To{};
        To.sin_family = AF_INET;
        To.sin_port = htons(FCard.Port());
        To.sin_addr.s_addr = htonl(FCard.Address());
        const ssize_t Sent = ::sendto(int(FKeptTarget.Descriptor), Frame.constData(), size_t(Frame.size()),
                                      MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&To), sizeof To);
        if (Sent == Frame.size())
            return;
    }
#endif
    FLink.Post([this, Frame, Target, Local = FLocalAddress, Index = FInterfaceIndex] {
        QString Error = QStringLiteral("no socket");
        if (FSocket) {
            if (FSocket->Write(Frame, Target, Local, Index))
                return;
            Error = FSocket->ErrorString();
        }
        // The request cannot go out: no resend will do better.
        TLogHandler::Log(QStringLiteral("UDP send to %1:%2 failed: %3")
                             .arg(Target.AddressText())
                             .arg(Target.Port())
                             .arg(Error));
        Cancel();
    });
}

void UdpProcessor::DatagramReceived(const QByteArray& Data, const TIpv4Endpoint& Sender, const TIpv4Endpoint& Card,
                                    bool Broadcast)
{
    // A unicast request is answered by its card only; a broadcast by the
    // peer, or by any card until one has answered.
    if (!Broadcast && Sender != Card)
        return;
    if (Broadcast && !FromPeer(Sender))
        return;
    MessageReceived(Data, Sender.AddressText(), Sender.Port(), [&] {
        if (Broadcast)
            TakePeer(Sender);
    });
}
