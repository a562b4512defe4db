// A message whose body is a byte array as it stands.
#pragma once

#include "card/protocol/protocolbase.h"

class BinaryProtocol : public ProtocolBase
{
public:
    // DirectionFlag true; BodyLength the length of Data.
    BinaryProtocol(quint16 Code, const QByteArray& Data);

    QByteArray Data;

    void ReadBody(const QByteArray& Body) override;

protected:
    void PrepareBody() override;
    void WriteBody(QByteArray& Frame) const override;
};
