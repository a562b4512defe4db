// One packet of a file: its name on the card (16 bytes, NUL padded), the
// offset of its data within the file (little-endian 32-bit) and the data.
#pragma once

#include "card/protocol/binaryprotocol.h"

#include <QString>

class FileProtocol : public BinaryProtocol
{
public:
    // DirectionFlag false. Raises EProtocolError when FileName takes more
    // than 16 bytes in the body code page.
    FileProtocol(quint16 Code, quint32 Offset, const QByteArray& Data, const QString& FileName);

    // The 16 name bytes as they go into the body.
    QByteArray FileName;
    quint32 Offset;

    void ReadBody(const QByteArray& Body) override;

protected:
    void PrepareBody() override;
    void WriteBody(QByteArray& Frame) const override;
};
