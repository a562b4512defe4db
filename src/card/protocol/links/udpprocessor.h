// The network link: frames go by UDP to the card's address and port, or, when
// the address is 255.255.255.255, to every card on the local network. Sockets
// use no proxy and are bound to a port the system chooses; a reply counts
// only when it comes from the address and port the request went to and
// carries the request's message code.
//
// A plain unicast request (no broadcast, no chosen source address) goes out
// from a socket of the system's own, and the requesting thread waits for its
// reply and reads it itself: a link thread in between would cost two thread
// wake-ups per packet. Broadcasts and datagrams that leave from a chosen
// address go through the link module's socket, which lives on a thread of
// its own (kept for the processor's life).
//
// One socket carries request after request (a whole transfer) as long as
// every request went out once and its reply was taken: then no other reply
// to it can still come, and whatever the card sends after that reply is
// dropped before the next request. After a request that was resent,
// cancelled or left unanswered, a late reply to it may still be on its way,
// and a reply to a file packet does not say which packet it answers; the
// next request then goes out from a new socket (a new port), where that late
// reply cannot arrive. In broadcast mode the first card that answers becomes
// the peer: from then on only its replies count, until the link's settings
// change, so that another card cannot confirm a packet that the peer missed.
#pragma once

#include "card/protocol/links/ipv4endpoint.h"
#include "card/protocol/links/linkthread.h"
#include "card/protocol/links/plainudpsocket.h"
#include "card/protocol/links/processorbase.h"

#include <QMutex>

class IDatagramSocket;
class ILinkModule;

class UdpProcessor : public ProcessorBase
{
public:
    static constexpr char BroadcastAddress[] = "255.255.255.255";

    UdpProcessor();
    ~UdpProcessor() override;

    // Parameter must be a TNetWorkParameterInfo. Raises EProtocolError
    // ("Create UdpSocket fail") for another kind or an address that is no
    // IPv4 address, and when the link module cannot be loaded. May be called
    // again between requests with new settings.
    void Create(const ProtocolParameterInfo& Parameter, int TimeoutMs) override;
    // Starts the thread when needed and binds a socket unless the last one is
    // kept for these settings; false when that fails.
    bool Open() override;
    // Keeps the socket for the next request when the last request went out
    // once and its reply was taken, and drops it otherwise; the thread stays.
    void Close() override;
    // Ends the current wait at once, on the requesting thread's own socket too.
    void Cancel() override;
    // The local port of the socket kept for the next request (0: none).
    quint16 KeptPort() const { return FKept ? FKeptTarget.LocalPort : 0; }

    bool IsBroadcast() const { return FBroadcast; }
    // The card that answered first in broadcast mode (null before), with the
    // port it answered from.
    TIpv4Endpoint Peer() const;
    // Makes APeer the peer while there is none (a job that found its card
    // with an earlier link); replies of other cards then never count.
    void KeepPeer(const TIpv4Endpoint& APeer);

    // Where broadcast frames go: 255.255.255.255 unless set (tests put a
    // loopback address of their own in its place). A null address restores
    // it; a port given with the address is not used.
    static void SetBroadcastRoute(const TIpv4Endpoint& Address);
    static TIpv4Endpoint BroadcastRoute();
    // The local address datagrams leave from (null: the system's choice).
    const TIpv4Endpoint& LocalAddress() const { return FLocalAddress; }

protected:
    // Whether the parameter's Gateway field names the local address that
    // every datagram leaves from (in broadcast mode it always does).
    virtual bool ChoosesOutgoingAddress() const { return false; }
    void WriteBytes(const QByteArray& Frame) override;
    // On the plain socket: waits for datagrams and reads them on this thread.
    bool WaitForReply(int TimeoutMs) override;

private:
    // Whether requests of the current settings go by the plain socket.
    bool UsesPlainSocket() const { return !FBroadcast && FLocalAddress.IsNull(); }
    // Logs that a datagram to Target could not go out and ends the request.
    void SendFailed(const TIpv4Endpoint& Target, const QString& Error);
    // Hands the datagrams waiting on the plain socket to the parser until
    // one ends the wait.
    void ReadPlainSocket();
    // Hands a datagram from the card (in broadcast mode the peer, or any
    // card before there is one) to the parser; on the link thread, or on the
    // requesting thread for the plain socket.
    void DatagramReceived(QByteArrayView Data, const TIpv4Endpoint& Sender, const TIpv4Endpoint& Card,
                          bool Broadcast);
    // Whether a broadcast reply from Sender may count; the first accepted one
    // makes it the peer (see TakePeer).
    bool FromPeer(const TIpv4Endpoint& Sender) const;
    void TakePeer(const TIpv4Endpoint& Sender);

    // Whom a socket's reader listens to, and the port it is bound to.
    struct TSocketTarget
    {
        TIpv4Endpoint Card;
        bool Broadcast = false;
        quint16 LocalPort = 0;
        bool Plain = false;
        bool Serves(const TSocketTarget& Other) const
        {
            return Card == Other.Card && Broadcast == Other.Broadcast && Plain == Other.Plain;
        }
    };

    // Bind a new socket for Target and set its port; false when that fails.
    bool OpenPlain(TSocketTarget& Target);
    bool OpenOnLinkThread(TSocketTarget& Target);
    // Stops the link thread's socket from hearing; it stays bound until the
    // next one is.
    void RetireLinkSocket();

    const ILinkModule* FModule = nullptr;
    TIpv4Endpoint FCard; // the card's address and port
    bool FBroadcast = false;
    TIpv4Endpoint FLocalAddress;
    int FInterfaceIndex = 0;
    // The last gateway text looked up among the adapters, and its interface.
    QString FGateway;
    int FGatewayIndex = 0;
    bool FGatewayLooked = false;
    mutable QMutex FPeerLock; // guards the peer against the link thread
    TIpv4Endpoint FPeer;
    LinkThread FLink;
    IDatagramSocket* FSocket = nullptr; // lives on FLink's thread
    IDatagramSocket* FRetired = nullptr; // the last dropped socket, deaf; on FLink's thread
    // The unicast socket, used by the requesting thread. Once dropped it
    // stays open (and deaf) until the next one is bound, so the two differ.
    TPlainUdpSocket FPlain;
    QByteArray FReadBuffer;
    // Set by Cancel to end a wait on the plain socket (an eventfd).
    int FWakeDescriptor = -1;
    // Whether FSocket is bound and serves the next request of FKeptTarget
    // (read and written by the requesting thread only).
    bool FKept = false;
    TSocketTarget FKeptTarget;
};
