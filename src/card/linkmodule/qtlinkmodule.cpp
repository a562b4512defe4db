/*
 * Implements the link module over Qt: it creates the datagram sockets and serial lines, each owned
 * by the given Qt parent, and lists the serial ports and network adapters the system has. One
 * static instance is exported through an unmangled C entry point, so a loader can find it by name.
 */
#include "card/linkmodule/qtlinkmodule.h"

#include "card/linkmodule/qtdatagramsocket.h"
#include "card/linkmodule/qtserialline.h"

#include <QNetworkInterface>
#include <QSerialPortInfo>

IDatagramSocket* TQtLinkModule::NewDatagramSocket(QObject* Parent) const
{
    return new TQtDatagramSocket(Parent);
}

ISerialLine* TQtLinkModule::NewSerialLine(QObject* Parent) const
{
    return new TQtSerialLine(Parent);
}

QStringList TQtLinkModule::SerialPortNames() const
{
    QStringList Names;
    const QList<QSerialPortInfo> Ports = QSerialPortInfo::availablePorts();
    // Ports are listed by their system location rather than their short port name.
    for (const QSerialPortInfo& Port : Ports)
        Names.append(Port.systemLocation());
    return Names;
}

QList<TNetworkAdapter> TQtLinkModule::NetworkAdapters() const
{
    QList<TNetworkAdapter> Adapters;
    const QList<QNetworkInterface> Interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& Interface : Interfaces) {
        TNetworkAdapter Adapter;
        Adapter.Index = Interface.index();
        Adapter.Up = Interface.flags().testFlag(QNetworkInterface::IsUp);
        Adapter.Loopback = Interface.flags().testFlag(QNetworkInterface::IsLoopBack);
        // Only IPv4 entries are kept; an adapter without any is still listed, with empty
        // Addresses.
        for (const QNetworkAddressEntry& Entry : Interface.addressEntries())
            if (Entry.ip().protocol() == QAbstractSocket::IPv4Protocol)
                Adapter.Addresses.append(TIpv4Endpoint(Entry.ip().toIPv4Address()));
        Adapters.append(Adapter);
    }
    return Adapters;
}

// C linkage and default visibility export the symbol under its plain name. The function-local
// static is built on the first call and lives until the program ends, so every caller gets the
// same instance.
extern "C" __attribute__((visibility("default"))) const ILinkModule* LedSignLinkModule()
{
    static const TQtLinkModule Module;
    return &Module;
}
