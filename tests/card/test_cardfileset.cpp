#include "cardfilebytes.h"

#include "card/files/rcfbinaryfile.h"
#include "card/files/tcfbinaryfile.h"
#include "card/matrix/charbinarymatrixinfo.h"
#include "card/matrix/charmatrix.h"
#include "card/matrix/clockbinarymatrixinfo.h"
#include "card/matrix/clockmatrix.h"
#include "card/matrix/dialbinarymatrixinfo.h"
#include "card/matrix/temperaturebinarymatrixinfo.h"
#include "card/matrix/temperaturematrix.h"
#include "card/matrix/timingbinarymatrixinfo.h"
#include "card/matrix/typematrixpickermanager.h"
#include "common/ledexception.h"
#include "model/program/programinfo.h"
#include "model/program/programlist.h"
#include "model/regionkinds/charregioninfo.h"
#include "model/regionkinds/clockregioninfo.h"
#include "model/regionkinds/pictureregioninfo.h"
#include "model/regionkinds/temperatureregioninfo.h"
#include "model/regionkinds/textregioninfo.h"
#include "model/regionkinds/timingregioninfo.h"
#include "model/regionkinds/watchregioninfo.h"
#include "model/regions/regionbaseinfo.h"
#include "model/regions/regionflashborder.h"
#include "model/regions/regionlist.h"
#include "model/screen/cardvalues.h"
#include "model/screen/ledfactory.h"
#include "model/screen/monitorinfo.h"
#include "render/resourcehelper.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

template <typename TKind>
TKind* AddRegion(TProgramInfo& AProgram, int AX, int AY, int AWidth, int AHeight, const QString& AName = {})
{
    TRegionBaseInfo Base;
    Base.SetX(AX);
    Base.SetY(AY);
    Base.SetWidth(AWidth);
    Base.SetHeight(AHeight);
    Base.SetName(AName);
    auto* Region = new TKind(nullptr, &Base, 256, 128);
    AProgram.Regions()->Add(Region);
    return Region;
}

template <typename TInfo>
std::unique_ptr<TInfo> Render(MatrixType AType, const TRegionInfo& ARegion, const TMonitorInfo& AMonitor)
{
    std::unique_ptr<BinaryMatrixInfo> Info = GetTypeMatrixPickerManager().Render(
        AType, &ARegion, GetScreenCardColorCode(AMonitor), AMonitor.GetBounds(), &AMonitor);
    auto* Kind = dynamic_cast<TInfo*>(Info.get());
    if (Kind)
        Info.release();
    return std::unique_ptr<TInfo>(Kind);
}

struct TScreen
{
    TLedFactory Screen;
    TProgramInfo* Program;
    TMonitorInfo& Monitor;

    TScreen() : Monitor(*Screen.MonitorInfo())
    {
        Monitor.SetWidth(256);
        Monitor.SetHeight(128);
        Program = new TProgramInfo(nullptr, 256, 128);
        Screen.Programs()->Add(Program);
    }
};

// The file announces its own size, and each offset field at AOffsetFields
// points inside the file.
void ExpectOffsetsInside(const QByteArray& AFile, const QList<int>& AOffsetFields)
{
    ASSERT_EQ(Int32At(AFile, 4), AFile.size());
    for (int Field : AOffsetFields) {
        const int Offset = Int32At(AFile, Field);
        EXPECT_GE(Offset, 10) << Field;
        EXPECT_LE(Offset, AFile.size()) << Field;
    }
}

} // namespace

TEST(CardMatrices, VariableTextColourCodes)
{
    const struct { TColor Color; int Index; } Cases[] = {{0x0000FF, 0}, {0x008000, 1}, {0x00FFFF, 2}, {0xFF0000, 3},
                                                         {0x800080, 4}, {0x00FF00, 5}, {0xFFFFFF, 6}, {0x0080FF, 0}};
    for (const auto& Case : Cases)
        EXPECT_EQ(CharMatrix::ColorIndexOf(Case.Color), Case.Index) << Case.Color;
}

TEST(CardMatrices, VariableTextRegionAndBorder)
{
    InstallBuiltInPictures();
    TScreen S;
    auto* Region = AddRegion<TCharRegionInfo>(*S.Program, 0, 0, 64, 32);
    Region->SetTextColor(0x00FF00);
    Region->FlashBorder()->SetEnabled(true);
    const auto Info = Render<CharBinaryMatrixInfo>(MatrixType::mtChar, *Region, S.Monitor);
    ASSERT_TRUE(Info);
    EXPECT_EQ(Info->ColorIndex, 5);
    EXPECT_EQ(Info->FontFileName, QStringLiteral("ALL.TCF"));
    EXPECT_EQ(Info->AreaRect.Width, 64);
    EXPECT_FALSE(Info->BorderFrames.empty());
    EXPECT_EQ(Info->BodyLength, 50 + MatrixBase::GetByteSize(Info->Dots) +
                                    MatrixBase::GetTotalByteSize(Info->BorderFrames));
    EXPECT_FALSE(CharMatrix().MakeMatrixInfo(S.Program, 1, {}));
}

TEST(CardMatrices, ClockFlagsAndTimeOffset)
{
    TScreen S;
    auto* Clock = AddRegion<TClockRegionInfo>(*S.Program, 0, 0, 128, 64);
    EXPECT_EQ(ClockMatrix::FlagsOf(*Clock), 0xFF40);
    Clock->SetTimeFormatIndex(1);
    Clock->SetTimeFormat(QStringLiteral("HH:MM"));
    EXPECT_EQ(ClockMatrix::FlagsOf(*Clock), 0xFE40);
    Clock->SetShowDate(false);
    EXPECT_EQ(ClockMatrix::FlagsOf(*Clock), 0x0E40);
    Clock->SetTimeDeltSign(false);
    const auto Info = Render<ClockBinaryMatrixInfo>(MatrixType::mtClock, *Clock, S.Monitor);
    ASSERT_TRUE(Info);
    EXPECT_EQ(Info->TimeOffset[0], 0);
    // Hidden date: no date positions, while the ten digit glyphs are made.
    EXPECT_EQ(Info->YearHighPos.X, 0);
    EXPECT_EQ(Info->DateChars.Chars.size(), 10u);
    EXPECT_EQ(Info->WeekChars.Chars.size(), 7u);
    EXPECT_EQ(Info->SecondPos.X, 0); // "HH:MM": no seconds
    EXPECT_GT(Info->MinutePos.X, Info->HourPos.X);
}

TEST(CardMatrices, ClockPartKeepsFixedCharactersAndRecordsTheOthers)
{
    QList<int> Positions;
    TFont Font;
    Font.Size = 12;
    const auto Part = ClockMatrix::MakePartBitmap(QStringLiteral("12:34:56"), Font, 0x0000FF, TLedColor(), Positions);
    ASSERT_TRUE(Part);
    ASSERT_EQ(Positions.size(), 6);
    EXPECT_EQ(Positions[0], 0);
    EXPECT_GT(Positions[2], Positions[1]); // the ":" between them is fixed
    EXPECT_EQ(ClockMatrix::WeekLayoutText(QStringLiteral("星期日"), 0), QStringLiteral("星期天"));
    EXPECT_EQ(ClockMatrix::WeekLayoutText(QStringLiteral("Sun"), 3), QStringLiteral("Wednesday"));
    EXPECT_TRUE(ClockMatrix::WeekLayoutText(QString(), 3).isEmpty());
}

TEST(CardMatrices, TemperatureReadingPlaceUnitAndCorrection)
{
    TScreen S;
    auto* Region = AddRegion<TTemperatureRegionInfo>(*S.Program, 0, 0, 100, 32);
    Region->SetEnabledText(false);
    Region->SetTwoLine(false);
    Region->SetMode(1);
    Region->SetDelt(-1.25);
    auto Info = Render<TemperatureBinaryMatrixInfo>(MatrixType::mtTemperature, *Region, S.Monitor);
    ASSERT_TRUE(Info);
    EXPECT_EQ(Info->Flags, 0x8000);
    EXPECT_EQ(Info->Correction, -12);
    EXPECT_EQ(Info->Digits.Left, 4);
    EXPECT_EQ(Info->Digits.Digits.size(), 12u);
    EXPECT_GT(Info->UnitWidth, 0);
    EXPECT_EQ(Info->Digits.Top, (32 - Info->UnitHeight) / 2);

    int Pos = 35;
    EXPECT_EQ(TemperatureMatrix::PlaceSize(QSize(10, 8), Pos, false, 27, 3), QPoint(62, 3));
    Pos = 17;
    EXPECT_EQ(TemperatureMatrix::PlaceSize(QSize(10, 8), Pos, true, 27, 3), QPoint(4, 20));
}

TEST(CardMatrices, TimingFlagsDestinationAndStrip)
{
    TScreen S;
    auto* Region = AddRegion<TTimingRegionInfo>(*S.Program, 0, 0, 128, 32);
    Region->SetDestDateTime(QDateTime(QDate(2015, 2, 1), QTime(8, 5, 9)));
    Region->SetShowDay(false);
    Region->SetShowHour(false);
    auto Info = Render<TimingBinaryMatrixInfo>(MatrixType::mtTiming, *Region, S.Monitor);
    ASSERT_TRUE(Info);
    EXPECT_EQ(Info->Flags, 0x3000);
    EXPECT_EQ(Info->DestYear, 2015);
    EXPECT_EQ(Info->DestWeekDay, 0);
    EXPECT_EQ(Info->DestSecond, 9);
    EXPECT_EQ(Info->Digits.Digits.size(), 10u);
    EXPECT_EQ(Info->DayUnitWidth, 0);
    EXPECT_GT(Info->MinuteUnitWidth, 0);
    EXPECT_GT(Info->UnitsWidth, Info->MinuteUnitWidth + Info->SecondUnitWidth);
    ASSERT_TRUE(Info->Picture);
}

TEST(FontFile, AsciiLayoutFromTheMeasuredCell)
{
    const auto Measure = [](int AWidth) {
        return [AWidth](const QString&, const TFont&) { return QSize(AWidth, 16); };
    };
    TCFBinaryFile Font(QStringLiteral("Sans"), 12, QStringLiteral("M4S"), Measure(8));
    EXPECT_EQ(Font.CellWidth(), 16);
    EXPECT_EQ(Font.BodyLength(), 5638);
    const QByteArray Bytes = Font.BuildBytes();
    ASSERT_EQ(Bytes.size(), 5648);
    EXPECT_EQ(Int32At(Bytes, 12), 16);
    EXPECT_EQ(Int32At(Bytes, 16 + 12 * 65), 3632);
    EXPECT_EQ(ByteAt(Bytes, 16 + 12 * 65 + 8), 16); // rows
    EXPECT_EQ(ByteAt(Bytes, 16 + 12 * 65 + 9), 16); // cell width
    EXPECT_EQ(TCFBinaryFile(QStringLiteral("Sans"), 12, QString(), Measure(16)).CellWidth(), 32);

    EXPECT_FALSE(TCFBinaryFile::KeepsRowBytes(QStringLiteral("M8")));
    EXPECT_TRUE(TCFBinaryFile::KeepsRowBytes(QStringLiteral("M4S")));
    QImage Glyph(16, 1, QImage::Format_ARGB32);
    Glyph.fill(0xFF000000u);
    Glyph.setPixel(0, 0, 0xFFFFFFFFu);
    EXPECT_EQ(TCFBinaryFile::PackGlyphRows(Glyph, 2, true), QByteArray("\x80\x00", 2));
    EXPECT_EQ(TCFBinaryFile::PackGlyphRows(Glyph, 2, false), QByteArray("\x00\x80", 2));
}

// Every code of the set is drawn, the control characters, the space and 127
// included: the card shows whatever the font has for them. The glyph drawn
// here is one dot, in the column of the code's last three bits.
TEST(FontFile, EveryCodeFrom0To127IsDrawn)
{
    class TMarkedFont : public TCFBinaryFile
    {
    public:
        TMarkedFont()
            : TCFBinaryFile(QStringLiteral("Sans"), 12, QStringLiteral("M4S"),
                            [](const QString&, const TFont&) { return QSize(8, 16); })
        {
        }

    protected:
        void DrawGlyph(QPainter& APainter, int ACode) const override
        {
            APainter.fillRect(QRect(ACode % 8, 0, 1, 1), QColor(255, 255, 255));
        }
    };
    TMarkedFont Font;
    const QByteArray Bytes = Font.BuildBytes();
    ASSERT_EQ(Bytes.size(), 5648);
    for (int Code = 0; Code < 128; ++Code) {
        const int Glyph = 16 + 12 * 128 + Code * 32;
        EXPECT_EQ(ByteAt(Bytes, Glyph), 0x80 >> (Code % 8)) << Code;
        EXPECT_EQ(Bytes.mid(Glyph + 1, 31).count('\0'), 31) << Code;
    }
}

TEST(ContentContainer, OneTextRegionGivesThreeFilesFirstAt72)
{
    TScreen S;
    AddRegion<TPictureRegionInfo>(*S.Program, 0, 0, 64, 32);
    RCFBinaryFile Container(&S.Screen);
    EXPECT_EQ(Container.FileNames(), QStringList({"ALL.ccf", "s_p0.pcf", "p0_r0.acf"}));
    const QByteArray Bytes = Container.BuildBytes();
    ASSERT_EQ(Int32At(Bytes, 4), Bytes.size());
    EXPECT_EQ(Int16At(Bytes, 10), 3);
    EXPECT_EQ(Int32At(Bytes, 12), 72);
    EXPECT_EQ(Bytes.mid(72, 3), QByteArray("CCF"));
    qint64 Sizes = 0;
    for (int I = 0; I < 3; ++I) {
        EXPECT_EQ(Bytes.mid(Int32At(Bytes, 12 + 20 * I), Container.Buffers()[I].size()), Container.Buffers()[I]);
        Sizes += Container.Buffers()[I].size();
    }
    EXPECT_EQ(Container.GetContentSize(), Sizes);
    EXPECT_EQ(Container.BodyLength(), 2 + Sizes + 60);
}

TEST(ContentContainer, FailuresNameTheRegion)
{
    TScreen S;
    auto* Region = AddRegion<TCharRegionInfo>(*S.Program, 0, 0, 64, 32, QStringLiteral("Board"));
    S.Screen.SendTextSettings() = {QStringLiteral("Sans"), QStringLiteral("big"), QString()};
    try {
        RCFBinaryFile Container(&S.Screen);
        ADD_FAILURE() << "a font size that is no number was accepted";
    } catch (const ELedException& E) {
        EXPECT_TRUE(E.Message().contains(QStringLiteral("big"))) << E.Message().toStdString();
    }
    Region->SetSkipOnSend(true);
    EXPECT_EQ(RCFBinaryFile(&S.Screen).FileNames().size(), 2);
}

// One region of every kind the card files are built for becomes the screen's
// whole file set in a folder; every offset of every file lies inside it.
TEST(ContentContainer, EveryRegionKindIntoAFolder)
{
    InstallBuiltInPictures();
    TScreen S;
    TProgramInfo& P = *S.Program;
    AddRegion<TTextRegionInfo>(P, 0, 0, 64, 32);
    AddRegion<TPictureRegionInfo>(P, 64, 0, 64, 32);
    AddRegion<TClockRegionInfo>(P, 128, 0, 128, 64)->FlashBorder()->SetEnabled(true);
    AddRegion<TWatchRegionInfo>(P, 0, 32, 64, 64);
    AddRegion<TTimingRegionInfo>(P, 64, 64, 128, 32);
    AddRegion<TTemperatureRegionInfo>(P, 0, 96, 64, 32)->SetIsUseRH(true);
    AddRegion<TCharRegionInfo>(P, 192, 64, 64, 32);
    S.Screen.SendTextSettings() = {QStringLiteral("Sans"), 12, QString()};

    TBinaryFileBuildOptions Options;
    Options.ForUsbDisk = true;
    RCFBinaryFile Container(&S.Screen, Options);
    const QStringList Expected = {"ALL.ccf",   "s_p0.pcf",  "p0_r0.acf", "p0_r1.acf", "p0_r2.acf",
                                  "p0_r3.acf", "p0_r4.acf", "p0_r5.acf", "p0_r6.acf", "ALL.TCF"};
    ASSERT_EQ(Container.FileNames(), Expected);
    ASSERT_EQ(Container.SecondBuffers().size(), Container.Buffers().size());
    QTemporaryDir Dir;
    Container.SaveFilesToFolder(Dir.path());

    // The offset fields of each area type.
    const QList<int> Fields[] = {{20, 24}, {20, 24}, {20, 24, 64, 76, 96}, {20, 24, 32},
                                 {20, 24, 56, 64}, {20, 24, 44, 52}, {20, 24}};
    const int Types[] = {1, 1, 2, 3, 4, 9, 10};
    for (int R = 0; R < 7; ++R) {
        SCOPED_TRACE(R);
        QFile File(Dir.filePath(Expected[2 + R]));
        ASSERT_TRUE(File.open(QIODevice::ReadOnly));
        const QByteArray Bytes = File.readAll();
        EXPECT_EQ(Bytes, Container.Buffers()[2 + R]);
        EXPECT_EQ(Container.SecondBuffers()[2 + R].size(), Bytes.size());
        EXPECT_EQ(Int16At(Bytes, 10), Types[R]);
        ExpectOffsetsInside(Bytes, Fields[R]);
    }
    const auto Dial = Render<DialBinaryMatrixInfo>(MatrixType::mtDial, *P.Regions()->GetItem(3), S.Monitor);
    ASSERT_TRUE(Dial);
    EXPECT_EQ(Dial->HourRects.size(), 60);
    EXPECT_EQ(Int32At(Container.Buffers()[5], 20), 2202);
    QFile Font(Dir.filePath("ALL.TCF"));
    ASSERT_TRUE(Font.open(QIODevice::ReadOnly));
    EXPECT_EQ(Int32At(Font.readAll(), 4), Container.Buffers().last().size());
}
