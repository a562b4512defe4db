#include "card/protocol/links/udpprocessor.h"

#include "card/protocol/links/idatagramsocket.h"
#include "card/protocol/links/linkmodule.h"
#include "card/protocol/protocolhelper.h"
#include "common/buffers/bufferfactory.h"
#include "common/log/loghandler.h"
#include "model/screen/networkparameterinfo.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <sys/eventfd.h>
#include <unistd.h>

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

UdpProcessor::UdpProcessor() : FWakeDescriptor(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
}

UdpProcessor::~UdpProcessor()
{
    FLink.Stop();
    if (FWakeDescriptor >= 0)
        ::close(FWakeDescriptor);
}

void UdpProcessor::Cancel()
{
    ProcessorBase::Cancel();
    if (FWakeDescriptor >= 0) {
        const quint64 One = 1;
        [[maybe_unused]] const ssize_t Written = ::write(FWakeDescriptor, &One, sizeof One);
    }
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
    TSocketTarget Target{FCard, FBroadcast, 0, UsesPlainSocket()};
    if (FKept && FKeptTarget.Serves(Target)) {
        // Whatever came in since the last reply was taken (a card repeating
        // it) answers no request of ours.
        if (Target.Plain)
            FPlain.DiscardPending();
        return true;
    }
    FKept = false;
    // A new socket (and so a new local port): see the header.
    if (!(Target.Plain ? OpenPlain(Target) : OpenOnLinkThread(Target)))
        return false;
    FKept = true;
    FKeptTarget = Target;
    return true;
}

bool UdpProcessor::OpenPlain(TSocketTarget& Target)
{
    // Bound before the old one goes, so that the port differs from it.
    TPlainUdpSocket Socket;
    if (!Socket.Bind()) {
        TLogHandler::Log(QStringLiteral("UDP bind failed: %1").arg(Socket.ErrorString()));
        return false;
    }
    FPlain = std::move(Socket);
    // A broadcast socket of earlier settings must not answer this card's requests.
    if (FLink.IsRunning())
        RetireLinkSocket();
    if (FReadBuffer.size() != BufferFactory::GetUdpBufferLength())
        FReadBuffer.resize(BufferFactory::GetUdpBufferLength());
    Target.LocalPort = FPlain.LocalPort();
    return true;
}

bool UdpProcessor::OpenOnLinkThread(TSocketTarget& Target)
{
    FLink.Start(QStringLiteral("UdpLink"));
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
        return FSocket->LocalPort();
    });
    return Target.LocalPort != 0;
}

void UdpProcessor::Close()
{
    if (FKept && WriteCount() == 1 && ReplyAccepted())
        return;
    const bool WasPlain = FKept && FKeptTarget.Plain;
    FKept = false;
    // The plain socket is no longer read; it stays bound until the next one
    // is (see OpenPlain).
    if (WasPlain || !FLink.IsRunning())
        return;
    RetireLinkSocket();
}

void UdpProcessor::RetireLinkSocket()
{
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
    if (FKept && FKeptTarget.Plain) {
        if (FPlain.Write(Frame, FCard))
            return;
        SendFailed(FCard, FPlain.ErrorString());
        return;
    }
    if (!FLink.IsRunning()) {
        Cancel();
        return;
    }
    // A broadcast still goes to every card (a card on another subnet may
    // not be reachable by its own address); only the peer's reply counts.
    const TIpv4Endpoint Target = FBroadcast ? TIpv4Endpoint(BroadcastRoute().Address(), FCard.Port()) : FCard;
    FLink.Post([this, Frame, Target, Local = FLocalAddress, Index = FInterfaceIndex] {
        QString Error = QStringLiteral("no socket");
        if (FSocket) {
            if (FSocket->Write(Frame, Target, Local, Index))
                return;
            Error = FSocket->ErrorString();
        }
        SendFailed(Target, Error);
    });
}

void UdpProcessor::SendFailed(const TIpv4Endpoint& Target, const QString& Error)
{
    // The request cannot go out: no resend will do better.
    TLogHandler::Log(
        QStringLiteral("UDP send to %1:%2 failed: %3").arg(Target.AddressText()).arg(Target.Port()).arg(Error));
    Cancel();
}

bool UdpProcessor::WaitForReply(int TimeoutMs)
{
    if (!FKept || !FKeptTarget.Plain)
        return ProcessorBase::WaitForReply(TimeoutMs);
    // On the thread of the application object the event loop keeps running
    // while the card is waited for, as in every other wait of a request.
    QCoreApplication* App = QCoreApplication::instance();
    const bool OnEventThread = App && QThread::currentThread() == App->thread();
    const QDeadlineTimer Deadline(qMax(0, TimeoutMs));
    for (;;) {
        ReadPlainSocket();
        if (WaitEnded())
            return true;
        const qint64 Left = Deadline.remainingTime();
        if (Left <= 0)
            return false;
        if (OnEventThread)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // Without a wake-up descriptor a cancel is seen at the next slice.
        const qint64 Slice = OnEventThread ? 5 : FWakeDescriptor < 0 ? 50 : Left;
        if (FPlain.WaitReadable(int(qMin(Left, Slice)), FWakeDescriptor) && FWakeDescriptor >= 0) {
            // A cancel's wake-up is used up here; the event it set says the rest.
            quint64 Count = 0;
            [[maybe_unused]] const ssize_t Read = ::read(FWakeDescriptor, &Count, sizeof Count);
        }
    }
}

void UdpProcessor::ReadPlainSocket()
{
    qsizetype Size = 0;
    TIpv4Endpoint Sender;
    // Whatever comes after the datagram that ended the wait stays queued
    // until the next request opens the socket, which drops it.
    while (!WaitEnded() && FPlain.Read(FReadBuffer, Size, Sender))
        DatagramReceived(QByteArrayView(FReadBuffer.constData(), Size), Sender, FCard, false);
}

void UdpProcessor::DatagramReceived(QByteArrayView Data, const TIpv4Endpoint& Sender, const TIpv4Endpoint& Card,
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
