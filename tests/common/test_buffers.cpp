// Byte buffers and their allocation: range checks with their message texts,
// byte order, views on shared storage, the diagnostic dump and size classes.
#include "common/buffers/bufferexceptions.h"
#include "common/buffers/bufferfactory.h"
#include "common/buffers/bytearraybuffer.h"
#include "common/buffers/defaultbufferallocator.h"
#include "common/buffers/delegatereleasebuffer.h"

#include <QByteArray>
#include <QStringList>
#include <QString>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

namespace {

// These texts are compared character for character with what the buffer code raises, so changing
// any message there fails these tests. RangeText covers reads and writes outside the window,
// PositionText covers SetPosition and Skip, SizeText covers SetSize, CapacityText covers
// SetCapacity below zero, IndexText covers bad source ranges in PutBytes, Put and ReadBuffer, and
// AllocSizeText covers allocating zero or fewer bytes.
const QString RangeText = QStringLiteral("指定的相对位置或长度超出可用容量范围。");
const QString CapacityText = QStringLiteral("Capacity容量应该大于零。");
const QString SizeText = QStringLiteral("Capacity,最大可读内容应该大于等于零且小于其容量。");
const QString PositionText = QStringLiteral("Fposition,读写位置应该大于等于零且小于等于其可读内容。");
const QString IndexText = QStringLiteral("IndexOutofRange");
const QString AllocSizeText = QStringLiteral("size,分配的缓冲容量必须大于0。");

// Spells test bytes as hex pairs, so "01020304" gives four bytes 01 02 03 04.
QByteArray Hex(const char* Text)
{
    return QByteArray::fromHex(Text);
}

// The message of the ELedException that Action raises; empty when it raises none.
QString ErrorOf(const std::function<void()>& Action)
{
    // Only ELedException is caught, so any other exception escapes and fails the test. The
    // buffer's own exception classes come back here as text, which shows they derive from it.
    try {
        Action();
    } catch (const ELedException& E) {
        return E.Message();
    }
    return QString();
}

// A buffer of Capacity bytes holding Bytes, flipped for reading.
std::unique_ptr<IBuffer> Filled(const QByteArray& Bytes, int Capacity)
{
    // PutBytes with false writes no length prefix, and Flip turns the written count into Size with
    // Position 0. Filled(Hex("01020304"), 8) therefore gives Position 0, Size 4 and Capacity 8.
    auto Buffer = std::make_unique<ByteArrayBuffer>(Capacity);
    Buffer->PutBytes(Bytes, 0, int(Bytes.size()), false);
    Buffer->Flip();
    return Buffer;
}

// The readable bytes of a buffer, without moving it.
QByteArray Readable(const IBuffer& Buffer)
{
    // Takes Size bytes from the window start (Offset), not from Position, so already-read bytes
    // are included and a slice is read at its own offset.
    return Buffer.GetArray().mid(Buffer.Offset(), Buffer.Size());
}

// Every failing call on a buffer of capacity 8 holding 01 02 03 04 with
// Position 2: the exact text, and nothing about the buffer changes.
struct TFailureCase
{
    const char* Name;
    std::function<void(IBuffer&)> Action;
    QString Expected;
};

TEST(BufferFailures, EachMisuseRaisesItsTextAndChangesNothing)
{
    // Six bytes exactly fill the room from Position 2 to Capacity 8, so Six + "x" is one byte too
    // many. With a 4-byte prefix, even 3 of them overflow.
    const QByteArray Six(6, 'x');
    const TFailureCase Cases[] = {
        {"GetBytes past Size", [](IBuffer& B) { B.GetBytes(3); }, RangeText},
        {"GetBytes negative count", [](IBuffer& B) { B.GetBytes(-1); }, RangeText},
        {"GetInt32 past Size", [](IBuffer& B) { B.GetInt32(); }, RangeText},
        {"GetString past Size", [](IBuffer& B) { B.GetString(5); }, RangeText},
        {"GetByteAt Size", [](IBuffer& B) { B.GetByteAt(4); }, RangeText},
        {"GetByteAt negative", [](IBuffer& B) { B.GetByteAt(-1); }, RangeText},
        {"PutBytes past Capacity", [Six](IBuffer& B) { B.PutBytes(Six + "x", 0, 7, false); }, RangeText},
        {"PutBytes length fits, bytes do not", [Six](IBuffer& B) { B.PutBytes(Six, 0, 3, true); }, RangeText},
        {"PutBytes source past end", [](IBuffer& B) { B.PutBytes(Hex("010203"), 2, 2, false); }, IndexText},
        {"PutBytes negative source offset", [](IBuffer& B) { B.PutBytes(Hex("010203"), -1, 1, false); }, IndexText},
        {"PutBytes negative count", [](IBuffer& B) { B.PutBytes(Hex("010203"), 0, -1, false); }, IndexText},
        {"PutString past Capacity", [](IBuffer& B) { B.PutString(QStringLiteral("abcdefg"), false); }, RangeText},
        {"PutString with length past Capacity", [](IBuffer& B) { B.PutString(QStringLiteral("ab\u4E2D"), true); }, RangeText},
        {"SetPosition past Size", [](IBuffer& B) { B.SetPosition(5); }, PositionText},
        {"SetPosition negative", [](IBuffer& B) { B.SetPosition(-1); }, PositionText},
        {"SetSize past Capacity", [](IBuffer& B) { B.SetSize(9); }, SizeText},
        {"SetSize negative", [](IBuffer& B) { B.SetSize(-1); }, SizeText},
        {"SetCapacity negative", [](IBuffer& B) { B.SetCapacity(-1); }, CapacityText},
        {"SetCapacity past the storage", [](IBuffer& B) { B.SetCapacity(9); }, RangeText},
        {"Skip past Size", [](IBuffer& B) { B.Skip(3); }, PositionText},
        {"Skip before start", [](IBuffer& B) { B.Skip(-3); }, PositionText},
        {"Put more than Source holds",
         [](IBuffer& B) { auto S = Filled(Hex("0A0B"), 4); B.Put(*S, 3); }, IndexText},
        {"Put negative count",
         [](IBuffer& B) { auto S = Filled(Hex("0A0B"), 4); B.Put(*S, -1); }, IndexText},
        {"Put past Capacity",
         [](IBuffer& B) { auto S = Filled(QByteArray(7, 'y'), 8); B.Put(*S); }, RangeText},
        {"Put into itself", [](IBuffer& B) { B.Put(B, 1); }, IndexText},
        {"ReadBuffer more than remains", [](IBuffer& B) { B.ReadBuffer(3); }, IndexText},
        {"ReadBuffer of nothing", [](IBuffer& B) { B.ReadBuffer(0); }, AllocSizeText},
        {"Reset without mark", [](IBuffer& B) { B.Reset(); }, QStringLiteral("BufferInvalidMarkException")},
        {"PutByte while ReadOnly", [](IBuffer& B) { B.SetReadOnly(true); B.PutByte(1); },
         QStringLiteral("Buffer ReadOnly")},
        {"Compact while ReadOnly", [](IBuffer& B) { B.SetReadOnly(true); B.Compact(); },
         QStringLiteral("Buffer ReadOnly")},
        {"GetByte after Release", [](IBuffer& B) { B.Release(); B.GetByte(); },
         QStringLiteral("BufferReleasedException")},
    };
    // A fresh buffer per case keeps flags such as ReadOnly or Release from leaking into the next
    // case.
    for (const TFailureCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        auto Buffer = Filled(Hex("01020304"), 8);
        Buffer->SetPosition(2);
        // The whole storage is snapshotted, not just the readable part, so a partial write beyond
        // Size would also show up.
        const QByteArray Before = Buffer->GetArray();
        EXPECT_EQ(ErrorOf([&] { Case.Action(*Buffer); }), Case.Expected);
        EXPECT_EQ(Buffer->Position(), 2);
        EXPECT_EQ(Buffer->Size(), 4);
        EXPECT_EQ(Buffer->Capacity(), 8);
        // A released buffer returns empty storage, so comparing it would fail for a reason other
        // than a partial write. Position, Size and Capacity are still checked after Release.
        if (!Buffer->Released()) {
            EXPECT_EQ(Buffer->GetArray(), Before);
        }
    }
}

// A nine-byte write into eight bytes is refused before any byte lands: Position and Size stay 0.
TEST(BufferFailures, ExceptionClassesAndWriteOfNineIntoEight)
{
    ByteArrayBuffer Buffer(8);
    EXPECT_EQ(ErrorOf([&] { Buffer.PutBytes(QByteArray(9, 'a'), 0, 9, false); }), RangeText);
    EXPECT_EQ(Buffer.Position(), 0);
    EXPECT_EQ(Buffer.Size(), 0);

    EXPECT_THROW(Buffer.Reset(), BufferInvalidMarkException);
    Buffer.SetReadOnly(true);
    EXPECT_THROW(Buffer.PutInt16(1), BufferReadOnlyException);
    // Release still takes effect on a ReadOnly buffer. Afterwards every listed call raises
    // BufferReleasedException and the storage reads as empty.
    Buffer.Release();
    EXPECT_THROW(Buffer.GetByte(), BufferReleasedException);
    EXPECT_THROW(Buffer.SetKeep(true), BufferReleasedException);
    EXPECT_THROW(Buffer.Duplicate(), BufferReleasedException);
    EXPECT_THROW(Buffer.Slice(), BufferReleasedException);
    EXPECT_THROW(Buffer.IndexOf(Hex("00")), BufferReleasedException);
    EXPECT_TRUE(Buffer.GetArray().isEmpty());
}

TEST(BufferFailures, LengthPrefixedReadOfBadLengthConsumesNothing)
{
    // The first four bytes are a big-endian length, 100 in the first case and -1 in the second.
    // Both fail against the 4 remaining bytes, and Position staying 0 shows the prefix is not
    // consumed on failure.
    for (const char* Bytes : {"000000640102", "FFFFFFFF0102"}) { // 100 and -1
        SCOPED_TRACE(Bytes);
        auto Buffer = Filled(Hex(Bytes), 8);
        EXPECT_EQ(ErrorOf([&] { Buffer->GetBytes(); }), RangeText);
        EXPECT_EQ(ErrorOf([&] { Buffer->GetString(); }), RangeText);
        EXPECT_EQ(Buffer->Position(), 0);
    }
}

// Byte order

TEST(BufferByteOrder, Int32AndInt16RoundTripInBothOrders)
{
    struct TCase
    {
        bool BigEndian;
        QByteArray Int32Bytes;
        QByteArray Int16Bytes;
    } Cases[] = {
        {true, Hex("01020304"), Hex("0A0B")},
        {false, Hex("04030201"), Hex("0B0A")},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.BigEndian);
        ByteArrayBuffer Buffer(8);
        Buffer.SetBigEndian(Case.BigEndian);
        // Put calls return the buffer, so writes chain. The raw storage is then compared to show
        // the byte order actually written.
        Buffer.PutInt32(0x01020304).PutInt16(0x0A0B);
        EXPECT_EQ(Buffer.GetArray().left(6), Case.Int32Bytes + Case.Int16Bytes);
        // Flip makes the 6 written bytes readable from Position 0.
        Buffer.Flip();
        EXPECT_EQ(Buffer.Size(), 6);
        EXPECT_EQ(Buffer.Position(), 0);
        EXPECT_EQ(Buffer.GetInt32(), 0x01020304);
        EXPECT_EQ(Buffer.GetInt16(), 0x0A0B);
    }
}

TEST(BufferByteOrder, Int16IsUnsignedAndInt32IsSigned)
{
    // The default order is big-endian, so FFFE reads as 0xFFFE = 65534, which shows GetInt16 is
    // unsigned. FFFFFFFE reads as -2, which shows GetInt32 is signed.
    auto Buffer = Filled(Hex("FFFEFFFFFFFE"), 8);
    EXPECT_EQ(Buffer->GetInt16(), 65534);
    EXPECT_EQ(Buffer->GetInt32(), -2);

    // Little-endian FE FF is also 0xFFFE, so the same 65534 comes back.
    auto Little = Filled(Hex("FEFF"), 4);
    Little->SetBigEndian(false);
    EXPECT_EQ(Little->GetInt16(), 65534);

    ByteArrayBuffer High(2);
    // 0x12345 keeps its low 16 bits, 0x2345, written big-endian as 23 45 and filling the two-byte
    // storage.
    High.PutInt16(0x12345); // only the low 16 bits
    EXPECT_EQ(High.GetArray(), Hex("2345"));
}

// Positions, mark, search

TEST(BufferState, IndexOfSearchesTheUnreadBytes)
{
    // An empty pattern is found at Position. A match that fails part-way, such as 01 02 01 against
    // 01 02 03, lets the scan go on from the next byte. Any pattern longer than Size minus
    // Position gives -1.
    struct TCase
    {
        const char* Bytes;
        int Position;
        const char* Pattern;
        int Expected;
    } Cases[] = {
        {"010102", 0, "0102", 1},
        {"010102", 0, "05", -1},
        {"010102", 0, "", 0},
        {"010102", 2, "", 2},
        {"010102", 1, "01", 1},       // a window position, not a distance from Position
        {"010102", 2, "0102", -1},    // fewer bytes remain than the pattern holds
        {"0102010203", 0, "010203", 2}, // a partial match does not stop the scan
        {"0102030405", 3, "0405", 3},
        {"0102030405", 4, "0405", -1},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Bytes + std::string(" / ") + Case.Pattern);
        auto Buffer = Filled(Hex(Case.Bytes), 16);
        Buffer->SetPosition(Case.Position);
        EXPECT_EQ(Buffer->IndexOf(Hex(Case.Pattern)), Case.Expected);
    }
}

// Skip(2), Mark at 2, Skip(2) to 4, then Reset returns to 2. Moving below the mark discards it,
// and so does Rewind.
TEST(BufferState, MarkResetRewindAndSkip)
{
    auto Buffer = Filled(Hex("0102030405"), 8);
    Buffer->Skip(2).Mark().Skip(2);
    Buffer->Reset();
    EXPECT_EQ(Buffer->Position(), 2);
    Buffer->SetPosition(1); // below the mark: the mark goes
    EXPECT_THROW(Buffer->Reset(), BufferInvalidMarkException);

    Buffer->SetPosition(3).Mark();
    Buffer->Rewind();
    EXPECT_EQ(Buffer->Position(), 0);
    EXPECT_THROW(Buffer->Reset(), BufferInvalidMarkException);

    // On a buffer with Size 0, Skip(3) neither raises nor moves Position.
    ByteArrayBuffer Empty(8);
    Empty.Skip(3);
    EXPECT_EQ(Empty.Position(), 0);
}

TEST(BufferState, ShrinkingSizeOrCapacityPullsPositionAndMarkAlong)
{
    // Position and mark sit at 5. SetSize(3) pulls Position to 3 and drops the mark, which now
    // lies past Size, so Remaining (Size minus Position) is 0.
    auto Buffer = Filled(Hex("010203040506"), 8);
    Buffer->SetPosition(5).Mark();
    Buffer->SetSize(3);
    EXPECT_EQ(Buffer->Position(), 3);
    EXPECT_THROW(Buffer->Reset(), BufferInvalidMarkException);
    EXPECT_EQ(Buffer->Remaining(), 0);

    Buffer->SetSize(6).SetPosition(6);
    // Shrinking Capacity to 4 clamps Size and Position from 6 to 4. Widening back to 8 restores
    // Capacity but leaves Size at 4.
    Buffer->SetCapacity(4);
    EXPECT_EQ(Buffer->Capacity(), 4);
    EXPECT_EQ(Buffer->Size(), 4);
    EXPECT_EQ(Buffer->Position(), 4);
    EXPECT_EQ(Buffer->Remaining(), 0);
    Buffer->SetCapacity(8); // back to the whole storage
    EXPECT_EQ(Buffer->Size(), 4);

    Buffer->Clear();
    EXPECT_EQ(Buffer->Size(), 0);
    EXPECT_EQ(Buffer->Position(), 0);
}

// Writing back over an earlier placeholder, the way the card-file builder
// fills in offsets: Size runs ahead of Capacity until it is restored, and no
// read may pass the window meanwhile.
TEST(BufferState, PatchAboveCapacityNeverReadsPastTheWindow)
{
    // Writes a 4-byte placeholder and 4 payload bytes, which leaves Position 8, then goes back to
    // 0 to write that offset. Each write adds to Size, so Size reaches 4 + 4 + 4 = 12 against
    // Capacity 8.
    ByteArrayBuffer Buffer(8);
    Buffer.SetBigEndian(false);
    Buffer.PutInt32(0).PutBytes(Hex("AABBCCDD"), 0, 4, false);
    const int Current = Buffer.Position();
    Buffer.SetPosition(0).PutInt32(Current);
    EXPECT_EQ(Buffer.Size(), 12);
    EXPECT_EQ(Buffer.Capacity(), 8);

    // Position 8 is allowed because Size is 12. Reads, Compact and Slice past Capacity still raise
    // RangeText, while IndexOf just reports -1.
    Buffer.SetPosition(8);
    EXPECT_EQ(ErrorOf([&] { Buffer.GetBytes(4); }), RangeText);
    EXPECT_EQ(ErrorOf([&] { Buffer.Compact(); }), RangeText);
    EXPECT_EQ(ErrorOf([&] { Buffer.Slice(); }), RangeText);
    EXPECT_EQ(Buffer.IndexOf(Hex("00")), -1);

    // Flip at Position 8 resets Size to 8, which restores the invariant Size ≤ Capacity. The
    // second Flip reads back the patched offset 8 (little-endian) followed by AA BB CC DD.
    Buffer.SetPosition(Current).Flip().SetPosition(Current);
    EXPECT_EQ(Buffer.Size(), 8);
    Buffer.Flip();
    EXPECT_EQ(Buffer.GetInt32(), 8);
    EXPECT_EQ(Buffer.GetBytes(4), Hex("AABBCCDD"));
}

// Texts and bytes

TEST(BufferContent, StringsAreWrittenAsUtf8WithByteCount)
{
    // A length-prefixed string gets a 4-byte big-endian byte count. Three Chinese characters take
    // 9 UTF-8 bytes, so Size is 4 + 9 = 13.
    ByteArrayBuffer Buffer(32);
    const QString Text = QStringLiteral("\u663E\u793A\u5C4F"); // three Chinese characters
    Buffer.PutString(Text, true);
    EXPECT_EQ(Buffer.Size(), 13);
    EXPECT_EQ(Buffer.GetArray().left(4), Hex("00000009"));
    EXPECT_EQ(Buffer.GetArray().mid(4, 9), Text.toUtf8());
    Buffer.PutString(QStringLiteral("ab"), false).PutChar('c').PutByte(0xFF);
    // Copies two bytes from offset 1, 0B 0C, behind a 2-byte length, which GetBytes() with no
    // count reads back.
    Buffer.PutBytes(Hex("0A0B0C"), 1, 2, true);
    Buffer.Flip();
    EXPECT_EQ(Buffer.GetString(), Text);
    EXPECT_EQ(Buffer.GetString(3), QStringLiteral("abc"));
    // GetByte returns 0xFF as 255, so bytes read unsigned.
    EXPECT_EQ(Buffer.GetByte(), 0xFF);
    EXPECT_EQ(Buffer.GetBytes(), Hex("0B0C"));
    EXPECT_EQ(Buffer.Remaining(), 0);
}

TEST(BufferContent, PutCopiesFromAnotherBufferAndMovesIt)
{
    // Source starts reading at 02. Put with a count copies 02 03 and advances Source to 3, and Put
    // without a count takes the rest, 04 05. After EE, Target holds five bytes with Position 5.
    auto Source = Filled(Hex("0102030405"), 8);
    Source->Skip(1);
    ByteArrayBuffer Target(8);
    Target.PutByte(0xEE).Put(*Source, 2);
    EXPECT_EQ(Source->Position(), 3);
    Target.Put(*Source);
    EXPECT_EQ(Source->Remaining(), 0);
    EXPECT_EQ(Readable(Target), Hex("EE02030405"));
    EXPECT_EQ(Target.Position(), 5);
}

TEST(BufferContent, CompactAndReadBuffer)
{
    // Compact moves the unread CDEF to the start, leaves it readable with Position 0 and Size 4,
    // and drops the mark.
    auto Buffer = Filled(QByteArray("ABCDEF"), 8);
    Buffer->Skip(2).Mark();
    Buffer->Compact();
    EXPECT_EQ(Buffer->Position(), 0);
    EXPECT_EQ(Buffer->Size(), 4);
    EXPECT_EQ(Readable(*Buffer), QByteArray("CDEF"));
    EXPECT_THROW(Buffer->Reset(), BufferInvalidMarkException);

    // After one byte is read, ReadBuffer(3) hands back BCD in a pooled buffer with Position left
    // at the end of what was written. The source then holds only the never-read EF from its start.
    auto Whole = Filled(QByteArray("ABCDEF"), 8);
    Whole->GetByte();
    std::unique_ptr<IBuffer> Taken = Whole->ReadBuffer(3);
    EXPECT_EQ(Taken->ClassName(), QStringLiteral("PooledByteArrayBuffer"));
    EXPECT_EQ(Taken->Position(), 3);
    EXPECT_EQ(Taken->Size(), 3);
    EXPECT_EQ(Readable(*Taken), QByteArray("BCD"));
    EXPECT_EQ(Whole->Position(), 0);
    EXPECT_EQ(Readable(*Whole), QByteArray("EF"));
}

// Views

TEST(BufferViews, DuplicateSharesStorageAndCopiesState)
{
    // Duplicate shares storage and copies Size, Position, mark and ReadOnly. Keep and the byte
    // order are not copied: the copy is big-endian although the original is little-endian.
    auto Original = std::make_unique<ByteArrayBuffer>(8);
    Original->SetBigEndian(false);
    Original->PutBytes(Hex("01020304"), 0, 4, false);
    Original->SetPosition(1).Mark().SetPosition(3);
    Original->SetKeep(true);
    Original->SetReadOnly(true);

    std::unique_ptr<IBuffer> Copy = Original->Duplicate();
    EXPECT_EQ(Copy->ClassName(), QStringLiteral("DelegateReleaseBuffer"));
    EXPECT_EQ(Copy->Size(), 4);
    EXPECT_EQ(Copy->Position(), 3);
    EXPECT_TRUE(Copy->ReadOnly());
    EXPECT_TRUE(Copy->BigEndian());
    EXPECT_FALSE(Copy->Keep());
    Copy->Reset();
    EXPECT_EQ(Copy->Position(), 1);
    EXPECT_EQ(static_cast<DelegateReleaseBuffer&>(*Copy).Parent(), Original.get());

    // A write through the copy lands in the shared storage and is seen by the original.
    Copy->SetReadOnly(false);
    Copy->SetPosition(0).PutByte(0x7A);
    EXPECT_EQ(Original->GetByteAt(0), 0x7A);

    // Destroying the original does not free storage that the copy still refers to.
    Original.reset(); // the storage stays while the copy refers to it
    EXPECT_EQ(Copy->GetByteAt(3), 0x04);
}

TEST(BufferViews, SliceIsAWindowOnTheUnreadBytes)
{
    // A slice starts at the parent's Position (Offset 2) with Capacity equal to the 3 unread bytes
    // but Size 0. It must be given a Size before anything can be read.
    auto Original = Filled(Hex("0102030405"), 8);
    Original->Skip(2);
    std::unique_ptr<IBuffer> View = Original->Slice();
    EXPECT_EQ(Original->Position(), 2);
    EXPECT_EQ(View->Offset(), 2);
    EXPECT_EQ(View->Capacity(), 3);
    EXPECT_EQ(View->Size(), 0);
    EXPECT_EQ(ErrorOf([&] { View->GetByte(); }), RangeText);
    View->SetSize(3);
    EXPECT_EQ(View->GetByte(), 0x03);
    // The view may widen inside the storage (8 bytes, 6 of them from its start), never past it.
    EXPECT_EQ(ErrorOf([&] { View->SetCapacity(7); }), RangeText);
    // The slice may widen up to the end of the storage, 8 - 2 = 6 bytes, and one more is refused.
    View->SetCapacity(6);
    EXPECT_EQ(View->Capacity(), 6);

    View->Rewind();
    View->PutByte(0x33);
    EXPECT_EQ(Original->GetByteAt(2), 0x33);
    // After the parent is released, the slice still reads the shared storage.
    Original->Release();
    EXPECT_EQ(View->GetByteAt(0), 0x33);

    auto Locked = Filled(Hex("0102"), 4);
    Locked->SetReadOnly(true);
    // A slice of a ReadOnly buffer is ReadOnly too.
    EXPECT_TRUE(Locked->Slice()->ReadOnly());
}

// Release

class CountingBuffer : public ByteArrayBuffer
{
public:
    using ByteArrayBuffer::ByteArrayBuffer;
    // Atomic so that increments from concurrent Release calls are all counted.
    std::atomic<int> FreeCount = 0;

protected:
    // Counts each time the storage is actually freed.
    void FreeStorage() override
    {
        ++FreeCount;
        ByteArrayBuffer::FreeStorage();
    }
};

TEST(BufferRelease, ReleaseOnceAndKeep)
{
    // With Keep set, Release neither marks the buffer released nor frees its storage, and the
    // buffer stays writable.
    CountingBuffer Kept(4);
    Kept.SetKeep(true);
    Kept.Release();
    EXPECT_FALSE(Kept.Released());
    EXPECT_EQ(Kept.FreeCount, 0);
    Kept.PutByte(1);

    // A second Release is a no-op, so storage is freed exactly once.
    CountingBuffer Buffer(4);
    Buffer.Release();
    Buffer.Release();
    EXPECT_TRUE(Buffer.Released());
    EXPECT_EQ(Buffer.FreeCount, 1);
    EXPECT_THROW(Buffer.PutByte(1), BufferReleasedException);
}

TEST(BufferRelease, ConcurrentReleaseFreesOnce)
{
    // Fifty rounds of four threads releasing at once must still free exactly once each time.
    for (int Round = 0; Round < 50; ++Round) {
        CountingBuffer Buffer(16);
        std::vector<std::thread> Threads;
        for (int I = 0; I < 4; ++I)
            Threads.emplace_back([&] { Buffer.Release(); });
        for (std::thread& T : Threads)
            T.join();
        ASSERT_EQ(Buffer.FreeCount, 1);
    }
}

// Dump

TEST(BufferDump, LayoutOfASmallBuffer)
{
    // The header gives class, Position, Size and Capacity. Each row shows 16 bytes at an 8-digit
    // hex offset followed by H. A * precedes the byte at Position (index 3) and the byte at Size
    // (index 18). Rows run to Capacity, so the two zeros past Size appear. Non-printing bytes show
    // as dots and E9 as é, and rows are joined by CRLF with no trailing break.
    ByteArrayBuffer Buffer(20);
    Buffer.PutBytes(QByteArray("Hello\x00\x01World\xE9!\x7F\x80xy", 18), 0, 18, false);
    Buffer.Flip().Skip(3);
    const QString Expected = QStringLiteral(
        "[ByteArrayBuffer, Position = 3, Size = 18, Capacity = 20]\r\n"
        "00000000H: 48 65 6C*6C 6F 00 01 57 6F 72 6C 64 E9 21 7F 80 : Hello..World\u00E9!..\r\n"
        "00000010H: 78 79*00 00                                     : xy..");
    EXPECT_EQ(Buffer.Dump(), Expected);

    // With Capacity 0, only the header line is produced.
    ByteArrayBuffer Empty(0);
    EXPECT_EQ(Empty.Dump(), QStringLiteral("[ByteArrayBuffer, Position = 0, Size = 0, Capacity = 0]"));
}

TEST(BufferDump, ViewDumpsItsOwnWindow)
{
    // The slice's window begins 20 bytes into the storage, so its first row is labelled 14H.
    // Position and Size both sit at its first byte, hence the * right after the colon. Its 20
    // bytes fill two rows: 16 and 4.
    auto Buffer = Filled(QByteArray(40, 'a'), 40);
    Buffer->Skip(20);
    const QStringList Lines = Buffer->Slice()->Dump().split(QStringLiteral("\r\n"));
    ASSERT_EQ(Lines.size(), 3);
    EXPECT_EQ(Lines[0], QStringLiteral("[DelegateReleaseBuffer, Position = 0, Size = 0, Capacity = 20]"));
    EXPECT_TRUE(Lines[1].startsWith(QStringLiteral("00000014H:*61 61"))) << Lines[1].toStdString();
}

// Allocation

TEST(BufferAllocation, SizeClasses)
{
    // Requests up to 2048 come back rounded up to a multiple of 256 (700 becomes 768), while 2049
    // and the maximum are given exactly. Every buffer is empty, unshifted and big-endian.
    const struct
    {
        int Request;
        int Capacity;
    } Cases[] = {{1, 256}, {256, 256}, {257, 512}, {700, 768}, {2048, 2048}, {2049, 2049},
                 {BufferFactory::GetMaxBufferLength(), BufferFactory::GetMaxBufferLength()}};
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Request);
        std::unique_ptr<IBuffer> Buffer = BufferFactory::Allocate(Case.Request);
        EXPECT_EQ(Buffer->Capacity(), Case.Capacity);
        EXPECT_EQ(Buffer->GetArray().size(), Case.Capacity);
        EXPECT_EQ(Buffer->Size(), 0);
        EXPECT_EQ(Buffer->Position(), 0);
        EXPECT_EQ(Buffer->Offset(), 0);
        EXPECT_TRUE(Buffer->BigEndian());
    }
}

TEST(BufferAllocation, RefusedSizes)
{
    for (int Size : {0, -5}) {
        SCOPED_TRACE(Size);
        EXPECT_EQ(ErrorOf([&] { BufferFactory::Allocate(Size); }), AllocSizeText);
    }
    // A request one past the maximum is refused with a message that names the maximum.
    const QString Over = ErrorOf([] { BufferFactory::Allocate(BufferFactory::GetMaxBufferLength() + 1); });
    EXPECT_TRUE(Over.contains(QStringLiteral("51200000"))) << Over.toStdString();
    EXPECT_THROW(ByteArrayBuffer(-1), ELedException);
}

TEST(BufferAllocation, EveryCallGetsItsOwnZeroedStorage)
{
    // The factory's allocator is a DefaultBufferAllocator, and a 16-byte request gets a 256-byte
    // pooled buffer.
    std::unique_ptr<IBufferAllocator> Allocator = BufferFactory::GetAllocator();
    ASSERT_NE(dynamic_cast<DefaultBufferAllocator*>(Allocator.get()), nullptr);
    std::unique_ptr<IBuffer> First = Allocator->Allocate(16);
    std::unique_ptr<IBuffer> Second = Allocator->Allocate(16);
    EXPECT_EQ(First->ToString(), QStringLiteral("[PooledByteArrayBuffer, Position = 0, Size = 0, Capacity = 256]"));
    EXPECT_EQ(First->GetArray(), QByteArray(256, '\0'));
    // Writing into First leaves Second all zeros, so the two calls got separate storage.
    First->PutInt32(-1);
    EXPECT_EQ(Second->GetArray(), QByteArray(256, '\0'));
    EXPECT_EQ(BufferFactory::GetUdpBufferLength(), 10240);
    EXPECT_EQ(BufferFactory::GetMaxBufferLength(), 51200000);
}

} // namespace
