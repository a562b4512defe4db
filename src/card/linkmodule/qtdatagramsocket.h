// The link module's UDP socket (see IDatagramSocket), over QUdpSocket.
#pragma once

#include "card/protocol/links/idatagramsocket.h"

#include <QUdpSocket>

// Received datagrams reach FReceiver through ReadPendingDatagrams, which is connected to the
// socket only while a receiver is set.
class TQtDatagramSocket : public QObject, public IDatagramSocket
{
public:
    explicit TQtDatagramSocket(QObject* Parent);

    // Port 0 lets the system choose the local port; LocalPort tells which one it chose.
    bool Bind() override;
    quint16 LocalPort() const override { return FSocket.localPort(); }
    // True only when the whole payload was written in one datagram.
    bool Write(const QByteArray& Data, const TIpv4Endpoint& Target, const TIpv4Endpoint& Source,
               int InterfaceIndex) override;
    QString ErrorString() const override { return FSocket.errorString(); }
    // Replaces any earlier receiver; an empty one stops delivery.
    void SetReceiver(TReceiver Receiver, qint64 MaxSize) override;

private:
    void ReadPendingDatagrams();

    QUdpSocket FSocket;
    TReceiver FReceiver;
    qint64 FMaxSize = 0;
};
