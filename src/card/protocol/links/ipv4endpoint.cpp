#include "card/protocol/links/ipv4endpoint.h"

TIpv4Endpoint TIpv4Endpoint::Parse(QStringView Text, quint16 Port)
{
    const QStringView Address = Text.trimmed();
    quint32 Value = 0;
    int Parts = 0;
    qsizetype Index = 0;
    while (Parts < 4) {
        int Part = 0;
        int Digits = 0;
        for (; Index < Address.size() && Address[Index] >= u'0' && Address[Index] <= u'9'; ++Index) {
            Part = Part * 10 + (Address[Index].unicode() - u'0');
            if (++Digits > 3 || Part > 255)
                return {};
        }
        if (Digits == 0)
            return {};
        Value = (Value << 8) | quint32(Part);
        ++Parts;
        if (Parts < 4) {
            if (Index >= Address.size() || Address[Index] != u'.')
                return {};
            ++Index;
        }
    }
    if (Index != Address.size())
        return {};
    return TIpv4Endpoint(Value, Port);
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
