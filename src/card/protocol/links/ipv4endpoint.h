// An IPv4 address with a port, as the network links pass them around: a
// card's address, the local address a datagram leaves from, the card that
// answered a broadcast. Null until it is given an address.
#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>

class TIpv4Endpoint
{
public:
    TIpv4Endpoint() = default;
    // Address in host byte order (0x7F000001 is 127.0.0.1).
    explicit TIpv4Endpoint(quint32 Address, quint16 Port = 0) : FAddress(Address), FPort(Port), FNull(false) {}

    // An IPv4 address as the system reads one ("a.b.c.d", or the short
    // forms "a.b.c", "a.b", "a"; parts may be octal "010" or hexadecimal
    // "0x1f"), blanks around it allowed. Null for any other text (a name, an
    // IPv6 address, a part out of range).
    static TIpv4Endpoint Parse(QStringView Text, quint16 Port = 0);

    bool IsNull() const { return FNull; }
    quint32 Address() const { return FAddress; }
    quint16 Port() const { return FPort; }
    // In 127.0.0.0/8.
    bool IsLoopback() const { return !FNull && (FAddress >> 24) == 127; }
    // "a.b.c.d"; empty when null.
    QString AddressText() const;

    friend bool operator==(const TIpv4Endpoint&, const TIpv4Endpoint&) = default;

private:
    quint32 FAddress = 0;
    quint16 FPort = 0;
    bool FNull = true;
};
