/*
 * Checks the card files built outside the area writers: the shared BinaryFileBase header, size
 * limit, placeholder patching, exact-length rule, word order and saving, then the screen (SCF),
 * scan (SEF), display (DCF), catalogue (CCF), program (PCF), background (BCF) and text-area files.
 * Bytes are read back at fixed offsets with the helpers of cardfilebytes.h and compared with the
 * values set on the model. TTestFile lets a test supply any body through a callback, so the base
 * class's rules can be checked apart from a real file kind. Several files are also shown to refuse
 * loading back, or to refuse malformed input by throwing ELedException.
 */
#include "cardfilebytes.h"

#include "card/files/bcfbinaryfile.h"
#include "card/files/ccfbinaryfile.h"
#include "card/files/records/datastructbinarywriter.h"
#include "card/files/dcfbinaryfile.h"
#include "card/files/pcfbinaryfile.h"
#include "card/files/scfbinaryfile.h"
#include "card/files/sefbinaryfile.h"
#include "card/files/teletextacfbinaryfile.h"
#include "common/buffers/bytearraybuffer.h"
#include "common/buffers/ibuffer.h"
#include "common/core/ledexception.h"
#include "model/program/programinfo.h"
#include "model/program/programlist.h"
#include "model/regionkinds/charregioninfo.h"
#include "model/regions/regionbaseinfo.h"
#include "model/screen/communicationparameter.h"
#include "model/screen/ledfactory.h"
#include "model/screen/monitorinfo.h"
#include "model/screen/networkparameterinfo.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A card file whose body a test writes.
class TTestFile : public BinaryFileBase
{
public:
    // The tag "TST" goes into the header; ALength is the body length the header announces and that
    // Build holds the callback's output to.
    TTestFile(qint32 ALength, std::function<void(TTestFile&, IBuffer&)> ABody = {})
        : BinaryFileBase("TST"), FBody(std::move(ABody))
    {
        SetBodyLength(ALength);
    }
    using BinaryFileBase::WriteWords;

protected:
    // Without a callback nothing is written, which the build refuses for any nonzero announced
    // length, as the zero-byte case of the length test shows.
    void WriteBody(IBuffer& ABuffer) override
    {
        if (FBody)
            FBody(*this, ABuffer);
    }
    // Nothing reads a TTestFile back, so reading does nothing.
    void ReadBody(IBuffer&) override {}

private:
    std::function<void(TTestFile&, IBuffer&)> FBody;
};

// Fills the network fields the screen file writes from offset 40 on.
void SetNetwork(TMonitorInfo& AMonitor, const QString& AIp, const QString& AMask, const QString& AGateway, int APort)
{
    TNetWorkParameterInfo& Net = *AMonitor.CommunicationParameter()->NetWorkParameterInfo();
    Net.SetIp(AIp);
    Net.SetSubnetMask(AMask);
    Net.SetGateway(AGateway);
    Net.SetPort(APort);
}

// A 16×16 character region at X = AX, Y = 0, so regions made with X 0, 16 and 32 sit side by side.
std::unique_ptr<TRegionInfo> MakeCharRegion(int AX)
{
    TRegionBaseInfo Base;
    Base.SetX(AX);
    Base.SetY(0);
    Base.SetWidth(16);
    Base.SetHeight(16);
    return std::make_unique<TCharRegionInfo>(nullptr, &Base, 128, 32);
}

} // namespace

TEST(BinaryFileBase, HeaderLimitAndPatching)
{
    // A 68-byte body plus the 10-byte header gives 78 bytes.
    const QByteArray Bytes = TTestFile(68, [](TTestFile&, IBuffer& B) {
                                 for (int I = 0; I < 68; ++I)
                                     B.PutByte(0);
                             }).BuildBytes();
    ASSERT_EQ(Bytes.size(), 78);
    // The header: the three-letter tag, a 1 byte, then the total length 78 (0x4e) as a
    // little-endian 32-bit value.
    EXPECT_EQ(Bytes.left(8), QByteArray("TST\x01\x4e\0\0\0", 8));
    EXPECT_EQ(Int16At(Bytes, 8), 0);

    // The largest whole file allowed, header included, so the largest body is Limit - 10.
    constexpr int Limit = 51200000;
    // One byte over the limit is refused.
    EXPECT_THROW(TTestFile(Limit - 10 + 1).Build(), ELedException);
    const auto FillBody = [](TTestFile& F, IBuffer& B) {
        // Writes exactly the announced number of zero bytes, so only the limit decides the
        // outcome.
        B.PutBytes(QByteArray(F.BodyLength(), '\0'), 0, F.BodyLength(), false);
    };
    EXPECT_EQ(TTestFile(Limit - 10, FillBody).Build()->Size(), Limit);

    // A placeholder at 14 patched at 120: the position and length stay.
    TTestFile Patched(110, [](TTestFile&, IBuffer& B) {
        B.PutInt32(7);
        const int At = BinaryFileBase::WritePlaceholder(B, 1);
        while (B.Position() < 120)
            B.PutByte(0xAA);
        // Writes the current position, 120, into the placeholder and returns to 120 without
        // growing the buffer.
        BinaryFileBase::PatchOffset(B, At);
        EXPECT_EQ(B.Position(), 120);
        EXPECT_EQ(B.Size(), 120);
    });
    const QByteArray P = Patched.BuildBytes();
    EXPECT_EQ(P.size(), 120);
    EXPECT_EQ(Int32At(P, 14), 120);
}

// A file holds exactly what its header announces: a body that writes less
// or more than its announced length is refused, not handed out with a wrong
// header.
TEST(BinaryFileBase, ABodyShorterOrLongerThanAnnouncedIsRefused)
{
    // One body empty, one a byte short and one a byte long, each against an announced 68.
    for (const int Written : {0, 67, 69}) {
        TTestFile File(68, [Written](TTestFile&, IBuffer& B) {
            for (int I = 0; I < Written; ++I)
                B.PutByte(0);
        });
        try {
            File.Build();
            ADD_FAILURE() << "a body of " << Written << " bytes announced as 68 was built";
        } catch (const ELedException& E) {
            // The message names the file's tag, so the failing kind can be told.
            EXPECT_TRUE(E.Message().contains(QStringLiteral("TST"))) << E.Message().toStdString();
        }
    }
}

TEST(BinaryFileBase, DotWordsFollowTheBuildsWordOrderOnly)
{
    TTestFile File(4, [](TTestFile& F, IBuffer& B) {
        // A dot word written through WriteWords follows the build options' word order.
        F.WriteWords(B, TDotWords{0x1234});
        // A plain 16-bit write stays little-endian in either build.
        B.PutInt16(0x0102);
    });
    TBinaryFileBuildOptions Big;
    Big.BigEndianWords = true;
    // mid(10) skips the header: 0x1234 flips with the option while 0x0102 stays "0201".
    EXPECT_EQ(File.BuildBytes(Big).mid(10).toHex(), QByteArray("12340201"));
    EXPECT_EQ(File.BuildBytes().mid(10).toHex(), QByteArray("34120201"));
}

TEST(BinaryFileBase, SavingNeedsAnExistingFolder)
{
    QTemporaryDir Dir;
    TTestFile File(2, [](TTestFile&, IBuffer& B) { B.PutInt16(5); });
    // A path whose folder is missing fails and leaves no file behind.
    EXPECT_THROW(SaveBinaryFile(File, Dir.filePath(QStringLiteral("missing/ALL.SCF"))), ELedException);
    EXPECT_FALSE(QFile::exists(Dir.filePath(QStringLiteral("missing/ALL.SCF"))));
    SaveBinaryFile(File, Dir.filePath(QStringLiteral("ALL.SCF")));
    QFile Saved(Dir.filePath(QStringLiteral("ALL.SCF")));
    ASSERT_TRUE(Saved.open(QIODevice::ReadOnly));
    // The saved file holds exactly the built bytes.
    EXPECT_EQ(Saved.readAll(), File.BuildBytes());
}

TEST(SCFBinaryFile, ScreenValuesAndAddresses)
{
    TMonitorInfo Monitor;
    Monitor.SetWidth(256);
    Monitor.SetHeight(32);
    Monitor.SetColorMode(TMonitorInfo::SingleColor);
    Monitor.SetColorGrayed(0);
    SetNetwork(Monitor, QStringLiteral("10.1.2.3"), QStringLiteral("255.255.255.0"), QStringLiteral("10.1.2.1"), 5050);
    const QByteArray Bytes = SCFBinaryFile(&Monitor).BuildBytes();
    // A 10-byte header and a 68-byte body.
    ASSERT_EQ(Bytes.size(), 78);
    EXPECT_EQ(Bytes.mid(10, 16), QByteArray(16, '\0'));
    EXPECT_EQ(Int16At(Bytes, 26), 256);
    EXPECT_EQ(Int16At(Bytes, 28), 32);
    EXPECT_EQ(ByteAt(Bytes, 34), 1);
    EXPECT_EQ(Bytes.mid(40, 6).toHex(), QByteArray("0a0102030000"));
    EXPECT_EQ(Bytes.mid(46, 6).toHex(), QByteArray("ffffff000000"));
    EXPECT_EQ(Bytes.mid(52, 6).toHex(), QByteArray("0a0102010000"));
    // Port 5050 is 0x13BA, stored little-endian as ba 13.
    EXPECT_EQ(Bytes.mid(58, 2).toHex(), QByteArray("ba13"));
    EXPECT_EQ(Int16At(Bytes, 76), Monitor.ScanSetIndex());

    // Full colour with 256 grey levels; a group card adds 0x400 to the bit control.
    Monitor.SetColorMode(TMonitorInfo::ThreePrimaries);
    Monitor.SetColorGrayed(2);
    // The second constructor argument of 1 builds for a group card.
    const QByteArray Group = SCFBinaryFile(&Monitor, 1).BuildBytes();
    EXPECT_EQ(ByteAt(Group, 34), 67);
    // The sum is masked to 16 bits, the width of the field.
    EXPECT_EQ(Int16At(Group, 38), (Monitor.ScanSet().BitControl + 0x400) & 0xFFFF);

    // A malformed address fails the build; nothing is handed out.
    SetNetwork(Monitor, QStringLiteral("10.1.x.3"), QStringLiteral("255.255.255.0"), QStringLiteral("10.1.2.1"), 5050);
    // A non-numeric octet fails the whole build.
    EXPECT_THROW(SCFBinaryFile(&Monitor).Build(), ELedException);
    // An octet above 255 is refused rather than wrapped.
    EXPECT_THROW(SCFBinaryFile::IpToBytes(QStringLiteral("1.2.3.256")), ELedException);
}

TEST(SCFBinaryFile, ReadBackUpdatesTheScreen)
{
    TMonitorInfo Source;
    Source.SetWidth(320);
    Source.SetHeight(48);
    Source.SetColorMode(TMonitorInfo::DualColor);
    Source.SetInterlaceControl(3);
    SetNetwork(Source, QStringLiteral("192.168.0.9"), QStringLiteral("255.255.0.0"), QStringLiteral("192.168.0.1"), 6000);
    // The built bytes are fed back as a reply to a blank monitor, which must take over every
    // value.
    const QByteArray Reply = SCFBinaryFile(&Source).BuildBytes();

    TMonitorInfo Target;
    SCFBinaryFile(&Target).LoadFromBytes(Reply);
    EXPECT_EQ(Target.Width(), 320);
    EXPECT_EQ(Target.Height(), 48);
    EXPECT_EQ(Target.ColorMode(), TMonitorInfo::DualColor);
    EXPECT_EQ(Target.InterlaceControl(), 3);
    EXPECT_EQ(Target.CommunicationParameter()->NetWorkParameterInfo()->Ip(), QStringLiteral("192.168.0.9"));
    EXPECT_EQ(Target.CommunicationParameter()->NetWorkParameterInfo()->Port(), 6000);
    // A reply longer than the file is refused.
    EXPECT_THROW(SCFBinaryFile(&Target).LoadFromBytes(Reply + QByteArray(1, '\0')), ELedException);
}

TEST(SCFBinaryFile, ScanFilesMustHoldTheWholeFile)
{
    QTemporaryDir Dir;
    // Sizes one under, at and one over the 78-byte file.
    for (const int Size : {77, 78, 79}) {
        const QString Path = Dir.filePath(QStringLiteral("scan%1.SCF").arg(Size));
        QFile File(Path);
        ASSERT_TRUE(File.open(QIODevice::WriteOnly));
        File.write(QByteArray(Size, '\x5'));
        File.close();
        // Only a file of exactly 78 bytes is read; shorter or longer throws, as does a missing
        // file.
        if (Size == 78)
            EXPECT_EQ(SCFBinaryFile::ReadScanFile(Path).size(), 78);
        else
            EXPECT_THROW(SCFBinaryFile::ReadScanFile(Path), ELedException) << Size;
    }
    EXPECT_THROW(SCFBinaryFile::ReadScanFile(Dir.filePath(QStringLiteral("none.SCF"))), ELedException);
}

TEST(SEFBinaryFile, PassesTheScanFileThroughBehindANewHeader)
{
    QTemporaryDir Dir;
    const QString Path = Dir.filePath(QStringLiteral("module.SEF"));
    QByteArray Content(300, '\0');
    // Bytes of I*7 give a varying pattern, so a shifted or cut copy would not match.
    for (int I = 0; I < Content.size(); ++I)
        Content[I] = char(I * 7);
    QFile File(Path);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.write(Content);
    File.close();
    TMonitorInfo Monitor;
    // The output keeps the input's size: its first 10 bytes are replaced by a new header and the
    // rest is copied unchanged.
    const QByteArray Bytes = SEFBinaryFile(&Monitor, Path).BuildBytes();
    ASSERT_EQ(Bytes.size(), 300);
    // The new header carries the SEF tag, a 1 byte and the length 300.
    EXPECT_EQ(Bytes.left(4), QByteArray("SEF\x01"));
    EXPECT_EQ(Int32At(Bytes, 4), 300);
    EXPECT_EQ(Bytes.mid(10), Content.mid(10));
    // A missing file throws already in the constructor, before any build.
    EXPECT_THROW(SEFBinaryFile(&Monitor, Dir.filePath(QStringLiteral("none.SEF"))), ELedException);
}

TEST(DCFBinaryFile, FlagsBrightnessAndPeriods)
{
    TMonitorInfo Monitor;
    const struct
    {
        quint8 Brightness, Timing, Oc;
        bool Auto, AutoOpen;
        int Flags;
    } Cases[] = {{2, 0, 0, true, false, 0x182}, {2, 0, 0, false, false, 0x82}, {0, 2, 0, true, false, 0x4A},
                 {0, 0, 2, false, true, 0x32},  {0, 0, 2, false, false, 0x02}};
    // Pairs that differ in one setting show its bit: with brightness status 2, auto brightness
    // adds 0x100 (0x182 against 0x82); with OC status 2, auto open adds 0x30 (0x32 against 0x02).
    // With timing status 2 and auto brightness on the flags are 0x4A, without 0x100.
    for (const auto& Case : Cases) {
        Monitor.SetBrightnessStatus(Case.Brightness);
        Monitor.SetTimingStatus(Case.Timing);
        Monitor.SetOcStatus(Case.Oc);
        Monitor.DisplayInfo()->SetAutoBright(Case.Auto);
        Monitor.DisplayInfo()->SetEnableAutoOpenScreen(Case.AutoOpen);
        EXPECT_EQ(Int16At(DCFBinaryFile(&Monitor).BuildBytes(), 10), Case.Flags);
    }

    TTimeBrightInfo Bright;
    Bright.Count = 2;
    Bright.Flags = 0x03;
    Bright.DefaultBright = 9;
    // Seven values; the first is written as 16 bits, the others as single bytes.
    Bright.Periods[1] = {12, 7, 30, 0, 18, 45, 59};
    Monitor.DisplayInfo()->SetTimeBright(Bright);
    Monitor.DisplayInfo()->SetBrightValue(11);
    Monitor.DisplayInfo()->SetAutoOpenScreenTime(QDateTime(QDate(2020, 1, 2), QTime(6, 5, 4)));
    Monitor.DisplayInfo()->SetTiming(QDateTime(QDate(2024, 3, 9), QTime(8, 30, 5))); // a Saturday
    DCFBinaryFile File(&Monitor);
    const QByteArray Bytes = File.BuildBytes();
    ASSERT_EQ(Bytes.size(), 78);
    // The brightness value 11 sits at 12.
    EXPECT_EQ(Int16At(Bytes, 12), 11);
    EXPECT_EQ(Int16At(Bytes, 14), 0x3FF0);
    // The auto-open time: its date bytes stay zero, then hour 6, minute 5, second 4.
    EXPECT_EQ(Bytes.mid(18, 8).toHex(), QByteArray("0000000000060504"));
    // The timing date-time: 2024 little-endian (e8 07), month 3, day 9, week day 6 for the
    // Saturday, then 8, 30 and 5.
    EXPECT_EQ(Bytes.mid(34, 8).toHex(), QByteArray("e8070309060" "81e05"));
    // Count 2, flags 3, default brightness 9 and a zero byte.
    EXPECT_EQ(Bytes.mid(42, 4).toHex(), QByteArray("02030900"));
    // Periods take 8 bytes each from 46, so Periods[1] starts at 54: 12 as 16 bits (0c 00), then
    // 7, 30, 0, 18, 45, 59.
    EXPECT_EQ(Bytes.mid(54, 8).toHex(), QByteArray("0c00071e00122d3b"));
    // A display file cannot be loaded back.
    EXPECT_THROW(File.LoadFromBytes(Bytes), ELedException);
}

TEST(ProgramFiles, CatalogueSchedulesAndNames)
{
    TLedFactory Screen;
    TProgramList& Programs = *Screen.Programs();
    for (int I = 0; I < 4; ++I)
        Programs.Add(new TProgramInfo(nullptr, 128, 32));
    Programs.GetItem(0)->SetPlayMode(TProgramInfo::PlayInOrder);
    Programs.GetItem(1)->SetPlayMode(TProgramInfo::PlayFixedLength);
    Programs.GetItem(1)->SetHeartInterval(600);
    TProgramInfo& Timed = *Programs.GetItem(2);
    Timed.SetPlayMode(TProgramInfo::PlayTimed);
    Timed.SetUseDate(true);
    Timed.SetPlayWeekDays(0x3E); // Monday to Friday
    Timed.SetStartDateTime(QDateTime(QDate(2024, 3, 9), QTime(8, 30, 0)));
    Timed.SetEndDateTime(QDateTime(QDate(2025, 12, 31), QTime(23, 59, 59)));
    Programs.GetItem(3)->SetPlayMode(TProgramInfo::PlayExternalControl);
    Programs.GetItem(3)->SetExtrocontrolInterval(90);

    CCFBinaryFile Catalogue(&Screen);
    const QByteArray Bytes = Catalogue.BuildBytes();
    // A 16-bit program count, then 52 bytes per program: a 20-byte schedule, a 16-byte program
    // file name and a 16-byte background file name.
    ASSERT_EQ(Bytes.size(), 10 + 2 + 4 * 52);
    EXPECT_EQ(Int16At(Bytes, 10), 4);
    // In order: Flags 0, sixteen zero bytes.
    EXPECT_EQ(Bytes.mid(12, 20), QByteArray(20, '\0'));
    // Fixed length: the play time first.
    EXPECT_EQ(Bytes.mid(12 + 52, 20).toHex(), QByteArray("58020000") + QByteArray(32, '0'));
    // Program 1's entry starts at 12 + 52; its file names carry its index and are padded to 16
    // bytes.
    EXPECT_EQ(Bytes.mid(32 + 52, 16), QByteArray("s_p1.pcf") + QByteArray(8, '\0'));
    EXPECT_EQ(Bytes.mid(48 + 52, 16), QByteArray("s_p1_b.bcf") + QByteArray(6, '\0'));
    // Timed with dates: both date-times carry the week days, Flags 0xC001.
    EXPECT_EQ(Bytes.mid(12 + 104, 20).toHex(), QByteArray("e80703093e081e00" "e9070c1f3e173b3b" "01c00000"));
    // External control: the seconds over the start's first four bytes, Flags 2.
    EXPECT_EQ(Int32At(Bytes, 12 + 156), 90);
    // The flags word lies 16 bytes into the schedule, at 28 for the first entry.
    EXPECT_EQ(Int16At(Bytes, 28 + 156), 2);
    // ProgramFileNames gives the program file names in program order.
    EXPECT_EQ(Catalogue.ProgramFileNames().value(3), QStringLiteral("s_p3.pcf"));
    // A catalogue cannot be loaded back.
    EXPECT_THROW(Catalogue.LoadFromBytes(Bytes), ELedException);
}

TEST(ProgramFiles, ProgramFileWithoutBorder)
{
    TMonitorInfo Monitor;
    TProgramInfo Program(nullptr, 128, 32);
    // Regions at X 0, 16 and 32.
    for (int R = 0; R < 3; ++R)
        Program.Regions()->Add(MakeCharRegion(R * 16).release());
    // 4 is the program number that appears in the area file names.
    PCFBinaryFile File(&Program, 4, &Monitor, GetColorFilter().Settings());
    const QByteArray Bytes = File.BuildBytes();
    ASSERT_EQ(Bytes.size(), 68);
    EXPECT_EQ(Int16At(Bytes, 10), 3);
    // The value at 12 equals the file's size, 68.
    EXPECT_EQ(Int32At(Bytes, 12), 68);
    EXPECT_EQ(Bytes.mid(16, 4).toHex(), QByteArray("00000500")); // off: no size, no flags, the speed kept
    // Area file names take 16 bytes each from 20, so the third (index 2) starts at 52.
    EXPECT_EQ(Bytes.mid(52, 16), QByteArray("p4_r2.acf") + QByteArray(7, '\0'));
    EXPECT_EQ(File.AreaFileNames().value(0), QStringLiteral("p4_r0.acf"));
}

TEST(ProgramFiles, BackgroundTablesAndTracks)
{
    DynamicBinaryMatrixInfo Info;
    Info.FrameCount = 40;
    Info.Speed = 6;
    ELEMENTPARADCB Element = ELEMENTPARADCB::Create();
    Element.StepCount = 2;
    ELEMENTPARADCB Second = Element;
    Second.StepCount = 1;
    Info.ElementRecords = {Element, Second};
    Info.IconRecords = {ICOPARADCB::Create(16, 1)};
    Info.LocusLists = {{LOCUSPARADCB::Create(0), LOCUSPARADCB::Create(-1)}, {LOCUSPARADCB::Create(0)}};
    Info.IconDots = {{0xABCD}};
    // 18 fixed bytes, two 12-byte elements, one 8-byte icon record, three 8-byte steps and one dot
    // word: 76 body bytes.
    Info.BodyLength = 18 + 12 * 2 + 8 * 1 + 8 * 3 + 2;
    const QByteArray Bytes = BCFBinaryFile(Info).BuildBytes();
    ASSERT_EQ(Bytes.size(), 10 + Info.BodyLength);
    EXPECT_EQ(Int16At(Bytes, 12), 40);
    EXPECT_EQ(Int16At(Bytes, 14), 2);
    EXPECT_EQ(Int16At(Bytes, 16), 1);
    EXPECT_EQ(ByteAt(Bytes, 18), 6);
    // The element table follows the fixed part at 10 + 18 = 28.
    EXPECT_EQ(Int32At(Bytes, 20), 28);
    // The icon table follows the two elements at 28 + 24 = 52, and the tracks follow its one
    // record at 60.
    EXPECT_EQ(Int32At(Bytes, 24), 52);
    EXPECT_EQ(Int32At(Bytes, 28), 60);      // element 0's track
    EXPECT_EQ(Int32At(Bytes, 40), 76);      // element 1's track after two steps
    EXPECT_EQ(Int32At(Bytes, 52), 84);      // the icon's dot words after the tracks
    EXPECT_EQ(Int16At(Bytes, 84), 0xABCD);
}

TEST(ProgramFiles, NoBackgroundFileUntilItCanBeBuilt)
{
    TMonitorInfo Monitor;
    TProgramInfo Program(nullptr, 128, 32);
    // With the background off nothing is built.
    EXPECT_EQ(BCFBinaryFile::ForProgram(Program, Monitor, GetColorFilter().Settings()), nullptr); // background off
    Program.SetEnabledDynamicBackground(true);
    Program.SetDynamicBackgroundStyle(20); // a reserved value: no effect class, in any test order
    EXPECT_EQ(BCFBinaryFile::ForProgram(Program, Monitor, GetColorFilter().Settings()), nullptr);
}

TEST(AreaFiles, TextAreaPagesAndBorderOffset)
{
    HyperTextMatrixInfo Info;
    Info.AreaRect = RECTANGULARPARADCB::Create(10, 20, 64, 16);
    Info.Border = BORDERPARADCB::Create(0, 0, 5, 1, false);
    Info.Pages = {SHOWPARADCB::Create(1, 0, 2, 300, 0, 0, 0), SHOWPARADCB::Create(1, 0, 2, 300, 0, 0, 0)};
    Info.PageDots = {TDotWords(64, 0x1111), TDotWords(64, 0x2222)};
    Info.PageExtras = {SHOWPARAEXDCB::Create(64, 16), SHOWPARAEXDCB::Create(40, 16)};
    // Two pages at 20 bytes each (a 12-byte record and its 8-byte companion) and 256 bytes for the
    // two 64-word pictures.
    Info.BodyLength = 34 + 20 * 2 + 256;
    const QByteArray Bytes = TeleTextACFBinaryFile(Info).BuildBytes();
    ASSERT_EQ(Bytes.size(), 10 + Info.BodyLength);
    EXPECT_EQ(Int16At(Bytes, 10), 1);
    // The area rectangle 10, 20, 64, 16 as little-endian 16-bit values.
    EXPECT_EQ(Bytes.mid(12, 8).toHex(), QByteArray("0a00140040001000"));
    // The page table follows the 34-byte fixed part, at 44.
    EXPECT_EQ(Int32At(Bytes, 20), 44);
    EXPECT_EQ(Int32At(Bytes, 24), Bytes.size()); // no frames follow
    EXPECT_EQ(Int16At(Bytes, 32), 2);
    // Each page's picture is followed by its companion: page 1 at 68 ends at 196, its companion
    // takes 196 to 204, and page 2 starts at 204.
    EXPECT_EQ(Int32At(Bytes, 44), 68);
    EXPECT_EQ(Int32At(Bytes, 56), 76 + 2 * 64);
    EXPECT_EQ(ByteAt(Bytes, 44 + 7), 0x2C);
    EXPECT_EQ(ByteAt(Bytes, 44 + 10), 0x01);
    EXPECT_EQ(Int16At(Bytes, 68), 0x1111);
    EXPECT_EQ(Int16At(Bytes, 68 + 128), 64); // the first page's companion
    EXPECT_EQ(Int16At(Bytes, 76 + 128), 0x2222);
}
