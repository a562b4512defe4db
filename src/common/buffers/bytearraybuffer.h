// A byte buffer whose storage is a byte array shared by the buffer and its
// views (Duplicate, Slice): the array lives as long as any of them refers to it.
#pragma once

#include "common/buffers/abstractbuffer.h"

// The storage of a buffer and its views; null once the buffer released it.
using TBufferStorage = std::shared_ptr<QByteArray>;

class ByteArrayBuffer : public AbstractBuffer
{
    friend class DelegateReleaseBuffer;

public:
    // A new zero-filled storage of ACapacity bytes, seen whole. A negative
    // ACapacity raises the capacity message.
    explicit ByteArrayBuffer(int ACapacity);
    // The window [AOffset, AOffset + ACapacity) of AData, shared. A window
    // outside the storage raises the range message.
    ByteArrayBuffer(TBufferStorage AData, int AOffset, int ACapacity);

    QString ClassName() const override { return QStringLiteral("ByteArrayBuffer"); }

    QByteArray GetArray() const override;
    IBuffer& Compact() override;
    std::unique_ptr<IBuffer> Duplicate() const override;
    std::unique_ptr<IBuffer> Slice() const override;
    std::unique_ptr<IBuffer> ReadBuffer(int Count) override;

protected:
    void RawPutByte(int Index, quint8 Value) override;
    void RawPutBytes(int Index, const QByteArray& Bytes, int SrcOffset, int Count) override;
    void RawPutInt16(int Index, int Value) override;
    void RawPutInt32(int Index, qint32 Value) override;
    quint8 RawGetByte(int Index) const override;
    QByteArray RawGetBytes(int Index, int Count) const override;
    quint16 RawGetInt16(int Index) const override;
    qint32 RawGetInt32(int Index) const override;
    void FreeStorage() override;
    qsizetype StorageLength() const override;

private:
    TBufferStorage FData;
};
