// What the link module (a shared library loaded on first use, see LinkModule)
// offers the program: the sockets and serial ports the links talk through,
// and what the computer has of them. The program itself then loads no
// network or serial-port library at start.
#pragma once

#include "card/protocol/links/ipv4endpoint.h"

#include <QList>
#include <QStringList>

class IDatagramSocket;
class ISerialLine;
class QObject;

// One network adapter of this computer.
struct TNetworkAdapter
{
    int Index = 0; // the system's interface index
    bool Up = false;
    bool Loopback = false;
    QList<TIpv4Endpoint> Addresses; // its IPv4 addresses, in the system's order
};

class ILinkModule
{
public:
    // A new socket or port, made on the calling thread and owned by Parent
    // (which lives there); the caller may delete it earlier, on that thread.
    virtual IDatagramSocket* NewDatagramSocket(QObject* Parent) const = 0;
    virtual ISerialLine* NewSerialLine(QObject* Parent) const = 0;
    // The serial ports of this computer, by device name.
    virtual QStringList SerialPortNames() const = 0;
    // Every network adapter of this computer, in the system's order.
    virtual QList<TNetworkAdapter> NetworkAdapters() const = 0;

protected:
    // The module's one instance lives as long as the program.
    ~ILinkModule() = default;
};

// The module's one entry point: its instance.
using TLinkModuleEntry = const ILinkModule* (*)();
inline constexpr const char* LinkModuleSymbol = "LedSignLinkModule";
