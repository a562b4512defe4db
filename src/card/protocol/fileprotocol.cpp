/*
 * Builds and parses one file packet. The constructor encodes the name, pads it to the fixed name
 * field and sets the body length to the data plus the packet header. WriteBody emits name,
 * little-endian offset and data in that order, and ReadBody splits a received body at the same
 * places.
 */
#include "card/protocol/fileprotocol.h"

#include "card/protocol/protocolhelper.h"

#include <QtEndian>

FileProtocol::FileProtocol(quint16 Code, quint32 Offset, const QByteArray& Data, const QString& FileName)
    : BinaryProtocol(Code, Data), FileName(ProtocolHelper::EncodeText(FileName)), Offset(Offset)
{
    // The limit applies to the encoded bytes, since those are what fill the fixed name field.
    if (this->FileName.size() > ProtocolHelper::FileNameLength)
        throw EProtocolError(QStringLiteral("The file name %1 is longer than %2 bytes")
                                 .arg(FileName)
                                 .arg(ProtocolHelper::FileNameLength));
    // Padding the field to its full size puts the offset at the same place in every body.
    this->FileName.append(QByteArray(ProtocolHelper::FileNameLength - this->FileName.size(), '\0'));
    DirectionFlag = false;
    BodyLength = int(Data.size()) + ProtocolHelper::PacketHeaderLength;
}

void FileProtocol::ReadBody(const QByteArray& Body)
{
    if (Body.size() < ProtocolHelper::PacketHeaderLength)
        throw EProtocolError(QStringLiteral("A file packet of %1 bytes is shorter than its header").arg(Body.size()));
    FileName = Body.left(ProtocolHelper::FileNameLength);
    // Read little-endian, matching WriteBody.
    Offset = qFromLittleEndian<quint32>(Body.constData() + ProtocolHelper::FileNameLength);
    Data = Body.mid(ProtocolHelper::PacketHeaderLength);
}

void FileProtocol::PrepareBody()
{
    // Recomputed here so that Data changed after construction is still counted.
    BodyLength = int(Data.size()) + ProtocolHelper::PacketHeaderLength;
}

void FileProtocol::WriteBody(QByteArray& Frame) const
{
    Frame.append(FileName);
    char OffsetBytes[4];
    qToLittleEndian<quint32>(Offset, OffsetBytes);
    Frame.append(OffsetBytes, 4);
    Frame.append(Data);
}
