/*
 * Implements the shared logic of a byte buffer over a window of a concrete storage. The window
 * starts at storage index Offset and is Capacity bytes long. Position and Size, the end of the
 * readable data, lie inside it, and there may be a mark. Each relative read or write first checks
 * its range through ReadIndex or WriteIndex, which turn a window position into an absolute index.
 * NextReadIndex and NextWriteIndex then advance Position (and, for writes, Size) before the
 * subclass's raw operation touches the storage. Release frees the storage once, under a lock,
 * unless Keep is set; after that, checked reads and writes throw the released exception.
 */
#include "common/buffers/abstractbuffer.h"

#include "common/buffers/bufferexceptions.h"

#include <QStringList>

#include <algorithm>
#include <climits>

namespace {

// Bytes shown on one line of Dump.
constexpr int DumpBytesPerLine = 16;

// A byte as Dump shows it in the text column: Latin-1, control characters as ".".
QChar DumpChar(quint8 Byte)
{
    // C0 controls, DEL and the C1 range 0x80..0x9F show as "."; 0x41 shows as "A" and 0xE9 as its
    // Latin-1 letter.
    if (Byte < 0x20 || (Byte >= 0x7F && Byte < 0xA0))
        return QLatin1Char('.');
    return QChar(ushort(Byte));
}

} // namespace

AbstractBuffer::AbstractBuffer(int AOffset, int ACapacity)
{
    FBigEndian = true;
    FMarkPosition = -1;
    FPosition = 0;
    FOffset = AOffset;
    FCapacity = ACapacity;
    FSize = 0;
}

QString AbstractBuffer::ToString() const
{
    return QStringLiteral("[%1, Position = %2, Size = %3, Capacity = %4]")
        .arg(ClassName())
        .arg(FPosition)
        .arg(FSize)
        .arg(FCapacity);
}

// Checks

void AbstractBuffer::CheckReleased() const
{
    if (FReleased)
        throw BufferReleasedException();
}

void AbstractBuffer::CheckReadOnly() const
{
    if (FReadOnly)
        throw BufferReadOnlyException();
}

int AbstractBuffer::ReadIndex(qint64 Pos, qint64 Len) const
{
    CheckReleased();
    // Size may stand above Capacity while a writer patches an earlier value;
    // reads never leave the window even then.
    if (Len < 0 || Pos < 0 || Pos + Len > FSize || Pos + Len > FCapacity)
        throw ELedException(BufferMessages::Range());
    // Offset 100 and Pos 3 give storage index 103.
    return FOffset + int(Pos);
}

int AbstractBuffer::WriteIndex(qint64 Pos, qint64 Len) const
{
    CheckReleased();
    CheckReadOnly();
    // Writes are bounded only by Capacity, not by Size, so a write past Size extends the data.
    if (Len < 0 || Pos < 0 || Pos + Len > FCapacity)
        throw ELedException(BufferMessages::Range());
    return FOffset + int(Pos);
}

int AbstractBuffer::NextReadIndex(int Len)
{
    const int Index = ReadIndex(FPosition, Len);
    // Position moves only after ReadIndex has accepted the range, so a refused read leaves it
    // unchanged.
    FPosition += Len;
    return Index;
}

int AbstractBuffer::NextWriteIndex(int Len)
{
    const int Index = WriteIndex(FPosition, Len);
    // Repeated patches without restoring Size must not wrap it around.
    FSize = int(std::min<qint64>(qint64(FSize) + Len, INT_MAX));
    FPosition += Len;
    return Index;
}

void AbstractBuffer::CheckRange(qint64 AOffset, qint64 ACount, qint64 ALength)
{
    // A negative offset or count is refused before the sum is compared, so a negative count cannot
    // pass as a short range.
    if (AOffset < 0 || ACount < 0 || AOffset + ACount > ALength)
        throw ELedException(BufferMessages::IndexOutOfRange());
}

void AbstractBuffer::SetMarkAt(int Pos)
{
    if (Pos < 0)
        FMarkPosition = -1;
    else if (Pos <= FPosition)
        FMarkPosition = Pos;
}

void AbstractBuffer::ShortenSize(int N)
{
    FSize = N;
    FPosition = std::min(FPosition, N);
    // A mark exactly at N is kept; only one beyond it is dropped.
    if (FMarkPosition > N)
        FMarkPosition = -1;
}

// State

IBuffer& AbstractBuffer::SetCapacity(int N)
{
    // A negative N is refused before the released check, so it reports the capacity error even on
    // a released buffer.
    if (N < 0)
        throw ELedException(BufferMessages::Capacity());
    CheckReleased();
    // The storage is never grown: the window must stay inside it.
    if (qint64(FOffset) + N > StorageLength())
        throw ELedException(BufferMessages::Range());
    FCapacity = N;
    // Shrinking the window below Size also pulls Position and the mark back inside it.
    if (FSize > N)
        ShortenSize(N);
    return *this;
}

IBuffer& AbstractBuffer::SetSize(int N)
{
    // Here Size may not exceed Capacity, although writes through NextWriteIndex can push it past.
    if (N < 0 || N > FCapacity)
        throw ELedException(BufferMessages::Size());
    ShortenSize(N);
    return *this;
}

IBuffer& AbstractBuffer::SetPosition(int N)
{
    if (N < 0 || N > FSize)
        throw ELedException(BufferMessages::Position());
    FPosition = N;
    // Moving below the mark drops it; moving onto it or past it keeps it.
    if (N < FMarkPosition)
        FMarkPosition = -1;
    return *this;
}

IBuffer& AbstractBuffer::SetKeep(bool Value)
{
    CheckReleased();
    FKeep = Value;
    return *this;
}

IBuffer& AbstractBuffer::Clear()
{
    // Clear keeps the stored bytes; it only resets Position, Size and the mark.
    SetPosition(0);
    SetSize(0);
    FMarkPosition = -1;
    return *this;
}

IBuffer& AbstractBuffer::Flip()
{
    // After 5 bytes are written from Position 0, Flip gives Size 5 and Position 0, ready to read
    // them back.
    FSize = FPosition;
    FPosition = 0;
    FMarkPosition = -1;
    return *this;
}

IBuffer& AbstractBuffer::Rewind()
{
    FPosition = 0;
    FMarkPosition = -1;
    return *this;
}

IBuffer& AbstractBuffer::Mark()
{
    FMarkPosition = FPosition;
    return *this;
}

IBuffer& AbstractBuffer::Reset()
{
    // The mark stays after Reset, so Reset can be repeated.
    if (FMarkPosition < 0)
        throw BufferInvalidMarkException();
    FPosition = FMarkPosition;
    return *this;
}

IBuffer& AbstractBuffer::Skip(int N)
{
    // On an empty buffer Skip does nothing for any N, even a negative one or one out of range.
    if (FSize == 0)
        return *this;
    // With Position 4 and Size 10, Skip(7) aims at 11 and throws; Skip(-4) goes to 0.
    const qint64 Target = qint64(FPosition) + N;
    if (Target < 0 || Target > FSize)
        throw ELedException(BufferMessages::Position());
    return SetPosition(int(Target));
}

void AbstractBuffer::Release()
{
    // This first check skips the lock in the common cases; the check is repeated under the lock.
    if (FKeep || FReleased)
        return;
    std::lock_guard Guard(FLock);
    // Another thread may have released the buffer while this one waited.
    if (FKeep || FReleased)
        return;
    try {
        FreeStorage();
    } catch (...) {
        // If FreeStorage throws, the buffer still counts as released, so a later Release neither
        // frees again nor rethrows.
        FReleased = true;
        throw;
    }
    FReleased = true;
}

int AbstractBuffer::IndexOf(const QByteArray& Pattern) const
{
    CheckReleased();
    const int Length = int(std::min<qsizetype>(Pattern.size(), INT_MAX));
    // An empty pattern matches at once, at Position.
    if (Length == 0)
        return FPosition;
    // Fewer bytes left than the pattern holds means no match is possible.
    if (Remaining() < Length)
        return -1;
    const int End = std::min(FSize, FCapacity); // never past the window
    const quint8 First = quint8(Pattern[0]);
    // Results are window positions, not storage indexes: with Position 2, Size 10 and "AB" at
    // window position 5 the search returns 5; the last start tried is 8.
    for (int Start = FPosition; Start <= End - Length; ++Start) {
        if (RawGetByte(FOffset + Start) != First)
            continue;
        int Matched = 1;
        while (Matched < Length && RawGetByte(FOffset + Start + Matched) == quint8(Pattern[Matched]))
            ++Matched;
        if (Matched == Length)
            return Start;
    }
    return -1;
}

QString AbstractBuffer::Dump() const
{
    // One line per 16 bytes of the window: the storage index, each byte with a
    // "*" before it where Position or Size stands, then the bytes as text.
    QStringList Lines{ToString()};
    // A released buffer dumps only its layout, with every byte column blank.
    const qsizetype Length = FReleased ? 0 : StorageLength();
    const qint64 PositionIndex = qint64(FOffset) + FPosition;
    const qint64 SizeIndex = qint64(FOffset) + FSize;
    // Lines round up: a capacity of 20 gives two lines, the second holding 4 bytes.
    const int LineCount = (FCapacity + DumpBytesPerLine - 1) / DumpBytesPerLine;
    for (int LineNo = 0; LineNo < LineCount; ++LineNo) {
        const qint64 LineStart = qint64(FOffset) + qint64(LineNo) * DumpBytesPerLine;
        QString Line = QStringLiteral("%1H:").arg(LineStart, 8, 16, QLatin1Char('0')).toUpper();
        QString Text;
        for (int Place = 0; Place < DumpBytesPerLine; ++Place) {
            const qint64 Index = LineStart + Place;
            Line += (Index == PositionIndex || Index == SizeIndex) ? QLatin1Char('*') : QLatin1Char(' ');
            // Places past the end of the storage stay blank, keeping the columns aligned.
            if (Index < Length) {
                const quint8 Byte = RawGetByte(int(Index));
                Line += QStringLiteral("%1").arg(Byte, 2, 16, QLatin1Char('0')).toUpper();
                Text += DumpChar(Byte);
            } else {
                Line += QLatin1String("  ");
            }
        }
        Line += QLatin1String(" : ") + Text;
        Lines.append(Line);
    }
    // Lines are joined with CR LF, the header line first.
    return Lines.join(QLatin1String("\r\n"));
}

// Relative reads

quint8 AbstractBuffer::GetByte()
{
    return RawGetByte(NextReadIndex(1));
}

QByteArray AbstractBuffer::GetBytes(int Count)
{
    const int Index = NextReadIndex(Count);
    return RawGetBytes(Index, Count);
}

QByteArray AbstractBuffer::GetBytes()
{
    const int Saved = FPosition;
    // Reads the 4-byte length prefix that PutBytes and PutString write when WithLength is set.
    const qint32 Count = GetInt32();
    try {
        return GetBytes(Count);
    } catch (...) {
        FPosition = Saved; // a failed read consumes nothing, not even the length
        throw;
    }
}

quint8 AbstractBuffer::GetByteAt(int Pos) const
{
    // Reads at a window position without moving Position; the position must still lie below Size.
    return RawGetByte(ReadIndex(Pos, 1));
}

quint16 AbstractBuffer::GetInt16()
{
    return RawGetInt16(NextReadIndex(2));
}

qint32 AbstractBuffer::GetInt32()
{
    return RawGetInt32(NextReadIndex(4));
}

QString AbstractBuffer::GetString(int Count)
{
    // Count is a number of bytes, not of characters; the bytes are decoded as UTF-8.
    return QString::fromUtf8(GetBytes(Count));
}

QString AbstractBuffer::GetString()
{
    const int Saved = FPosition;
    const qint32 Count = GetInt32();
    try {
        return GetString(Count);
    } catch (...) {
        FPosition = Saved;
        throw;
    }
}

// Relative writes

IBuffer& AbstractBuffer::Put(IBuffer& Source)
{
    // Copies everything the source has left, from its Position to its Size.
    return Put(Source, Source.Remaining());
}

IBuffer& AbstractBuffer::Put(IBuffer& Source, int Count)
{
    // A buffer cannot feed itself: reading would move the position being written.
    if (&Source == this)
        throw ELedException(BufferMessages::IndexOutOfRange());
    // Count must not exceed what the source still has.
    CheckRange(0, Count, Source.Remaining());
    WriteIndex(FPosition, Count); // refuse before the source moves
    const QByteArray Bytes = Source.GetBytes(Count);
    // Both buffers move on by Count: the source's Position through GetBytes, this one's Position
    // and Size through NextWriteIndex.
    RawPutBytes(NextWriteIndex(Count), Bytes, 0, Count);
    return *this;
}

IBuffer& AbstractBuffer::PutByte(quint8 Value)
{
    RawPutByte(NextWriteIndex(1), Value);
    return *this;
}

IBuffer& AbstractBuffer::PutChar(char C)
{
    // The char's bits are kept: -1 is written as 0xFF.
    return PutByte(quint8(C));
}

IBuffer& AbstractBuffer::PutBytes(const QByteArray& Bytes, int SrcOffset, int Count, bool WithLength)
{
    CheckReleased();
    CheckReadOnly();
    CheckRange(SrcOffset, Count, Bytes.size());
    // Length and bytes go in together or not at all.
    WriteIndex(FPosition, qint64(Count) + (WithLength ? 4 : 0));
    if (WithLength)
        RawPutInt32(NextWriteIndex(4), Count);
    RawPutBytes(NextWriteIndex(Count), Bytes, SrcOffset, Count);
    return *this;
}

IBuffer& AbstractBuffer::PutInt16(int Value)
{
    RawPutInt16(NextWriteIndex(2), Value);
    return *this;
}

IBuffer& AbstractBuffer::PutInt32(qint32 Value)
{
    RawPutInt32(NextWriteIndex(4), Value);
    return *this;
}

IBuffer& AbstractBuffer::PutString(const QString& Text, bool WithLength)
{
    const QByteArray Bytes = Text.toUtf8();
    // A text over INT_MAX UTF-8 bytes still reports a released or read-only buffer first, as
    // PutBytes would, and only then the range error.
    if (Bytes.size() > INT_MAX) {
        CheckReleased();
        CheckReadOnly();
        throw ELedException(BufferMessages::Range());
    }
    return PutBytes(Bytes, 0, int(Bytes.size()), WithLength);
}
