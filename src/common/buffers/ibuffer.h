// A fixed-capacity byte buffer: a window on a byte storage with a read/write
// position, a readable size, a mark and a switchable byte order for its 16-
// and 32-bit values. Card files and card frames are built and parsed in these
// buffers; they are obtained from BufferFactory, which hands out the owner.
//
// Conventions: the buffer sees the window [Offset, Offset + Capacity) of its
// storage. Position, Size and the mark count from the window's start. The
// readable bytes are 0 .. Size - 1; reads take bytes from Position up to Size,
// writes put bytes from Position up to Capacity, and every write adds its
// length to Size (also when it overwrites bytes already written: a writer that
// goes back to patch a value restores Size afterwards with Flip and
// SetPosition). All lengths and positions are in bytes.
//
// Misuse raises: BufferReleasedException after Release, BufferReadOnlyException
// on a write while ReadOnly, BufferInvalidMarkException on Reset without a
// mark, and ELedException with the matching message for ranges. A failed
// read or write leaves Position and Size as they were.
#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <memory>

class IBuffer
{
public:
    virtual ~IBuffer() = default;
    IBuffer(const IBuffer&) = delete;
    IBuffer& operator=(const IBuffer&) = delete;

    // Byte order of 16- and 32-bit values: true = most significant byte first.
    bool BigEndian() const { return FBigEndian; }
    void SetBigEndian(bool Value) { FBigEndian = Value; }
    int Capacity() const { return FCapacity; }
    int Size() const { return FSize; }
    // Index of the window's first byte in the storage.
    int Offset() const { return FOffset; }
    int Position() const { return FPosition; }
    // A kept buffer is never released (Release does nothing).
    bool Keep() const { return FKeep; }
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value) { FReadOnly = Value; }
    bool Released() const { return FReleased; }

    // The class name shown by ToString and Dump.
    virtual QString ClassName() const = 0;
    // "[<class>, Position = p, Size = s, Capacity = c]".
    virtual QString ToString() const = 0;

    // Shortens Size (and Position, dropping a mark beyond it) to N; the storage
    // is not resized, so N may not reach past the storage behind the window.
    virtual IBuffer& SetCapacity(int N) = 0;
    // N in 0..Capacity; Position is shortened to N and a mark beyond N dropped.
    virtual IBuffer& SetSize(int N) = 0;
    // N in 0..Size; a mark beyond N is dropped.
    virtual IBuffer& SetPosition(int N) = 0;
    virtual IBuffer& SetKeep(bool Value) = 0;
    // Size - Position: the unread bytes.
    virtual int Remaining() const = 0;
    // A copy of the whole storage (also outside the window). It shares the
    // bytes with the buffer until either side changes them, so it is cheap to
    // take; writes made afterwards through the buffer are not seen in it.
    // Empty after Release.
    virtual QByteArray GetArray() const = 0;
    // Position 0, Size 0, no mark.
    virtual IBuffer& Clear() = 0;
    // Moves the unread bytes to the window's start; then Position 0, Size = their count.
    virtual IBuffer& Compact() = 0;
    // A text picture of the storage for diagnostics, lines separated by CR LF.
    virtual QString Dump() const = 0;
    // A new buffer over the same storage and window with this buffer's Size,
    // Position, mark and ReadOnly; big-endian and not kept. The storage lives
    // as long as any buffer refers to it.
    virtual std::unique_ptr<IBuffer> Duplicate() const = 0;
    // Size := Position, Position := 0, no mark: from writing to reading.
    virtual IBuffer& Flip() = 0;
    // Window position of the first occurrence of Pattern in the unread bytes,
    // -1 when there is none; an empty Pattern gives Position.
    virtual int IndexOf(const QByteArray& Pattern) const = 0;
    virtual IBuffer& Mark() = 0;
    // Position := the mark; BufferInvalidMarkException without one.
    virtual IBuffer& Reset() = 0;
    // Position 0, no mark.
    virtual IBuffer& Rewind() = 0;
    // Drops the storage unless Keep is set; safe to call from several threads.
    virtual void Release() = 0;
    // Moves Position by N (checked like SetPosition); nothing on an empty buffer.
    virtual IBuffer& Skip(int N) = 0;
    // A new buffer whose window is this buffer's unread bytes, with Size 0 and
    // Position 0 (its bytes become readable after SetSize on it); it shares the
    // storage and this buffer's ReadOnly. Position does not move.
    virtual std::unique_ptr<IBuffer> Slice() const = 0;
    // A new buffer holding the next Count bytes (its Position at their end);
    // this buffer is compacted afterwards.
    virtual std::unique_ptr<IBuffer> ReadBuffer(int Count) = 0;

    virtual quint8 GetByte() = 0;
    // A 32-bit length, then that many bytes.
    virtual QByteArray GetBytes() = 0;
    virtual QByteArray GetBytes(int Count) = 0;
    // The byte at window position Pos (below Size); Position does not move.
    virtual quint8 GetByteAt(int Pos) const = 0;
    // Unsigned 0..65535, in the buffer's byte order.
    virtual quint16 GetInt16() = 0;
    virtual qint32 GetInt32() = 0;
    // A 32-bit byte count, then that many bytes decoded as UTF-8.
    virtual QString GetString() = 0;
    // The next Count bytes decoded as UTF-8.
    virtual QString GetString(int Count) = 0;

    // Copies Source's unread bytes (all of them, or Count of them) here;
    // Source's Position advances by the count. A Count outside 0..Source's
    // Remaining raises "IndexOutofRange".
    virtual IBuffer& Put(IBuffer& Source) = 0;
    virtual IBuffer& Put(IBuffer& Source, int Count) = 0;
    virtual IBuffer& PutByte(quint8 Value) = 0;
    virtual IBuffer& PutChar(char C) = 0;
    // Bytes[SrcOffset .. SrcOffset + Count - 1], after Count as a 32-bit value
    // when WithLength. A range outside Bytes raises "IndexOutofRange".
    virtual IBuffer& PutBytes(const QByteArray& Bytes, int SrcOffset, int Count, bool WithLength) = 0;
    // The low 16 bits of Value.
    virtual IBuffer& PutInt16(int Value) = 0;
    virtual IBuffer& PutInt32(qint32 Value) = 0;
    // Text as UTF-8, after its byte count as a 32-bit value when WithLength.
    virtual IBuffer& PutString(const QString& Text, bool WithLength) = 0;

protected:
    IBuffer() = default;

    bool FBigEndian = true;
    int FCapacity = 0;
    int FSize = 0;
    int FOffset = 0;
    int FPosition = 0;
    std::atomic<bool> FKeep = false;
    bool FReadOnly = false;
    std::atomic<bool> FReleased = false;
};
