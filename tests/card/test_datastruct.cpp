/*
 * Checks DataStructBinaryWriter's byte layouts for the card's record types by writing each record
 * into a little-endian ByteArrayBuffer and comparing the result with hand-written hex. The Written
 * helper gives every case a fresh buffer and returns only what the write put there, so the cases
 * can sit in one table as lambdas. The tests also pin rules the records apply when built: border
 * flags from a direction, stay times clamped to 16 bits, names cut to fifteen low bytes, and
 * writes refused whole when the buffer is too short.
 */
#include "card/files/records/datastructbinarywriter.h"
#include "common/buffers/bytearraybuffer.h"
#include "common/core/ledexception.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The bytes one write puts into a fresh little-endian buffer.
QByteArray Written(const std::function<void(IBuffer&)>& AWrite, int ACapacity = 64)
{
    ByteArrayBuffer Buffer(ACapacity);
    Buffer.SetBigEndian(false);
    AWrite(Buffer);
    // Cut at Position so only the bytes the write produced are compared, whatever the array holds
    // past them.
    return Buffer.GetArray().left(Buffer.Position());
}

} // namespace

TEST(RectangleRecord, WrittenLittleEndianAsXYWidthHeight)
{
    struct TCase
    {
        RECTANGULARPARADCB Rect;
        QByteArray Bytes;
    };
    // Little-endian 16-bit fields, low byte first: 10 gives 0a00, -2 gives feff, 300 (0x012C)
    // gives 2c01 and 0x1234 gives 3412.
    const TCase Cases[] = {
        {RECTANGULARPARADCB::Create(10, 20, 64, 16), QByteArray::fromHex("0a00140040001000")},
        {RECTANGULARPARADCB::Create(-2, 300, 0x1234, 1), QByteArray::fromHex("feff2c0134120100")},
    };
    for (const TCase& Case : Cases) {
        ByteArrayBuffer Buffer(10);
        Buffer.SetBigEndian(false);
        // A leading byte makes the record start at offset 1, showing the writer appends at the
        // current position; 1 plus four 16-bit fields gives the expected Position 9.
        Buffer.PutByte(0xAA);
        DataStructBinaryWriter::WriteRectangle(Buffer, Case.Rect);
        EXPECT_EQ(Buffer.Position(), 9);
        EXPECT_EQ(Buffer.GetArray().mid(1, 8), Case.Bytes);
    }
    // Too little room: nothing is written.
    ByteArrayBuffer Short(7);
    Short.SetBigEndian(false);
    // Seven bytes are one short of the eight a rectangle needs; the throw comes before any field
    // is written, so Position and Size both stay 0.
    EXPECT_THROW(DataStructBinaryWriter::WriteRectangle(Short, Cases[0].Rect), ELedException);
    EXPECT_EQ(Short.Position(), 0);
    EXPECT_EQ(Short.Size(), 0);
}

TEST(CardRecords, WrittenFieldByFieldLittleEndian)
{
    struct TCase
    {
        const char* Name;
        std::function<void(IBuffer&)> Write;
        QByteArray Bytes;
    };
    SHOWPARADCB Page = SHOWPARADCB::Create(3, 0, 7, 300, 0, 0, 2);
    Page.DotsOffset = 0x01020304;
    ELEMENTPARADCB Element = ELEMENTPARADCB::Create();
    Element.LocusOffset = 60;
    Element.StepCount = 2;
    Element.X = -1;
    Element.Y = 5;
    Element.IconIndex = 1;
    LOCUSPARADCB Locus = LOCUSPARADCB::Create(-1);
    Locus.DeltaX = -2;
    Locus.DeltaY = 3;
    Locus.Flag = 0x10;
    Locus.Count = 258;
    BORDERPARADCB Border = BORDERPARADCB::Create(16, 2, 5, 3, true);
    Border.FramesOffset = 99; // never written: the file patches it
    // Offset 77 is set, yet the entry below expects 00000000; the name fills 16 bytes, seven
    // characters then nine zeros.
    FILENAMEPARADCB Entry = FILENAMEPARADCB::Create(DataStructBinaryWriter::NameToBytes(QStringLiteral("ALL.ccf")));
    Entry.Offset = 77;
    SCHEDULEPARADCB Heart;
    Heart.Times.fill(0xEE); // what follows the play time is never written
    Heart.SetPlayTime(600);
    SCHEDULEPARADCB Timed;
    Timed.Flags = qint16(0xC001);
    Timed.SetDateTimes(DATETIMEPARADCB::CreateFull(2024, 3, 9, 0x3E, 8, 30, 0),
                       DATETIMEPARADCB::CreateFull(2025, 12, 31, 0x3E, 23, 59, 59));

    // In the page record 300 is 0x012C: its low byte 2c lands at offset 7 and its high byte 01 at
    // offset 10, with other fields between.
    const TCase Cases[] = {
        {"page: stay 300 at bytes 7 and 10", [&](IBuffer& B) { DataStructBinaryWriter::WriteShowPara(B, Page); },
         QByteArray::fromHex("04030201" "0300072c00000102")},
        {"page companion", [](IBuffer& B) { DataStructBinaryWriter::WriteShowParaEx(B, SHOWPARAEXDCB::Create(64, -3)); },
         QByteArray::fromHex("4000fdff00000000")},
        {"border direction 3", [&](IBuffer& B) { DataStructBinaryWriter::WriteBorder(B, Border); },
         QByteArray::fromHex("000000001002" "05a1")},
        {"icon", [](IBuffer& B) { DataStructBinaryWriter::WriteIcon(B, ICOPARADCB::Create(32, 16)); },
         QByteArray::fromHex("0000000020001000")},
        {"element", [&](IBuffer& B) { DataStructBinaryWriter::WriteElement(B, Element); },
         QByteArray::fromHex("3c0000000200ffff05000100")},
        {"locus", [&](IBuffer& B) { DataStructBinaryWriter::WriteLocus(B, Locus); },
         QByteArray::fromHex("fffffe0310000201")},
        {"date-time", [](IBuffer& B) { DataStructBinaryWriter::WriteDateTime(B, DATETIMEPARADCB::CreateFull(2024, 3, 9, 6, 8, 30, 5)); },
         QByteArray::fromHex("e80703090608" "1e05")},
        {"schedule with a play time", [&](IBuffer& B) { DataStructBinaryWriter::WriteSchedule(B, Heart); },
         QByteArray::fromHex("58020000" "000000000000000000000000" "00000000")},
        {"timed schedule", [&](IBuffer& B) { DataStructBinaryWriter::WriteSchedule(B, Timed); },
         QByteArray::fromHex("e80703093e081e00" "e9070c1f3e173b3b" "01c00000")},
        {"file entry: offset always 0", [&](IBuffer& B) { DataStructBinaryWriter::WriteFileName(B, Entry); },
         QByteArray::fromHex("00000000") + QByteArray("ALL.ccf") + QByteArray(9, '\0')},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        // Comparing hex strings makes a failing case print readable bytes, and the trace names
        // which case it was.
        EXPECT_EQ(Written(Case.Write).toHex().toStdString(), Case.Bytes.toHex().toStdString());
    }
}

TEST(CardRecords, BorderFlagsFollowDirectionOnlyWhenEnabled)
{
    const struct
    {
        int Direction;
        bool Enabled;
        quint8 Flags;
    } Cases[] = {{0, true, 0xA0}, {1, true, 0xC0}, {2, true, 0x80}, {3, true, 0xA1},
                 {4, true, 0xC1}, {5, true, 0x81}, {9, true, 0x80}, {4, false, 0x00}};
    // Direction 9 gets the same flags as direction 2, and a disabled border gets 0 whatever its
    // direction.
    for (const auto& Case : Cases)
        EXPECT_EQ(BORDERPARADCB::Create(1, 1, 1, Case.Direction, Case.Enabled).Flags, Case.Flags) << Case.Direction;
}

TEST(CardRecords, StayTimeIsClampedNotWrapped)
{
    EXPECT_EQ(SHOWPARADCB::Create(0, 0, 0, 300, 0, 0, 0).StayTime(), 300);
    // 70000 saturates to 0xFFFF rather than wrapping to 4464, and a negative stay becomes 0.
    EXPECT_EQ(SHOWPARADCB::Create(0, 0, 0, 70000, 0, 0, 0).StayTime(), 0xFFFF);
    EXPECT_EQ(SHOWPARADCB::Create(0, 0, 0, -5, 0, 0, 0).StayTime(), 0);
}

TEST(CardRecords, NamesKeepFifteenLowBytes)
{
    const TCardFileName Long = DataStructBinaryWriter::NameToBytes(QStringLiteral("abcdefghijklmnopqrst"));
    // Twenty characters keep the first fifteen, and the sixteenth byte stays 0.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(Long.data()), 16), QByteArray("abcdefghijklmno") + '\0');
    EXPECT_EQ(DataStructBinaryWriter::NameToBytes(QString()), TCardFileName{});
    const TCardFileName Wide = DataStructBinaryWriter::NameToBytes(QString(QChar(0x4E41)) + QStringLiteral("b"));
    // Only the low byte of each character is kept: 0x4E41 becomes 0x41.
    EXPECT_EQ(Wide[0], 0x41);
    EXPECT_EQ(Wide[1], 'b');
    // Stops after a 0.
    const TCardFileName Stop = DataStructBinaryWriter::NameToBytes(QString(QChar(0x0100)) + QStringLiteral("b"));
    // 0x0100 has a zero low byte, so the name ends at once and the following 'b' is dropped.
    EXPECT_EQ(Stop, TCardFileName{});
    // A short buffer gets nothing.
    ByteArrayBuffer Short(15);
    // A name always takes sixteen bytes, so fifteen are too few even for one character, and
    // nothing is written.
    EXPECT_THROW(DataStructBinaryWriter::WriteName(Short, QStringLiteral("x")), ELedException);
    EXPECT_EQ(Short.Size(), 0);
}
