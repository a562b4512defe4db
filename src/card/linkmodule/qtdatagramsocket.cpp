#include "card/linkmodule/qtdatagramsocket.h"

#include <QNetworkDatagram>
#include <QNetworkProxy>

TQtDatagramSocket::TQtDatagramSocket(QObject* Parent) : QObject(Parent), FSocket(this)
{
    // Cards are reached directly, never through a proxy (asking the system
    // for one at every bind also costs more than the card takes to answer).
    FSocket.setProxy(QNetworkProxy::NoProxy);
}

bool TQtDatagramSocket::Bind()
{
    return FSocket.bind(QHostAddress::AnyIPv4, 0);
}

bool TQtDatagramSocket::Write(const QByteArray& Data, const TIpv4Endpoint& Target, const TIpv4Endpoint& Source,
                              int InterfaceIndex)
{
    QNetworkDatagram Datagram(Data, QHostAddress(Target.Address()), Target.Port());
    if (!Source.IsNull()) {
        Datagram.setSender(QHostAddress(Source.Address()));
        Datagram.setInterfaceIndex(uint(InterfaceIndex));
    }
    return FSocket.writeDatagram(Datagram) == Data.size();
}

void TQtDatagramSocket::SetReceiver(TReceiver Receiver, qint64 MaxSize)
{
    QObject::disconnect(&FSocket, &QUdpSocket::readyRead, this, nullptr);
    FReceiver = std::move(Receiver);
    FMaxSize = MaxSize;
    if (FReceiver)
        QObject::connect(&FSocket, &QUdpSocket::readyRead, this, [this] { ReadPendingDatagrams(); });
}

void TQtDatagramSocket::ReadPendingDatagrams()
{
    while (FSocket.hasPendingDatagrams()) {
        const QNetworkDatagram Datagram = FSocket.receiveDatagram(FMaxSize);
        if (!Datagram.isValid())
            continue;
        // Replies on a dual-stack socket come as IPv4-mapped IPv6 addresses.
        bool IsV4 = false;
        const quint32 Sender = Datagram.senderAddress().toIPv4Address(&IsV4);
        if (!IsV4)
            continue;
        // The receiver may stop listening meanwhile.
        if (!FReceiver)
            return;
        FReceiver(Datagram.data(), TIpv4Endpoint(Sender, quint16(Datagram.senderPort())));
    }
}
