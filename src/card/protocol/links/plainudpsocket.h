// A UDP socket of the system's own for a unicast link: bound to every IPv4
// address of this computer at a port the system picks (so no proxy is ever
// asked), written with blocking sends and read without blocking. It needs no
// event loop, so the thread that sends a request waits for the reply and
// reads it itself, instead of a link thread reading it and waking it.
// Usable from any thread, one at a time.
#pragma once

#include "card/protocol/links/ipv4endpoint.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

class TPlainUdpSocket
{
public:
    TPlainUdpSocket() = default;
    // Closes the socket.
    ~TPlainUdpSocket();
    TPlainUdpSocket(const TPlainUdpSocket&) = delete;
    TPlainUdpSocket& operator=(const TPlainUdpSocket&) = delete;
    TPlainUdpSocket(TPlainUdpSocket&& Other) noexcept;
    TPlainUdpSocket& operator=(TPlainUdpSocket&& Other) noexcept;

    // Opens and binds the socket; false when the system refuses
    // (ErrorString says why).
    bool Bind();
    // The bound port; 0 when not open.
    quint16 LocalPort() const { return FLocalPort; }
    // Sends Data to Target as one datagram; whether the system took it all.
    bool Write(QByteArrayView Data, const TIpv4Endpoint& Target);
    // Takes the next waiting datagram into Buffer (cut to Buffer's size),
    // its length into Size and who sent it into Sender; false when none waits.
    bool Read(QByteArray& Buffer, qsizetype& Size, TIpv4Endpoint& Sender);
    // Drops every datagram that waits.
    void DiscardPending();
    // Waits up to TimeoutMs for a datagram, or for WakeDescriptor (when not
    // negative) to become readable; whether either did. Reading them is left
    // to the caller.
    bool WaitReadable(int TimeoutMs, int WakeDescriptor) const;
    // The system's reason for the last failure.
    QString ErrorString() const { return FError; }

private:
    void Release();

    int FDescriptor = -1;
    quint16 FLocalPort = 0;
    QString FError;
};
