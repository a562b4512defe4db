// The common part of every byte buffer: positions, size, mark, the range
// checks and the relative reads and writes, built on a few raw operations on
// absolute storage indexes that a concrete buffer supplies.
#pragma once

#include "common/buffers/ibuffer.h"

#include <mutex>

class AbstractBuffer : public IBuffer
{
public:
    QString ToString() const override;

    IBuffer& SetCapacity(int N) override;
    IBuffer& SetSize(int N) override;
    IBuffer& SetPosition(int N) override;
    IBuffer& SetKeep(bool Value) override;
    int Remaining() const override { return FSize - FPosition; }
    IBuffer& Clear() override;
    QString Dump() const override;
    IBuffer& Flip() override;
    int IndexOf(const QByteArray& Pattern) const override;
    IBuffer& Mark() override;
    IBuffer& Reset() override;
    IBuffer& Rewind() override;
    void Release() override;
    IBuffer& Skip(int N) override;

    quint8 GetByte() override;
    QByteArray GetBytes() override;
    QByteArray GetBytes(int Count) override;
    quint8 GetByteAt(int Pos) const override;
    quint16 GetInt16() override;
    qint32 GetInt32() override;
    QString GetString() override;
    QString GetString(int Count) override;

    IBuffer& Put(IBuffer& Source) override;
    IBuffer& Put(IBuffer& Source, int Count) override;
    IBuffer& PutByte(quint8 Value) override;
    IBuffer& PutChar(char C) override;
    IBuffer& PutBytes(const QByteArray& Bytes, int SrcOffset, int Count, bool WithLength) override;
    IBuffer& PutInt16(int Value) override;
    IBuffer& PutInt32(qint32 Value) override;
    IBuffer& PutString(const QString& Text, bool WithLength) override;

    // The mark's window position, -1 when there is none.
    int MarkPosition() const { return FMarkPosition; }

protected:
    // Big-endian, no mark, Position and Size 0, flags clear.
    AbstractBuffer(int AOffset, int ACapacity);

    // Raw access to the storage at absolute indexes. They check nothing: the
    // callers pass indexes from ReadIndex or WriteIndex.
    virtual void RawPutByte(int Index, quint8 Value) = 0;
    virtual void RawPutBytes(int Index, const QByteArray& Bytes, int SrcOffset, int Count) = 0;
    virtual void RawPutInt16(int Index, int Value) = 0;
    virtual void RawPutInt32(int Index, qint32 Value) = 0;
    virtual quint8 RawGetByte(int Index) const = 0;
    virtual QByteArray RawGetBytes(int Index, int Count) const = 0;
    virtual quint16 RawGetInt16(int Index) const = 0;
    virtual qint32 RawGetInt32(int Index) const = 0;
    // Drops this buffer's reference to the storage.
    virtual void FreeStorage() = 0;
    // The number of bytes in the storage (0 once it is dropped); no window may
    // reach past it.
    virtual qsizetype StorageLength() const = 0;

    void CheckReleased() const;
    void CheckReadOnly() const;
    // Absolute index of window position Pos for reading Len bytes: the range
    // must lie below Size and inside the window; otherwise the range message.
    int ReadIndex(qint64 Pos, qint64 Len) const;
    // Absolute index of window position Pos for writing Len bytes: the range
    // must lie inside the window; otherwise the range message.
    int WriteIndex(qint64 Pos, qint64 Len) const;
    // ReadIndex at Position, then Position += Len.
    int NextReadIndex(int Len);
    // WriteIndex at Position, then Size += Len and Position += Len.
    int NextWriteIndex(int Len);
    // "IndexOutofRange" unless AOffset, ACount >= 0 and AOffset + ACount <= ALength.
    static void CheckRange(qint64 AOffset, qint64 ACount, qint64 ALength);
    // Pos < 0 clears the mark, Pos > Position leaves it, otherwise it becomes the mark.
    void SetMarkAt(int Pos);

private:
    // Shortens Size to N, Position with it, and drops a mark beyond N.
    void ShortenSize(int N);

    std::mutex FLock;
    int FMarkPosition = -1;
};
