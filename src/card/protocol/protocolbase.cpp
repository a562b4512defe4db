/*
 * Builds a request frame in one pass. PrepareBody runs first so a subclass can set BodyLength,
 * both four-digit fields are checked, and then header, body and trailer are appended in that
 * order.
 */
#include "card/protocol/protocolbase.h"

#include "card/protocol/protocolhelper.h"

QByteArray ProtocolBase::Build()
{
    PrepareBody();
    if (Code > ProtocolHelper::MaxCode)
        throw EProtocolError(QStringLiteral("Message code %1 does not fit the frame").arg(Code));
    if (BodyLength < 0 || BodyLength > ProtocolHelper::MaxBodyLength)
        throw EProtocolError(QStringLiteral("A body of %1 bytes does not fit the frame").arg(BodyLength));
    QByteArray Frame;
    Frame.reserve(BodyLength + ProtocolHelper::FrameOverhead);
    WriteHeader(Frame);
    WriteBody(Frame);
    // The header is 19 bytes: the 3-byte marker and four 4-byte words. A 10-byte body must leave
    // 29 bytes here; the trailer then adds 5, for 34.
    if (Frame.size() != ProtocolHelper::HeaderLength + BodyLength)
        throw EProtocolError(QStringLiteral("The body does not match its stated length"));
    WriteTrailer(Frame);
    return Frame;
}

void ProtocolBase::WriteHeader(QByteArray& Frame) const
{
    Frame.append(ProtocolHelper::StartMarker);
    Frame.append(DirectionFlag ? "00000001" : "00010000");
    Frame.append(ProtocolHelper::FourDigits(Code));
    Frame.append(ProtocolHelper::FourDigits(BodyLength));
}

void ProtocolBase::WriteTrailer(QByteArray& Frame)
{
    Frame.append(ProtocolHelper::EndMarker);
    // The checksum covers every byte from the start marker through the end marker.
    Frame.append(ProtocolHelper::ChecksumText(Frame));
}
