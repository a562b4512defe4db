#include "card/protocol/links/directudpprocessor.h"

#include <QNetworkInterface>

QStringList DirectUdpProcessor::LocalAdapterAddresses()
{
    QStringList Addresses;
    const QList<QNetworkInterface> Interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& Interface : Interfaces) {
        const auto Flags = Interface.flags();
        if (!Flags.testFlag(QNetworkInterface::IsUp) || Flags.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry& Entry : Interface.addressEntries())
            if (Entry.ip().protocol() == QAbstractSocket::IPv4Protocol && !Entry.ip().isLoopback())
                Addresses.append(Entry.ip().toString());
    }
    return Addresses;
}
