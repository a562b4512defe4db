// The network link: frames go by UDP to the card's address and port, or, when
// the address is 255.255.255.255, to every card on the local network (the
// first card that answers is taken). The socket lives on a thread of its own
// and is bound to a port the system chooses; a reply counts only when it
// comes from the address and port the request went to.
#pragma once

#include "card/protocol/linkthread.h"
#include "card/protocol/processorbase.h"

#include <QHostAddress>

class QUdpSocket;

class UdpProcessor : public ProcessorBase
{
public:
    static constexpr char BroadcastAddress[] = "255.255.255.255";

    UdpProcessor() = default;
    ~UdpProcessor() override;

    // Parameter must be a TNetWorkParameterInfo. Raises EProtocolError
    // ("Create UdpSocket fail") for another kind or an address that is no
    // IPv4 address.
    void Create(const ProtocolParameterInfo& Parameter, int TimeoutMs) override;
    // Binds the socket and starts its thread; false when that fails.
    bool Open() override;
    // Stops the thread and drops the socket.
    void Close() override;

    bool IsBroadcast() const { return FBroadcast; }
    // The local address datagrams leave from (null: the system's choice).
    const QHostAddress& LocalAddress() const { return FLocalAddress; }

protected:
    // Whether the parameter's Gateway field names the local address that
    // every datagram leaves from (in broadcast mode it always does).
    virtual bool ChoosesOutgoingAddress() const { return false; }
    void WriteBytes(const QByteArray& Frame) override;

private:
    void ReadPendingDatagrams(QUdpSocket* Socket);

    QHostAddress FHost;
    quint16 FPort = 0;
    bool FBroadcast = false;
    QHostAddress FLocalAddress;
    int FInterfaceIndex = 0;
    LinkThread FLink;
    QUdpSocket* FSocket = nullptr; // lives on FLink's thread
};
