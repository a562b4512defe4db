/*
 * Checks the writers of the per-area card files (clock, dial, timing, temperature or humidity,
 * variable text, flash text) against hand-built matrix infos. Every list is filled with words
 * carrying a distinct mark, so a 16-bit read at the offset a placeholder holds shows which list
 * that placeholder points at. Each test sets BodyLength to the exact byte count its lists need and
 * checks header values at fixed offsets. ExpectWholeFile then confirms the announced length and
 * that the border frames come last. The last two tests cover clamping of too-wide values and
 * refusal of lists that disagree.
 */
#include "cardfilebytes.h"

#include "card/files/characfbinaryfile.h"
#include "card/files/clockacfbinaryfile.h"
#include "card/files/dialacfbinaryfile.h"
#include "card/files/dynamictextacfbinaryfile.h"
#include "card/files/temperatureacfbinaryfile.h"
#include "card/files/teletextacfbinaryfile.h"
#include "card/files/timingacfbinaryfile.h"
#include "card/matrix/matrixbase.h"

#include "common/core/ledexception.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// ACount words, each AMark, so that a pointer can be checked by what it finds.
TDotWords Words(int ACount, quint16 AMark)
{
    // Every word equals AMark, so reading any word of the list back yields the mark.
    return TDotWords(size_t(ACount), AMark);
}

// A border of two frames of 3 words marked 0xB0, 0xB1.
void GiveBorder(BinaryMatrixInfo& AInfo)
{
    AInfo.AreaRect = RECTANGULARPARADCB::Create(1, 2, 64, 32);
    AInfo.Border = BORDERPARADCB::Create(4, 1, 3, 0, true);
    // Two frames of three 16-bit words make 12 bytes, the amount ExpectWholeFile expects after the
    // frame offset.
    AInfo.BorderFrames = {Words(3, 0xB0), Words(3, 0xB1)};
}

// The file's announced length is its size, and the border record's frame
// offset points at the first frame.
void ExpectWholeFile(const QByteArray& ABytes, int ABorderAt)
{
    // The 32-bit value at 4 is the whole file's length, the 10-byte header included, not just the
    // body.
    ASSERT_EQ(Int32At(ABytes, 4), ABytes.size());
    // ABorderAt is where the kind keeps its frame offset: 24 for the clock, timing, temperature
    // and variable-text files, 20 for flash text.
    const int Frames = Int32At(ABytes, ABorderAt);
    ASSERT_LT(Frames, ABytes.size());
    EXPECT_EQ(Int16At(ABytes, Frames), 0xB0);
    // The frames are the file's last 12 bytes, so nothing may follow them.
    EXPECT_EQ(Frames + 12, ABytes.size());
}

} // namespace

TEST(AreaFiles, ClockPlaceholdersPointAtTheirData)
{
    ClockBinaryMatrixInfo Info(1, 2, 64, 32);
    GiveBorder(Info);
    Info.TimeOffset = {0, 2, 30, 0};
    Info.Flags = 0xFF40;
    Info.Dots = Words(5, 0xF0);
    Info.DateChars.CharWidth = 6;
    Info.DateChars.Chars = {Words(2, 0xD0), Words(2, 0xD1)};
    Info.WeekChars.Chars = {Words(4, 0xE0)};
    Info.TimeChars.Chars = {Words(1, 0xC0), Words(1, 0xC1)};
    Info.MonthPos = {7, 9};
    Info.SecondPos = {-3, 4};
    // 90 fixed bytes, then 16-bit words: 5 dots, 2 date characters of 2, 4 week words, 2 time
    // characters of 1 and 6 border words, 21 words or 42 bytes.
    Info.BodyLength = qint32(90 + 2 * (5 + 4 + 4 + 2 + 6));
    const QByteArray Bytes = ClockACFBinaryFile(Info).BuildBytes();
    ExpectWholeFile(Bytes, 24);
    // The value at 10, the first body byte after the 10-byte header, differs by kind: 2 for a
    // clock, 4 for timing, 8 or 9 for temperature, 10 for variable text, 7 for flash text.
    EXPECT_EQ(Int16At(Bytes, 10), 2);
    // Offsets 12 to 19 hold the area rectangle, so 12 is its X of 1.
    EXPECT_EQ(Int16At(Bytes, 12), 1);
    // TimeOffset {0, 2, 30, 0} is stored as bytes from 36, so its second and third items land at
    // 37 and 38.
    EXPECT_EQ(ByteAt(Bytes, 37), 2);
    EXPECT_EQ(ByteAt(Bytes, 38), 30);
    EXPECT_EQ(Int16At(Bytes, 42), 0xFF40);
    EXPECT_EQ(ByteAt(Bytes, 44), 6);
    EXPECT_EQ(Int16At(Bytes, 56), 7);
    EXPECT_EQ(Int16At(Bytes, 58), 9);
    // Read as signed: -3 must come back as its two's complement, not as zero or a clamped value.
    EXPECT_EQ(qint16(Int16At(Bytes, 92)), -3);
    EXPECT_EQ(Int32At(Bytes, 20), 100);
    // The data follow the 100-byte fixed part in list order: 5 dot words end at 110, 4 date words
    // at 118, 4 week words at 126, then the time characters; the placeholders at 20, 64, 76 and 96
    // must name these starts.
    const struct { int Placeholder; int Target; int Mark; } Cases[] = {
        {20, 100, 0xF0}, {64, 110, 0xD0}, {76, 118, 0xE0}, {96, 126, 0xC0}};
    for (const auto& Case : Cases) {
        EXPECT_EQ(Int32At(Bytes, Case.Placeholder), Case.Target) << Case.Placeholder;
        EXPECT_EQ(Int16At(Bytes, Case.Target), Case.Mark) << Case.Placeholder;
    }
}

TEST(AreaFiles, DialWithSixtyPositionsPerHandHasItsFaceAt2202)
{
    DialBinaryMatrixInfo Info;
    Info.AreaRect = RECTANGULARPARADCB::Create(0, 0, 64, 64);
    Info.TimeOffset = {1, 0, 5, 0};
    Info.FaceDots = Words(4, 0xF0);
    for (int K = 0; K < 60; ++K) {
        Info.HourRects.append(RECTANGULARPARADCB::Create(K, 0, 2, 3));
        Info.MinuteRects.append(RECTANGULARPARADCB::Create(0, K, 2, 3));
        Info.SecondRects.append(RECTANGULARPARADCB::Create(K, K, 2, 3));
        Info.HourHands.push_back(Words(1, quint16(0x1000 + K)));
        Info.MinuteHands.push_back(Words(2, quint16(0x2000 + K)));
        Info.SecondHands.push_back(Words(1, quint16(0x3000 + K)));
    }
    // 32 fixed bytes, three hand tables of 60 entries of 12 bytes, then words: 4 for the face, 60
    // hour, 120 minute (two per picture) and 60 second.
    Info.BodyLength = qint32(32 + 12 * 180 + 2 * (4 + 60 + 120 + 60));
    const QByteArray Bytes = DialACFBinaryFile(Info).BuildBytes();
    ASSERT_EQ(Int32At(Bytes, 4), Bytes.size());
    EXPECT_EQ(Int32At(Bytes, 32), DialACFBinaryFile::HandTablesOffset);
    // 10 header bytes plus 32 fixed bytes plus 2160 table bytes put the face at 2202.
    EXPECT_EQ(Int32At(Bytes, 20), 2202);
    EXPECT_EQ(Int16At(Bytes, 2202), 0xF0);
    EXPECT_EQ(ByteAt(Bytes, 36), 1);
    EXPECT_EQ(ByteAt(Bytes, 38), 5);
    // Per hand table: rectangle, then its picture's offset.
    const struct { int Table; int Mark; int Words; } Hands[] = {{40, 0x1000, 1}, {760, 0x2000, 2}, {1480, 0x3000, 1}};
    for (const auto& Hand : Hands)
        for (int K : {0, 1, 59}) {
            // The tables of 60 twelve-byte entries start at 40, 760 and 1480; an entry is an
            // 8-byte rectangle and then a 4-byte picture offset.
            const int Entry = Hand.Table + 12 * K;
            // The rectangle's Y: hour rectangles were made with Y 0, minute and second ones with Y
            // K.
            EXPECT_EQ(Int16At(Bytes, Entry + 2), Hand.Table == 40 ? 0 : K);
            const int Picture = Int32At(Bytes, Entry + 8);
            ASSERT_LT(Picture, Bytes.size());
            EXPECT_EQ(Int16At(Bytes, Picture), Hand.Mark + K) << Entry;
        }
    // The first hour picture follows the face's 4 words, 8 bytes on.
    EXPECT_EQ(Int32At(Bytes, 40 + 8), 2202 + 8);
    EXPECT_EQ(Int32At(Bytes, 24), Bytes.size()); // no border: no frames follow
}

TEST(AreaFiles, TimingPlaceholdersPointAtTheirData)
{
    TimingBinaryMatrixInfo Info;
    GiveBorder(Info);
    Info.DayUnitWidth = 12;
    Info.Flags = 0x3000;
    Info.DestYear = 2015;
    Info.DestMonth = 2;
    Info.DestDay = 1;
    Info.DestSecond = 9;
    Info.Digits.DigitWidth = 5;
    Info.Digits.Left = 27;
    Info.Digits.Top = 3;
    Info.Digits.Digits = {Words(2, 0xD0), Words(2, 0xD1)};
    Info.Dots = Words(3, 0xF0);
    Info.UnitsWidth = 20;
    Info.UnitsDots = Words(2, 0xA0);
    // 58 fixed bytes, then 3 dot words, 2 unit words, 2 digits of 2 words and 6 border words.
    Info.BodyLength = qint32(58 + 2 * (3 + 2 + 4 + 6));
    const QByteArray Bytes = TimingACFBinaryFile(Info).BuildBytes();
    ExpectWholeFile(Bytes, 24);
    EXPECT_EQ(Int16At(Bytes, 10), 4);
    EXPECT_EQ(ByteAt(Bytes, 32), 12);
    EXPECT_EQ(Int16At(Bytes, 38), 0x3000);
    EXPECT_EQ(Int16At(Bytes, 40), 2015);
    EXPECT_EQ(ByteAt(Bytes, 42), 2);
    EXPECT_EQ(ByteAt(Bytes, 47), 9);
    EXPECT_EQ(ByteAt(Bytes, 48), 5);
    EXPECT_EQ(Int16At(Bytes, 52), 27);
    EXPECT_EQ(Int16At(Bytes, 60), 20);
    // The data lie in the order dots, units, digits (68, 74, 78), unlike the order of their
    // placeholders at 20, 64 and 56.
    const struct { int Placeholder; int Target; int Mark; } Cases[] = {{20, 68, 0xF0}, {64, 74, 0xA0}, {56, 78, 0xD0}};
    for (const auto& Case : Cases) {
        EXPECT_EQ(Int32At(Bytes, Case.Placeholder), Case.Target) << Case.Placeholder;
        EXPECT_EQ(Int16At(Bytes, Case.Target), Case.Mark) << Case.Placeholder;
    }
}

TEST(AreaFiles, TemperatureOrHumidityPlaceholdersPointAtTheirData)
{
    // Both values of IsUseRH must give the same layout; only the value at 10 changes, 9 against 8.
    for (const quint8 Humidity : {0, 1}) {
        TemperatureBinaryMatrixInfo Info;
        GiveBorder(Info);
        Info.IsUseRH = Humidity;
        Info.Correction = -12;
        Info.Flags = 0x8000;
        Info.Digits.CellWidth = 7;
        Info.Digits.Left = 4;
        Info.Digits.Digits = {Words(1, 0xD0), Words(1, 0xD1)};
        Info.Dots = Words(2, 0xF0);
        Info.UnitWidth = 8;
        Info.UnitDots = Words(3, 0xA0);
        // The dots at 10 + 46 = 56 take 4 bytes, the units from 60 take 6, the digits from 66 take
        // 4 and the border frames 12.
        Info.BodyLength = qint32(46 + 2 * (2 + 3 + 2 + 6));
        const QByteArray Bytes = TemperatureACFBinaryFile(Info).BuildBytes();
        ExpectWholeFile(Bytes, 24);
        EXPECT_EQ(Int16At(Bytes, 10), Humidity ? 9 : 8);
        // The correction of -12 is kept signed.
        EXPECT_EQ(qint16(Int16At(Bytes, 32)), -12);
        EXPECT_EQ(Int16At(Bytes, 34), 0x8000);
        EXPECT_EQ(ByteAt(Bytes, 38), 7);
        EXPECT_EQ(Int16At(Bytes, 40), 4);
        EXPECT_EQ(Int16At(Bytes, 48), 8);
        const struct { int Placeholder; int Target; int Mark; } Cases[] = {
            {20, 56, 0xF0}, {52, 60, 0xA0}, {44, 66, 0xD0}};
        for (const auto& Case : Cases) {
            EXPECT_EQ(Int32At(Bytes, Case.Placeholder), Case.Target) << Case.Placeholder;
            EXPECT_EQ(Int16At(Bytes, Case.Target), Case.Mark) << Case.Placeholder;
        }
    }
}

TEST(AreaFiles, VariableTextNamesItsFontAndPointsAtItsPicture)
{
    CharBinaryMatrixInfo Info;
    GiveBorder(Info);
    Info.RegionIndex = 3;
    Info.StartX = 5;
    Info.StartY = 6;
    Info.ColorIndex = 5;
    Info.Dots = Words(4, 0xF0);
    // 50 fixed bytes, 4 dot words and 6 border words; the dots start at 10 + 50 = 60.
    Info.BodyLength = qint32(50 + 2 * (4 + 6));
    const QByteArray Bytes = CharACFBinaryFile(Info).BuildBytes();
    ExpectWholeFile(Bytes, 24);
    EXPECT_EQ(Int16At(Bytes, 10), 10);
    // The font name is written as 16 bytes, padded with zero bytes.
    EXPECT_EQ(Bytes.mid(32, 16), QByteArray("ALL.TCF").leftJustified(16, '\0'));
    EXPECT_EQ(Int16At(Bytes, 50), 3);
    EXPECT_EQ(Int16At(Bytes, 52), 5);
    EXPECT_EQ(Int16At(Bytes, 54), 6);
    EXPECT_EQ(ByteAt(Bytes, 56), 5);
    EXPECT_EQ(Int32At(Bytes, 20), 60);
    EXPECT_EQ(Int16At(Bytes, 60), 0xF0);
}

TEST(AreaFiles, FlashTextTablesFollowTheFixedPart)
{
    // Runs without and with one icon to show that the icon table sits between the element table
    // and the tracks.
    for (const int Icons : {0, 1}) {
        DynamicBinaryMatrixInfo Info;
        GiveBorder(Info);
        Info.FrameCount = 40;
        Info.Speed = 3;
        Info.StayTime = 25;
        Info.ElementRecords = {ELEMENTPARADCB::Create(), ELEMENTPARADCB::Create()};
        Info.LocusLists = {{LOCUSPARADCB::Create(0)}, {LOCUSPARADCB::Create(0), LOCUSPARADCB::Create(0)}};
        for (int I = 0; I < Icons; ++I) {
            Info.IconRecords.append(ICOPARADCB::Create(2, 2));
            Info.IconDots.push_back(Words(2, 0xA0));
        }
        Info.ElementRecords[0].StepCount = 1;
        Info.ElementRecords[1].StepCount = 2;
        // The fixed part, two elements, the icons, three steps, the icons'
        // dot words and the border frames.
        Info.BodyLength = 34 + 12 * 2 + 8 * Icons + 8 * 3 + 4 * Icons + 12;
        const QByteArray Bytes = DynamicTextACFBinaryFile(Info).BuildBytes();
        // Flash text keeps its frame offset at 20, not 24.
        ExpectWholeFile(Bytes, 20);
        EXPECT_EQ(Int16At(Bytes, 10), 7);
        EXPECT_EQ(Int16At(Bytes, 28), 40);
        EXPECT_EQ(Int16At(Bytes, 30), 2);
        EXPECT_EQ(Int16At(Bytes, 32), Icons);
        EXPECT_EQ(ByteAt(Bytes, 34), 3);
        EXPECT_EQ(ByteAt(Bytes, 35), 25);
        EXPECT_EQ(Int32At(Bytes, 36), DynamicTextACFBinaryFile::ElementTableOffset);
        // The icon table follows the element table at 44 and its two 12-byte entries, at 68.
        EXPECT_EQ(Int32At(Bytes, 40), 44 + 12 * 2);
        // The first element record begins with its track offset.
        const int FirstTrack = Int32At(Bytes, 44);
        // With no icons the icon table is empty, so the first track starts where it would have
        // been; one 8-byte icon record pushes the track further.
        if (Icons == 0)
            EXPECT_EQ(Int32At(Bytes, 40), FirstTrack);
        else
            EXPECT_GT(FirstTrack, Int32At(Bytes, 40));
    }
}

TEST(AreaFiles, ValuesTooWideForTheirFieldAreClampedNotWrapped)
{
    // Values beyond the 16-bit range clamp to the nearest bound; values inside it pass unchanged.
    EXPECT_EQ(ACFBinaryFile::FitInt16(40000, "Count"), 32767);
    EXPECT_EQ(ACFBinaryFile::FitInt16(-40000, "Count"), -32768);
    EXPECT_EQ(ACFBinaryFile::FitInt16(1234, "Count"), 1234);
    // A byte field clamps to 0..255, so 300 becomes 255 and -1 becomes 0.
    EXPECT_EQ(ACFBinaryFile::FitByte(300, "StayTime"), 255);
    EXPECT_EQ(ACFBinaryFile::FitByte(-1, "StayTime"), 0);
}

// A matrix info whose lists disagree (a table entry without its picture or
// track, a step count other than its track's length) is refused by the
// writer, even when padding or cutting would fill the announced length.
TEST(AreaFiles, InconsistentListsAreRefusedNotPaddedOrCut)
{
    const auto Dial = [] {
        DialBinaryMatrixInfo Info;
        Info.FaceDots = Words(4, 0xF0);
        for (int K = 0; K < 60; ++K) {
            Info.HourRects.append(RECTANGULARPARADCB::Create(K, 0, 2, 3));
            Info.MinuteRects.append(RECTANGULARPARADCB::Create(0, K, 2, 3));
            Info.SecondRects.append(RECTANGULARPARADCB::Create(K, K, 2, 3));
            if (K < 59)
                Info.HourHands.push_back(Words(1, 0x1000));
            Info.MinuteHands.push_back(Words(2, 0x2000));
            Info.SecondHands.push_back(Words(1, 0x3000));
        }
        // The announced length counts the 59 hour words actually given, so only the mismatch with
        // 60 hour rectangles can make the build fail.
        Info.BodyLength = qint32(32 + 12 * 180 + 2 * (4 + 59 + 120 + 60));
        return DialACFBinaryFile(Info).BuildBytes();
    };
    // E elements with tracks of the given lengths (StepCount as given), I icon
    // records and D icon dot lists of 2 words; the length the writer would
    // fill when it padded or cut.
    const auto FlashText = [](QList<int> ASteps, QList<int> AStepCounts, int AIcons, int ADots) {
        DynamicBinaryMatrixInfo Info;
        int Steps = 0;
        for (int K = 0; K < AStepCounts.size(); ++K) {
            ELEMENTPARADCB Element = ELEMENTPARADCB::Create();
            Element.StepCount = qint16(AStepCounts[K]);
            Info.ElementRecords.append(Element);
        }
        for (int Count : ASteps) {
            Info.LocusLists.append(TLocusParaList(Count, LOCUSPARADCB::Create(0)));
            Steps += Count;
        }
        for (int I = 0; I < AIcons; ++I)
            Info.IconRecords.append(ICOPARADCB::Create(2, 2));
        for (int I = 0; I < ADots; ++I)
            Info.IconDots.push_back(Words(2, 0xA0));
        // The length is computed from the lists as given: 34 fixed bytes, 12 per element, 8 per
        // icon record, 8 per step and 4 per dot list, so the length never reveals a mismatch by
        // itself.
        Info.BodyLength = qint32(34 + 12 * AStepCounts.size() + 8 * AIcons + 8 * Steps + 4 * ADots);
        return DynamicTextACFBinaryFile(Info).BuildBytes();
    };
    const auto Text = [] {
        HyperTextMatrixInfo Info;
        Info.Pages = {SHOWPARADCB::Create(1, 0, 2, 300, 0, 0, 0)};
        Info.PageDots = {Words(1, 0x1111), Words(1, 0x2222)};
        Info.PageExtras = {SHOWPARAEXDCB::Create(16, 16), SHOWPARAEXDCB::Create(16, 16)};
        // Sized for two pages, 20 bytes each for a 12-byte record and its 8-byte companion, plus
        // two 1-word pictures, although only one page record is given.
        Info.BodyLength = 34 + 20 * 2 + 2 * 2;
        return TeleTextACFBinaryFile(Info).BuildBytes();
    };
    const struct
    {
        const char* Case;
        std::function<QByteArray()> Build;
        // Text the exception message must contain, naming the list at fault.
        const char* Names;
    } Cases[] = {
        {"59 hour pictures for 60 positions", Dial, "HourHands"},
        {"2 icon records, 1 picture", [&] { return FlashText({1, 2}, {1, 2}, 2, 1); }, "IconDots"},
        {"2 elements, 1 track", [&] { return FlashText({1}, {1, 0}, 0, 0); }, "LocusLists"},
        {"a step count of 3 on a track of 1", [&] { return FlashText({1}, {3}, 0, 0); }, "StepCount"},
        {"1 page record, 2 pages", Text, "Pages"},
    };
    for (const auto& Case : Cases) {
        try {
            Case.Build();
            // Reached only when the build did not throw.
            ADD_FAILURE() << Case.Case << ": built";
        } catch (const ELedException& E) {
            EXPECT_TRUE(E.Message().contains(QLatin1String(Case.Names))) << Case.Case << ": " << E.Message().toStdString();
        }
    }
    // The same lists in agreement build.
    EXPECT_NO_THROW(FlashText({1, 2}, {1, 2}, 2, 2));
}
