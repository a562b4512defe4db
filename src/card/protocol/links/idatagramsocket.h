// A UDP socket made by the link module. It belongs to the thread it was made
// on (a link's thread): every call, the receiver and its deletion happen
// there. Deleting it closes it.
#pragma once

#include "card/protocol/links/ipv4endpoint.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <functional>

class IDatagramSocket
{
public:
    // One datagram (at most the receiver's size limit) and who sent it.
    using TReceiver = std::function<void(const QByteArray& Data, const TIpv4Endpoint& Sender)>;

    virtual ~IDatagramSocket() = default;

    // Binds to every IPv4 address of this computer at a port the system
    // picks, reaching peers directly (no proxy); false when the system
    // refuses (ErrorString says why).
    virtual bool Bind() = 0;
    // The bound port; 0 before Bind.
    virtual quint16 LocalPort() const = 0;
    // Sends Data to Target. A non-null Source is the local address it leaves
    // from, through the interface with InterfaceIndex. Whether the system
    // took every byte (ErrorString says why not).
    virtual bool Write(const QByteArray& Data, const TIpv4Endpoint& Target, const TIpv4Endpoint& Source,
                       int InterfaceIndex) = 0;
    virtual QString ErrorString() const = 0;
    // Receiver is handed every IPv4 datagram as it arrives, cut to MaxSize
    // bytes; an empty Receiver stops listening.
    virtual void SetReceiver(TReceiver Receiver, qint64 MaxSize) = 0;
};
