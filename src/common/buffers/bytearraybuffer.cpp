/*
 * Implements the byte-array buffer, whose storage is shared with every view made by Duplicate and
 * Slice, so a write through one is seen by the others. The Raw methods index that storage directly
 * and check nothing themselves. Compact, Slice and ReadBuffer use ReadIndex to turn the window
 * Position into a storage index.
 */
#include "common/buffers/bytearraybuffer.h"

#include "common/buffers/bufferexceptions.h"
#include "common/buffers/bufferfactory.h"
#include "common/buffers/delegatereleasebuffer.h"

#include <cstring>

namespace {

TBufferStorage NewStorage(int Capacity)
{
    // A negative capacity raises the capacity message; zero gives an empty storage.
    if (Capacity < 0)
        throw ELedException(BufferMessages::Capacity());
    return std::make_shared<QByteArray>(Capacity, '\0');
}

} // namespace

ByteArrayBuffer::ByteArrayBuffer(int ACapacity)
    : AbstractBuffer(0, ACapacity), FData(NewStorage(ACapacity))
{
}

ByteArrayBuffer::ByteArrayBuffer(TBufferStorage AData, int AOffset, int ACapacity)
    : AbstractBuffer(AOffset, ACapacity), FData(std::move(AData))
{
    // The sum is taken in 64 bits so that it cannot overflow int. Example: a 100-byte storage with
    // offset 90 and capacity 20 reaches 110, which raises the range message.
    if (!FData || AOffset < 0 || ACapacity < 0 || qint64(AOffset) + ACapacity > FData->size())
        throw ELedException(BufferMessages::Range());
}

QByteArray ByteArrayBuffer::GetArray() const
{
    // After Release the storage is null and an empty array comes back.
    return FData ? *FData : QByteArray();
}

IBuffer& ByteArrayBuffer::Compact()
{
    CheckReleased();
    CheckReadOnly();
    const int Count = Remaining();
    // Example: offset 10, position 4, size 9. The five unread bytes at storage 14..18 move to
    // 10..14, leaving Position 0 and Size 5.
    const int From = ReadIndex(FPosition, Count);
    if (Count > 0 && From != FOffset) {
        char* Bytes = FData->data();
        // memmove, not memcpy: source and destination overlap whenever fewer bytes were read than
        // remain unread.
        std::memmove(Bytes + FOffset, Bytes + From, size_t(Count));
    }
    FPosition = 0;
    FSize = Count;
    SetMarkAt(-1); // the mark pointed into bytes that have moved
    return *this;
}

std::unique_ptr<IBuffer> ByteArrayBuffer::Duplicate() const
{
    CheckReleased();
    // Size is set before Position because a position is checked against the size. The mark is set
    // last because setting either of them may drop it.
    auto Copy = std::make_unique<DelegateReleaseBuffer>(*this, FOffset, FCapacity);
    Copy->SetSize(FSize);
    Copy->SetPosition(FPosition);
    Copy->SetMarkAt(MarkPosition());
    Copy->SetReadOnly(FReadOnly);
    return Copy;
}

std::unique_ptr<IBuffer> ByteArrayBuffer::Slice() const
{
    const int Count = Remaining();
    // Start is an absolute storage index, so the view's window is exactly the unread bytes.
    const int Start = ReadIndex(FPosition, Count);
    auto View = std::make_unique<DelegateReleaseBuffer>(*this, Start, Count);
    // The view may not be a way around this buffer's write protection.
    View->SetReadOnly(FReadOnly);
    return View;
}

std::unique_ptr<IBuffer> ByteArrayBuffer::ReadBuffer(int Count)
{
    // Refuse up front what Compact would refuse afterwards, so that a failure
    // leaves this buffer untouched.
    CheckReleased();
    CheckReadOnly();
    ReadIndex(FPosition, Remaining());
    // Allocate raises for a Count of 0 or less. Put copies Count bytes and advances this Position,
    // so Compact then drops them. Example: size 10, position 0, Count 3 leaves 7 bytes at the
    // window start.
    std::unique_ptr<IBuffer> Result = BufferFactory::Allocate(Count);
    Result->Put(*this, Count);
    Compact();
    return Result;
}

// Raw access

void ByteArrayBuffer::RawPutByte(int Index, quint8 Value)
{
    // data() detaches from any array returned by GetArray, so that copy keeps the old bytes.
    FData->data()[Index] = char(Value);
}

void ByteArrayBuffer::RawPutBytes(int Index, const QByteArray& Bytes, int SrcOffset, int Count)
{
    // A Count of 0 or less writes nothing.
    if (Count > 0)
        std::memmove(FData->data() + Index, Bytes.constData() + SrcOffset, size_t(Count));
}

void ByteArrayBuffer::RawPutInt16(int Index, int Value)
{
    char* P = FData->data() + Index;
    // Only the low 16 bits are kept: 0x12345 is written as 23 45 big-endian, or 45 23
    // little-endian.
    const quint8 High = quint8(Value >> 8);
    const quint8 Low = quint8(Value);
    P[0] = char(FBigEndian ? High : Low);
    P[1] = char(FBigEndian ? Low : High);
}

void ByteArrayBuffer::RawPutInt32(int Index, qint32 Value)
{
    char* P = FData->data() + Index;
    const quint32 V = quint32(Value);
    for (int I = 0; I < 4; ++I) {
        // Big-endian uses shifts 24, 16, 8, 0 and little-endian 0, 8, 16, 24. For example,
        // 0x11223344 big-endian is written as 11 22 33 44.
        const int Shift = FBigEndian ? 24 - 8 * I : 8 * I;
        P[I] = char(quint8(V >> Shift));
    }
}

quint8 ByteArrayBuffer::RawGetByte(int Index) const
{
    return quint8(FData->constData()[Index]);
}

QByteArray ByteArrayBuffer::RawGetBytes(int Index, int Count) const
{
    return QByteArray(FData->constData() + Index, Count);
}

quint16 ByteArrayBuffer::RawGetInt16(int Index) const
{
    const char* P = FData->constData() + Index;
    // Each char is widened through quint8 so that a set high bit is not sign-extended.
    const quint16 First = quint8(P[0]);
    const quint16 Second = quint8(P[1]);
    return FBigEndian ? quint16(First << 8 | Second) : quint16(Second << 8 | First);
}

qint32 ByteArrayBuffer::RawGetInt32(int Index) const
{
    const char* P = FData->constData() + Index;
    quint32 V = 0;
    for (int I = 0; I < 4; ++I) {
        const int Shift = FBigEndian ? 24 - 8 * I : 8 * I;
        V |= quint32(quint8(P[I])) << Shift;
    }
    // The value is built unsigned and then cast, so bytes FF FF FF FF give -1.
    return qint32(V);
}

void ByteArrayBuffer::FreeStorage()
{
    // The array itself is freed only when no view still holds a reference to it.
    FData.reset();
}

qsizetype ByteArrayBuffer::StorageLength() const
{
    // 0 once the storage has been released.
    return FData ? FData->size() : 0;
}
