/*
 * Carries raw bytes as a message body.
 */
#include "card/protocol/binaryprotocol.h"

BinaryProtocol::BinaryProtocol(quint16 Code, const QByteArray& Data)
    : ProtocolBase(Code), Data(Data)
{
    DirectionFlag = true;
    BodyLength = int(Data.size());
}

void BinaryProtocol::ReadBody(const QByteArray& Body)
{
    Data = Body;
}

void BinaryProtocol::PrepareBody()
{
    // Data is public and can change after construction, so the length is taken again here.
    BodyLength = int(Data.size());
}

void BinaryProtocol::WriteBody(QByteArray& Frame) const
{
    Frame.append(Data);
}
