// Reading values out of built card files in tests.
#pragma once

#include <QByteArray>
#include <QtGlobal>

inline int ByteAt(const QByteArray& ABytes, int AOffset)
{
    return quint8(ABytes.at(AOffset));
}

inline int Int16At(const QByteArray& ABytes, int AOffset)
{
    // The byte at AOffset is the low one, so bytes 0x34 0x12 read as 0x1234.
    return ByteAt(ABytes, AOffset) | (ByteAt(ABytes, AOffset + 1) << 8);
}

inline qint32 Int32At(const QByteArray& ABytes, int AOffset)
{
    // The value is built unsigned and then cast, so bytes FF FF FF FF give -1.
    return qint32(quint32(Int16At(ABytes, AOffset)) | (quint32(Int16At(ABytes, AOffset + 2)) << 16));
}
