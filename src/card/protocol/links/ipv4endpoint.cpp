#include "card/protocol/links/ipv4endpoint.h"

#include <arpa/inet.h>
#include <cctype>

TIpv4Endpoint TIpv4Endpoint::Parse(QStringView Text, quint16 Port)
{
    // Read the way the system reads an address (inet_aton), as the address
    // boxes check it (IsValidIpAddress) and as links always took it: short
    // forms ("10.1" is 10.0.0.1) and octal or hexadecimal parts count. Only
    // digits, hexadecimal letters, "x" and dots may appear: inet_aton itself
    // would stop at a blank and take "1.2 junk" for 1.0.0.2.
    const QByteArray Bytes = Text.trimmed().toLatin1();
    if (Bytes.isEmpty())
        return {};
    for (const char C : Bytes)
        if (!std::isxdigit(static_cast<unsigned char>(C)) && C != '.' && C != 'x' && C != 'X')
            return {};
    in_addr Parsed{};
    if (inet_aton(Bytes.constData(), &Parsed) == 0)
        return {};
    return TIpv4Endpoint(ntohl(Parsed.s_addr), Port);
}

QString TIpv4Endpoint::AddressText() const
{
    if (FNull)
        return QString();
    return QStringLiteral("%1.%2.%3.%4")
        .arg(FAddress >> 24)
        .arg((FAddress >> 16) & 0xFF)
        .arg((FAddress >> 8) & 0xFF)
        .arg(FAddress & 0xFF);
}
