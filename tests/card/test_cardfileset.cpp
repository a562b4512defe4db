#include "cardfilebytes.h"
#include "matrixrendering.h"

#include "card/files/cardfilemessages.h"
#include "card/files/rcfbinaryfile.h"
#include "card/send/screenfileset.h"
#include "card/files/tcfbinaryfile.h"
#include "card/matrix/binary/charbinarymatrixinfo.h"
#include "card/matrix/charmatrix.h"
#include "card/matrix/binary/clockbinarymatrixinfo.h"
#include "card/matrix/clockmatrix.h"
#include "card/matrix/binary/dialbinarymatrixinfo.h"
#include "card/matrix/packing/dotwordpacker.h"
#include "card/matrix/matrixbase.h"
#include "card/matrix/binary/temperaturebinarymatrixinfo.h"
#include "card/matrix/temperaturematrix.h"
#include "card/matrix/binary/timingbinarymatrixinfo.h"
#include "card/matrix/typematrixpickermanager.h"
#include "common/core/ledexception.h"
#include "common/core/ledrandom.h"
#include "common/files/safefilewriter.h"
#include "effects/player/effectsmanager.h"
#include "model/project/projectdocument.h"
#include "model/projectsample.h"
#include "model/storage/dm.h"
#include "model/regionkinds/flashtextregioninfo.h"
#include "model/program/programinfo.h"
#include "model/program/programlist.h"
#include "model/regionkinds/charregioninfo.h"
#include "model/regionkinds/clockregioninfo.h"
#include "model/regionkinds/pictureregioninfo.h"
#include "model/regionkinds/rtfregion.h"
#include "model/regionkinds/temperatureregioninfo.h"
#include "model/regionkinds/textregioninfo.h"
#include "model/regionkinds/timerregioninfo.h"
#include "model/regionkinds/timingregioninfo.h"
#include "model/regionkinds/watchregioninfo.h"
#include "model/regions/regionbaseinfo.h"
#include "model/regions/regionflashborder.h"
#include "model/regions/regionlist.h"
#include "model/screen/cardvalues.h"
#include "model/screen/ledfactory.h"
#include "model/screen/monitorinfo.h"
#include "common/files/regularfilereader.h"
#include "common/text/languagehandler.h"
#include "render/pictures/resourcehelper.h"
#include "support/freshprocess.h"
#include "support/memorycap.h"
#include "support/oddentries.h"
#include "support/picturefixtures.h"
#include "support/tempappfolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLocale>
#include <QPainter>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <numeric>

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
    return RenderMatrix<TInfo>(AType, ARegion, AMonitor);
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

// Every code of the set has its cell, drawn in code order, the control
// characters, the space and 127 included (the font's own drawing leaves the
// control characters blank). The glyph drawn here is one dot, in the column
// of the code's last three bits.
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

// A font file built from a Latin face is the same whenever it is built, the
// first build of a process too: each face runs alone in a process of its own
// and is built twice there. Control codes have no glyph and stay blank.
TEST(FontFile, TheFirstBuildOfAProcessGivesTheSameBytesAsTheNext)
{
    const char* const FreshSize = "LEDSIGN_TEST_FRESH_FONT_SIZE";
    if (!qEnvironmentVariableIsSet(FreshSize)) {
        for (const int Size : {12, 16}) {
            SCOPED_TRACE(Size);
            FreshProcess::ExpectCasePasses(FreshSize, QString::number(Size),
                                           QStringLiteral("FontFile.TheFirstBuildOfAProcessGivesTheSameBytesAsTheNext"));
        }
        return;
    }

    const int Size = qEnvironmentVariableIntValue(FreshSize);
    const auto Build = [Size] {
        return TCFBinaryFile(QStringLiteral("DejaVu Sans"), Size, QStringLiteral("M4S")).BuildBytes();
    };
    const QByteArray First = Build();
    const QByteArray Second = Build();
    ASSERT_EQ(First.size(), Second.size());
    int Differing = 0;
    for (int I = 0; I < First.size(); ++I)
        Differing += First[I] != Second[I];
    EXPECT_EQ(Differing, 0);

    const TCFBinaryFile Font(QStringLiteral("DejaVu Sans"), Size, QStringLiteral("M4S"));
    const int GlyphSize = Font.BytesPerRow() * Font.Height();
    const auto Glyph = [&](int ACode) { return First.mid(16 + 12 * 128 + ACode * GlyphSize, GlyphSize); };
    for (int Code = 0; Code < 128; ++Code) {
        const bool Control = Code < 32 || Code == 127;
        if (Control || Code == ' ')
            EXPECT_EQ(Glyph(Code).count('\0'), GlyphSize) << Code;
        else
            EXPECT_LT(Glyph(Code).count('\0'), GlyphSize) << Code;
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

// The variable-text font is held to its byte fields as the areas are: a size
// the font file cannot hold (the size itself and its glyphs' height) is
// refused by the check before a send and by the build alike, naming the font
// and the values; a usual size is built.
TEST(ContentContainer, AVariableTextFontBeyondItsByteFieldsIsRefused)
{
    TScreen S;
    AddRegion<TCharRegionInfo>(*S.Program, 0, 0, 64, 32, QStringLiteral("Board"));
    for (const int Size : {16, 300}) {
        SCOPED_TRACE(Size);
        S.Screen.SendTextSettings() = {QStringLiteral("DejaVu Sans"), QString::number(Size), QStringLiteral("8")};
        QString Refused;
        try {
            RCFBinaryFile Container(&S.Screen);
            EXPECT_TRUE(Container.FileNames().contains(TCFBinaryFile::FileName()));
        } catch (const ELedException& E) {
            Refused = E.Message();
        }
        EXPECT_EQ(TScreenFileSet::CheckFitsCard(S.Screen), Refused);
        if (Size < 256) {
            EXPECT_TRUE(Refused.isEmpty()) << Refused.toStdString();
            continue;
        }
        for (const QString& Part :
             {QStringLiteral("DejaVu Sans"), CardFileMessages::FieldName(QStringLiteral("FontSize")),
              QStringLiteral("300"), CardFileMessages::FieldName(QStringLiteral("CharHeight"))})
            EXPECT_TRUE(Refused.contains(Part)) << Refused.toStdString() << " lacks " << Part.toStdString();
    }
}

// Saving the files goes through the checked writer: a file that cannot be
// written fails the save with its reason, and the folder keeps the files it
// held before, none of them half replaced. An earlier file that takes its
// name back only at the undo is not named as kept; one the undo cannot put
// back is named with the hidden file that holds it.
TEST(ContentContainer, AFailedSaveKeepsTheFolderAsItWas)
{
    using TStep = TSafeFileWriter::TStep;
    const struct
    {
        const char* Name;
        TStep Step;          // the step that fails
        const char* File;    // for this file
        int CatalogueRestore; // how many times putting the catalogue back fails (-1: always)
    } Cases[] = {
        {"a region file cannot be written", TStep::Write, "p0_r0.acf", 0},
        {"the catalogue cannot replace the earlier one, which is put back by the undo", TStep::Replace, "ALL.ccf", 1},
        {"the earlier catalogue cannot be put back", TStep::Write, "p0_r0.acf", -1},
    };
    TScreen S;
    AddRegion<TPictureRegionInfo>(*S.Program, 0, 0, 64, 32);
    RCFBinaryFile Container(&S.Screen);
    struct TRestoreHook
    {
        ~TRestoreHook() { TSafeFileWriter::SetFailureHook({}); }
    } Restore;
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        QTemporaryDir Dir;
        const QDir Folder(Dir.path());
        const auto Read = [&](const QString& Name) {
            QFile File(Folder.filePath(Name));
            return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
        };
        {
            QFile Old(Folder.filePath(QStringLiteral("ALL.ccf")));
            ASSERT_TRUE(Old.open(QIODevice::WriteOnly));
            Old.write("the earlier catalogue");
        }
        int Restores = 0;
        TSafeFileWriter::SetFailureHook([&](TStep AStep, const QString& ATarget) {
            if (AStep == TStep::Restore && ATarget.endsWith(QStringLiteral("ALL.ccf")))
                return Case.CatalogueRestore < 0 || ++Restores <= Case.CatalogueRestore;
            return AStep == Case.Step && ATarget.endsWith(QLatin1String(Case.File));
        });
        QString Message;
        try {
            Container.SaveFilesToFolder(Dir.path());
            ADD_FAILURE() << "a file that could not be written was reported as saved";
        } catch (const ELedException& E) {
            Message = E.Message();
        }
        TSafeFileWriter::SetFailureHook({});
        EXPECT_TRUE(Message.contains(QLatin1String(Case.File))) << Message.toStdString();
        EXPECT_TRUE(Message.contains(QStringLiteral("No space left on device"))) << Message.toStdString();
        const QStringList Kept = Folder.entryList({QStringLiteral(".ALL.ccf.*.old")}, QDir::Files | QDir::Hidden);
        if (Case.CatalogueRestore >= 0) {
            EXPECT_FALSE(Message.contains(QStringLiteral(".old"))) << Message.toStdString();
            EXPECT_EQ(Folder.entryList(QDir::Files | QDir::Hidden), QStringList({"ALL.ccf"}));
            EXPECT_EQ(Read(QStringLiteral("ALL.ccf")), "the earlier catalogue");
        } else {
            ASSERT_EQ(Kept.size(), 1);
            EXPECT_EQ(Read(Kept.front()), "the earlier catalogue");
            EXPECT_TRUE(Message.contains(QDir::toNativeSeparators(Folder.filePath(Kept.front()))))
                << Message.toStdString();
            continue;
        }

        Container.SaveFilesToFolder(Dir.path());
        EXPECT_EQ(Read(QStringLiteral("ALL.ccf")), Container.Buffers()[0]);
        EXPECT_EQ(Read(QStringLiteral("p0_r0.acf")), Container.Buffers()[2]);
    }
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
    // The clock's 1-dot border leaves a 126 x 62 face, drawn as large as
    // the face of an unbordered clock of that size.
    const TRegionInfo& Clock = *P.Regions()->GetItem(2);
    EXPECT_EQ(Clock.FlashBorder()->GetBorderWidth(), 1);
    const auto Bordered = Render<ClockBinaryMatrixInfo>(MatrixType::mtClock, Clock, S.Monitor);
    TScreen Plain;
    const auto Face = Render<ClockBinaryMatrixInfo>(
        MatrixType::mtClock, *AddRegion<TClockRegionInfo>(*Plain.Program, 0, 0, 126, 62), Plain.Monitor);
    ASSERT_TRUE(Bordered && Face);
    EXPECT_EQ(Bordered->Dots.size(), Face->Dots.size());
    EXPECT_EQ(Bordered->Border.FrameHeight, 1);
    const auto Dial = Render<DialBinaryMatrixInfo>(MatrixType::mtDial, *P.Regions()->GetItem(3), S.Monitor);
    ASSERT_TRUE(Dial);
    EXPECT_EQ(Dial->HourRects.size(), 60);
    EXPECT_EQ(Int32At(Container.Buffers()[5], 20), 2202);
    QFile Font(Dir.filePath("ALL.TCF"));
    ASSERT_TRUE(Font.open(QIODevice::ReadOnly));
    EXPECT_EQ(Int32At(Font.readAll(), 4), Container.Buffers().last().size());
}

namespace {

// Walks card files by their own tables and announced sizes: every stored
// offset must be exactly where the data it names begins (each piece of data
// following the one before it in the file's order), every announced count
// and picture size must account for the bytes up to the next offset, and the
// last piece must end at the length the header announces. Dot-word sizes
// come from the announced picture sizes through the screen's packing.
class TCardFileWalker
{
public:
    explicit TCardFileWalker(const TDotPackSettings& ASettings) : FPacker(ASettings) {}

    // The container: its table points at the files back to back, each
    // holding what its header announces, its tag matching its name.
    void WalkContainer(const QByteArray& AContainer)
    {
        SCOPED_TRACE("container");
        ExpectHeader(AContainer, "RCF");
        const int Count = Int16At(AContainer, 10);
        int Next = 12 + 20 * Count;
        for (int I = 0; I < Count; ++I) {
            const int Entry = 12 + 20 * I;
            const QString Name = QString::fromLatin1(AContainer.mid(Entry + 4, 16).constData());
            SCOPED_TRACE(Name.toStdString());
            ASSERT_EQ(Int32At(AContainer, Entry), Next);
            ASSERT_LE(Next + 10, AContainer.size());
            const int Length = Int32At(AContainer, Next + 4);
            ASSERT_LE(Next + Length, AContainer.size());
            WalkFile(Name, AContainer.mid(Next, Length));
            Next += Length;
        }
        EXPECT_EQ(Next, AContainer.size());
    }

    void WalkFile(const QString& AName, const QByteArray& AFile)
    {
        SCOPED_TRACE(AName.toStdString());
        const QString Kind = AName.section(QLatin1Char('.'), -1).toUpper();
        ExpectHeader(AFile, Kind.toLatin1().constData());
        if (Kind == QLatin1String("CCF"))
            EXPECT_EQ(AFile.size(), 12 + 52 * Int16At(AFile, 10));
        else if (Kind == QLatin1String("PCF"))
            ExpectFramesAt(AFile, 12, 20 + 16 * Int16At(AFile, 10));
        else if (Kind == QLatin1String("BCF"))
            EXPECT_EQ(WalkMovingParts(AFile, 20, 14), AFile.size());
        else if (Kind == QLatin1String("TCF"))
            WalkFont(AFile);
        else if (Kind == QLatin1String("ACF"))
            WalkArea(AFile);
        else
            ADD_FAILURE() << "a file of unknown kind";
        ++FFiles;
    }

    // The area kinds walked, and the files.
    QList<int> AreaTypes() const { return FAreaTypes; }
    int Files() const { return FFiles; }

private:
    int Bytes(int AWidth, int AHeight) const { return int(FPacker.WordCount(AWidth, AHeight) * 2); }
    int GlyphBytes(const QByteArray& AFile, int ASizesAt, int ACount) const
    {
        return ACount * Bytes(ByteAt(AFile, ASizesAt + 2), ByteAt(AFile, ASizesAt + 3));
    }

    static void ExpectHeader(const QByteArray& AFile, const char* ATag)
    {
        ASSERT_GE(AFile.size(), 10);
        EXPECT_EQ(AFile.left(3), QByteArray(ATag));
        EXPECT_EQ(ByteAt(AFile, 3), 1);
        EXPECT_EQ(Int32At(AFile, 4), AFile.size());
        EXPECT_EQ(Int16At(AFile, 8), 0);
    }

    // The border record at ABorderAt points at AEnd, where its four frames
    // (the strip and its turns by 180, 270 and 90 degrees) fill the file to
    // its end; none when the border is off.
    void ExpectFramesAt(const QByteArray& AFile, int ABorderAt, int AEnd) const
    {
        EXPECT_EQ(Int32At(AFile, ABorderAt), AEnd) << "border frames";
        const int Width = ByteAt(AFile, ABorderAt + 4);
        const int Height = ByteAt(AFile, ABorderAt + 5);
        const bool On = ByteAt(AFile, ABorderAt + 7) != 0;
        const int Frames = On ? 2 * Bytes(Width, Height) + 2 * Bytes(Height, Width) : 0;
        EXPECT_EQ(On, Width > 0 && Height > 0);
        EXPECT_EQ(AEnd + Frames, AFile.size()) << "the frames end the file";
    }

    // The content picture of an area: the area inside its border.
    int FaceBytes(const QByteArray& AFile, int ABorderAt) const
    {
        const int Border = ByteAt(AFile, ABorderAt + 7) ? ByteAt(AFile, ABorderAt + 5) : 0;
        return Bytes(Int16At(AFile, 16) - 2 * Border, Int16At(AFile, 18) - 2 * Border);
    }

    // The element table (its offset at ATablesAt, the counts at ACountsAt),
    // the icon table, the tracks and the icons' dot words; where they end.
    int WalkMovingParts(const QByteArray& AFile, int ATablesAt, int ACountsAt) const
    {
        const int Elements = Int16At(AFile, ACountsAt);
        const int Icons = Int16At(AFile, ACountsAt + 2);
        const int ElementTable = ATablesAt + 8;
        const int IconTable = ElementTable + 12 * Elements;
        EXPECT_EQ(Int32At(AFile, ATablesAt), ElementTable);
        EXPECT_EQ(Int32At(AFile, ATablesAt + 4), IconTable);
        int Next = IconTable + 8 * Icons;
        for (int E = 0; E < Elements; ++E) {
            EXPECT_EQ(Int32At(AFile, ElementTable + 12 * E), Next) << "track of element " << E;
            Next += 8 * Int16At(AFile, ElementTable + 12 * E + 4);
        }
        for (int I = 0; I < Icons; ++I) {
            const int Icon = IconTable + 8 * I;
            EXPECT_EQ(Int32At(AFile, Icon), Next) << "dots of icon " << I;
            Next += Bytes(Int16At(AFile, Icon + 4), Int16At(AFile, Icon + 6));
        }
        return Next;
    }

    void WalkFont(const QByteArray& AFile) const
    {
        constexpr int Glyphs = 128;
        EXPECT_EQ(Int32At(AFile, 12), 16);
        const int GlyphBytes = ByteAt(AFile, 16 + 8) * ByteAt(AFile, 16 + 9) / 8;
        for (int K = 0; K < Glyphs; ++K)
            EXPECT_EQ(Int32At(AFile, 16 + 12 * K), 16 + 12 * Glyphs + K * GlyphBytes) << "glyph " << K;
        EXPECT_EQ(AFile.size(), 16 + 12 * Glyphs + Glyphs * GlyphBytes);
    }

    // Where a timing or temperature area keeps its parts.
    struct TDigitsLayout
    {
        int Face;        // where the face's dot words begin
        int UnitSize;    // the unit picture's width and height
        int UnitAt;      // the offset of the unit picture's dot words
        int DigitSizes;  // the digits' sizes, then left, top and their offset
        int DigitsAt;    // the offset of the digit glyphs
        int DigitCount;
    };

    // The face, the unit picture and the digit glyphs, back to back.
    void WalkFaceUnitsDigits(const QByteArray& AFile, const TDigitsLayout& ALayout) const
    {
        EXPECT_EQ(Int32At(AFile, 20), ALayout.Face);
        const int Unit = ALayout.Face + FaceBytes(AFile, 24);
        const int Digits = Unit + Bytes(Int16At(AFile, ALayout.UnitSize), Int16At(AFile, ALayout.UnitSize + 2));
        EXPECT_EQ(Int32At(AFile, ALayout.UnitAt), Unit);
        EXPECT_EQ(Int32At(AFile, ALayout.DigitsAt), Digits);
        ExpectFramesAt(AFile, 24, Digits + GlyphBytes(AFile, ALayout.DigitSizes, ALayout.DigitCount));
    }

    void WalkArea(const QByteArray& AFile)
    {
        const int Type = Int16At(AFile, 10);
        FAreaTypes << Type;
        switch (Type) {
        case 1: { // text and pictures: pages, each its dot words and companion
            EXPECT_EQ(Int32At(AFile, 20), 44);
            const int Pages = Int16At(AFile, 32);
            const int Border = ByteAt(AFile, 24 + 7) ? ByteAt(AFile, 24 + 5) : 0;
            const int InnerWidth = Int16At(AFile, 16) - 2 * Border;
            const int Column = Bytes(16, Int16At(AFile, 18) - 2 * Border); // 16 columns of the content's height
            int Next = 44 + 12 * Pages;
            for (int P = 0; P < Pages; ++P) {
                EXPECT_EQ(Int32At(AFile, 44 + 12 * P), Next) << "page " << P;
                const int End = P + 1 < Pages ? Int32At(AFile, 44 + 12 * (P + 1)) : Int32At(AFile, 24);
                const int Dots = End - Next - 8;
                // Whole columns of the content's height, at least its width.
                EXPECT_EQ(Dots % Column, 0) << "page " << P;
                EXPECT_GE(Dots / Column * 16, InnerWidth) << "page " << P;
                Next = End;
            }
            ExpectFramesAt(AFile, 24, Next);
            break;
        }
        case 2: { // clock: face, date, week-day and time glyphs
            EXPECT_EQ(Int32At(AFile, 20), 100);
            const int Date = 100 + FaceBytes(AFile, 24);
            const int Week = Date + GlyphBytes(AFile, 44, 10);
            const int Time = Week + GlyphBytes(AFile, 68, 7);
            EXPECT_EQ(Int32At(AFile, 64), Date);
            EXPECT_EQ(Int32At(AFile, 76), Week);
            EXPECT_EQ(Int32At(AFile, 96), Time);
            ExpectFramesAt(AFile, 24, Time + GlyphBytes(AFile, 80, 10));
            break;
        }
        case 3: { // dial: 60 positions per hand, each a rectangle and its picture
            constexpr int Positions = 3 * 60;
            EXPECT_EQ(Int32At(AFile, 32), 40);
            int Next = 40 + 12 * Positions + 2;
            EXPECT_EQ(Int32At(AFile, 20), Next);
            Next += FaceBytes(AFile, 24);
            for (int K = 0; K < Positions; ++K) {
                const int Entry = 40 + 12 * K;
                EXPECT_EQ(Int32At(AFile, Entry + 8), Next) << "hand picture " << K;
                Next += Bytes(Int16At(AFile, Entry + 4), Int16At(AFile, Entry + 6));
            }
            ExpectFramesAt(AFile, 24, Next);
            break;
        }
        case 4: // timing: face, unit labels, digits 0 to 9
            WalkFaceUnitsDigits(AFile, {68, 60, 64, 48, 56, 10});
            break;
        case 7: // flash text: the moving parts after the fixed part
            ExpectFramesAt(AFile, 20, WalkMovingParts(AFile, 36, 30));
            break;
        case 8:
        case 9: // temperature or humidity: face, unit, digits 0 to 9, ".", "-"
            WalkFaceUnitsDigits(AFile, {56, 48, 52, 36, 44, 12});
            break;
        case 10: // variable text: the area's picture
            EXPECT_EQ(Int32At(AFile, 20), 60);
            EXPECT_EQ(AFile.mid(32, 8), QByteArray("ALL.TCF\0", 8));
            ExpectFramesAt(AFile, 24, 60 + FaceBytes(AFile, 24));
            break;
        default:
            ADD_FAILURE() << "area type " << Type;
        }
    }

    DotWordPacker FPacker;
    QList<int> FAreaTypes;
    int FFiles = 0;
};

// Turns a flash border on as the editor does: the pattern loaded, then on.
void BorderOn(TRegionFlashBorder& ABorder)
{
    ABorder.SetStyle(ABorder.Style());
    ABorder.SetEnabled(true);
}

// A screen with one region of every kind (and a flash border on some, the
// program's border and its dynamic background), on a card of AColorMode with
// the grey setting AGrey (0 none, 2 256 levels).
std::unique_ptr<TLedFactory> MakeEveryKindScreen(int AColorMode, int AGrey)
{
    std::unique_ptr<TLedFactory> Screen = ProjectSample::MakeScreen(0, 1);
    TMonitorInfo& Monitor = *Screen->MonitorInfo();
    Monitor.SetColorMode(AColorMode);
    Monitor.SetColorGrayed(AGrey);
    TProgramInfo& Program = *Screen->Programs()->GetItem(0);
    BorderOn(*Program.FlashBorder());
    TRegionList& Regions = *Program.Regions();
    for (int R : {0, 2, 5}) // text, clock, temperature
        BorderOn(*Regions.GetItem(R)->FlashBorder());
    // The clock, dial and timing draw "now": a fixed one.
    for (int R = 0; R < Regions.Count(); ++R)
        if (auto* Timer = dynamic_cast<TTimerRegionInfo*>(Regions.GetItem(R)))
            Timer->SetClock([] { return QDateTime(QDate(2024, 3, 5), QTime(9, 41, 27)); });

    TRegionBaseInfo Base;
    Base.SetX(0);
    Base.SetY(33);
    Base.SetWidth(128);
    Base.SetHeight(30);
    auto* Flash = new TFlashTextRegionInfo(nullptr, &Base, Monitor.Width(), Monitor.Height());
    Flash->SetScreen(&Monitor);
    Regions.Add(Flash);
    Flash->SetText(QStringLiteral("Flash 闪烁"));
    BorderOn(*Flash->FlashBorder());
    Screen->SendTextSettings() = {QStringLiteral("宋体"), 12, QString()};
    return Screen;
}

// The first 16 hex digits of the SHA-256 of ABytes.
QString ShortHash(const QByteArray& ABytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(ABytes, QCryptographicHash::Sha256).toHex().left(16));
}

} // namespace

// Built for the USB disk on a single-colour, a dual-colour and a full-colour
// card: every file of both containers holds exactly what its tables and
// sizes announce.
TEST(ContentContainer, EveryStoredOffsetAndLengthPointsAtWhatItAnnounces)
{
    TTempAppFolder Folder;
    InstallBuiltInPictures();
    RegisterDynamicEffects();
    const struct
    {
        const char* Card;
        int ColorMode;
        int Grey; // the screen's grey setting: 0 none, 2 256 levels
    } Cards[] = {{"single colour", 0, 0}, {"dual colour", 1, 0}, {"full colour", 2, 2}};
    for (const auto& Card : Cards) {
        SCOPED_TRACE(Card.Card);
        const std::unique_ptr<TLedFactory> Screen = MakeEveryKindScreen(Card.ColorMode, Card.Grey);
        TMonitorInfo& Monitor = *Screen->MonitorInfo();

        const TScreenFileSet Files = TScreenFileSet::ForUsbDisk(*Screen);
        MatrixBase Packing;
        Packing.SetMonitorInfo(&Monitor);
        for (const QByteArray* Container : {&Files.Rcf, &Files.Rcx}) {
            TCardFileWalker Walker(Packing.PackSettings(GetScreenCardColorCode(Monitor)));
            Walker.WalkContainer(*Container);
            QList<int> Types = Walker.AreaTypes();
            std::sort(Types.begin(), Types.end());
            EXPECT_EQ(Types, QList<int>({1, 1, 2, 3, 4, 7, 9, 10}));
            EXPECT_EQ(Walker.Files(), 2 + 1 + 8 + 1); // catalogue, program, background, areas, font
        }
        EXPECT_EQ(Files.Rcf.size(), Files.Rcx.size());
        for (const QByteArray* Parameters : {&Files.Scf, &Files.Dcf}) {
            ASSERT_EQ(Parameters->size(), 78);
            EXPECT_EQ(Int32At(*Parameters, 4), 78);
        }
    }
}

// The whole file set of that screen on a full-colour card with 256 grey
// levels and on a dual-colour card, byte for byte: every content file under
// its card name, the parameter files and the USB container in both word
// orders. A change to how the files are built must leave every byte as it is.
TEST(ContentContainer, FileSetBytesArePinned)
{
    TTempAppFolder Folder;
    InstallBuiltInPictures();
    RegisterDynamicEffects();
    const struct
    {
        int ColorMode;
        int Grey;
        QStringList Hashes;
    } Cards[] = {{2, 2, {
          QStringLiteral("ALL.ccf a1269e80a8167444"), QStringLiteral("s_p0.pcf 7886af265170a110"),
          QStringLiteral("s_p0_b.bcf 048280e90b5f93ce"), QStringLiteral("p0_r0.acf 66071a3208aa2e37"),
          QStringLiteral("p0_r1.acf 2a781384c9f0e80e"), QStringLiteral("p0_r2.acf 4aff73c6cc8d063c"),
          QStringLiteral("p0_r3.acf 079b4f83ca57ee4a"), QStringLiteral("p0_r4.acf fd91e83b6218669c"),
          QStringLiteral("p0_r5.acf 3f12df7c9b5cc114"), QStringLiteral("p0_r6.acf 25368bc4f8cf5d27"),
          QStringLiteral("p0_r7.acf 550f17e689c8c518"), QStringLiteral("ALL.TCF ac94acab4b28edbe"),
          QStringLiteral("ALL.scf 5eef59c232bc3eb3"), QStringLiteral("ALL.dcf 3a453c30d4b50127"),
          QStringLiteral("ALL.rcf 134e09a4095c31b7"), QStringLiteral("ALL.rcx cff9570ac9477187")}},
                 {1, 0, {
          QStringLiteral("ALL.ccf a1269e80a8167444"), QStringLiteral("s_p0.pcf fd4c669897c1d478"),
          QStringLiteral("s_p0_b.bcf 83be4fbd1bd04c83"), QStringLiteral("p0_r0.acf d8b4534b55b8b392"),
          QStringLiteral("p0_r1.acf 90ac3c413838d69e"), QStringLiteral("p0_r2.acf d7f9fa9c49a49a4d"),
          QStringLiteral("p0_r3.acf 5d036f01d9974ec2"), QStringLiteral("p0_r4.acf 10056713ff5caf67"),
          QStringLiteral("p0_r5.acf dcc2f930338d9750"), QStringLiteral("p0_r6.acf a8cb107c10662e85"),
          QStringLiteral("p0_r7.acf 8429264292d8394e"), QStringLiteral("ALL.TCF ac94acab4b28edbe"),
          QStringLiteral("ALL.scf 3b8c681722086c12"), QStringLiteral("ALL.dcf 3a453c30d4b50127"),
          QStringLiteral("ALL.rcf 4665cb177bb868eb"), QStringLiteral("ALL.rcx 4ae559969f0b55dc")}}};
    for (const auto& Card : Cards) {
        SCOPED_TRACE(Card.ColorMode);
        TLedRandom::TPin Pin(7);
        const std::unique_ptr<TLedFactory> Screen = MakeEveryKindScreen(Card.ColorMode, Card.Grey);
        const TScreenFileSet Files = TScreenFileSet::ForUsbDisk(*Screen);
        QStringList Hashes;
        for (const TCardFileData& File : Files.Content)
            Hashes << File.Name + u' ' + ShortHash(File.Data);
        Hashes << QStringLiteral("ALL.scf ") + ShortHash(Files.Scf) << QStringLiteral("ALL.dcf ") + ShortHash(Files.Dcf)
               << QStringLiteral("ALL.rcf ") + ShortHash(Files.Rcf) << QStringLiteral("ALL.rcx ") + ShortHash(Files.Rcx);
        EXPECT_EQ(Hashes.join(u'\n').toStdString(), Card.Hashes.join(u'\n').toStdString());
    }
}

namespace {

// Each file of AFiles as its name and short hash.
QStringList FileSetHashes(const TScreenFileSet& AFiles)
{
    QStringList Hashes;
    for (const TCardFileData& File : AFiles.Content)
        Hashes << File.Name + u' ' + ShortHash(File.Data);
    Hashes << QStringLiteral("ALL.scf ") + ShortHash(AFiles.Scf) << QStringLiteral("ALL.sef ") + ShortHash(AFiles.Sef)
           << QStringLiteral("ALL.dcf ") + ShortHash(AFiles.Dcf) << QStringLiteral("ALL.rcf ") + ShortHash(AFiles.Rcf)
           << QStringLiteral("ALL.rcx ") + ShortHash(AFiles.Rcx);
    return Hashes;
}

// Every file under AFolder, with its size.
QStringList FolderTree(const QString& AFolder)
{
    QStringList Files;
    QDirIterator It(AFolder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (It.hasNext()) {
        It.next();
        Files << It.filePath() + u' ' + QString::number(It.fileInfo().size());
    }
    Files.sort();
    return Files;
}

} // namespace

// The workers build from a working copy of the screen: it gives the very
// files the screen gives, for a card and for a USB disk, with what the
// project's rows do not hold (a region left out by the check before a send,
// a text's colour runs, the clock the regions were given), and making it
// writes no file.
TEST(ContentContainer, AWorkingCopyBuildsTheScreensFilesAndWritesNothing)
{
    TTempAppFolder Folder;
    InstallBuiltInPictures();
    RegisterDynamicEffects();
    const std::unique_ptr<TLedFactory> Screen = MakeEveryKindScreen(2, 2);
    // The regions inside the program's border, as the editor keeps them.
    Screen->Programs()->GetItem(0)->SetSize(Screen->MonitorInfo()->Width(), Screen->MonitorInfo()->Height());
    TRegionList& Regions = *Screen->Programs()->GetItem(0)->Regions();
    Regions.GetItem(5)->SetSkipOnSend(true);
    auto& Text = static_cast<TTextRegionInfo&>(*Regions.GetItem(0));
    ASSERT_FALSE(Text.IsEmpty());
    auto Run = std::make_unique<TRichEditLedColor>();
    Run->Info.StartIndex = 0;
    Run->Info.EndIndex = 3;
    Run->LedColor.IsRandom = 1;
    Run->SetCharColors(std::make_unique<TRichEditLedColor::TCharColorList>(
        TRichEditLedColor::TCharColorList{TSignLedColor::Plain(0x0000FF), TSignLedColor::Plain(0x00FF00),
                                          TSignLedColor::Plain(0xFF0000)}));
    Text.Colors().Add(Run.release());

    const QStringList Before = FolderTree(Folder.Path());
    const std::unique_ptr<TLedFactory> Copy = Screen->MakeWorkingCopy();
    EXPECT_EQ(FolderTree(Folder.Path()), Before);
    ASSERT_EQ(Copy->Programs()->Count(), 1);
    ASSERT_EQ(Copy->Programs()->GetItem(0)->Regions()->Count(), Regions.Count());
    EXPECT_TRUE(Copy->Programs()->GetItem(0)->Regions()->GetItem(5)->SkipOnSend());

    const TScreenFileSet::TBuildSettings Settings[] = {TScreenFileSet::SettingsForCard(*Screen),
                                                       TScreenFileSet::SettingsForUsbDisk(*Screen)};
    for (const TScreenFileSet::TBuildSettings& Setting : Settings) {
        SCOPED_TRACE(Setting.Options.ForUsbDisk);
        // Random effect choices and colours repeat for each build.
        const auto Pinned = [&Setting](const TLedFactory& AScreen) {
            TLedRandom::TPin Pin(7);
            return TScreenFileSet::Build(AScreen, Setting);
        };
        const TScreenFileSet Own = Pinned(*Screen);
        const TScreenFileSet Copied = Pinned(*Copy);
        EXPECT_EQ(FileSetHashes(Copied).join(u'\n').toStdString(), FileSetHashes(Own).join(u'\n').toStdString());
        QStringList Names;
        for (const TCardFileData& File : Own.Content)
            Names << File.Name;
        EXPECT_FALSE(Names.contains(QStringLiteral("p0_r5.acf")));
    }
    EXPECT_EQ(FolderTree(Folder.Path()), Before);
}

// The copy a group send makes of a screen goes through the open project's
// rows (TLedFactory::Clone): it too gives the very files the screen gives,
// with what the rows do not hold (the send-text settings of the variable
// text, a region left out by the check before a send, the clock the regions
// were given).
TEST(ContentContainer, ACopyThroughTheProjectsRowsBuildsTheScreensFiles)
{
    TTempAppFolder Folder;
    InstallBuiltInPictures();
    RegisterDynamicEffects();
    TProjectDocument Document;
    QString Error;
    ASSERT_TRUE(Document.DataModule().OpenDatabase(Folder.File(QStringLiteral("test.ledprj")), &Error))
        << Error.toStdString();
    const auto Close = qScopeGuard([&Document] { Document.DataModule().OpenDatabase(QString()); });
    const std::unique_ptr<TLedFactory> Screen = MakeEveryKindScreen(2, 2);
    Screen->Programs()->GetItem(0)->SetSize(Screen->MonitorInfo()->Width(), Screen->MonitorInfo()->Height());
    TRegionList& Regions = *Screen->Programs()->GetItem(0)->Regions();
    Regions.GetItem(5)->SetSkipOnSend(true);

    const std::unique_ptr<TLedFactory> Copy = Screen->Clone(Document.Database(), true);
    ASSERT_EQ(Copy->Programs()->Count(), 1);
    ASSERT_EQ(Copy->Programs()->GetItem(0)->Regions()->Count(), Regions.Count());
    EXPECT_EQ(Copy->SendTextSettings(), Screen->SendTextSettings());
    const TScreenFileSet::TBuildSettings Setting = TScreenFileSet::SettingsForCard(*Screen);
    const auto Pinned = [&Setting](const TLedFactory& AScreen) {
        TLedRandom::TPin Pin(7);
        return TScreenFileSet::Build(AScreen, Setting);
    };
    const TScreenFileSet Own = Pinned(*Screen);
    TScreenFileSet Copied;
    try {
        Copied = Pinned(*Copy);
    } catch (const std::exception& Failure) {
        FAIL() << Failure.what();
    }
    QStringList Names;
    QStringList CopiedNames;
    for (const TCardFileData& File : Own.Content)
        Names << File.Name;
    for (const TCardFileData& File : Copied.Content)
        CopiedNames << File.Name;
    EXPECT_EQ(CopiedNames.join(u' ').toStdString(), Names.join(u' ').toStdString());
    EXPECT_FALSE(Names.contains(QStringLiteral("p0_r5.acf")));
    for (const TCardFileData& File : Own.Content) {
        const auto Same = std::find_if(Copied.Content.begin(), Copied.Content.end(), [&File](const TCardFileData& A) {
            return A.Name == File.Name;
        });
        EXPECT_TRUE(Same != Copied.Content.end() && Same->Data == File.Data) << File.Name.toStdString();
    }
}

// The build looks at its cancel flag after the program and after each
// region, and tells how far it is on the thread that builds.
TEST(ContentContainer, ABuildReportsEachStepAndStopsAtItsCancelFlag)
{
    TTempAppFolder Folder;
    InstallBuiltInPictures();
    RegisterDynamicEffects();
    const std::unique_ptr<TLedFactory> Screen = MakeEveryKindScreen(1, 0);
    const int Steps = 1 + Screen->Programs()->GetItem(0)->Regions()->Count();
    const TScreenFileSet::TBuildSettings Settings = TScreenFileSet::SettingsForUsbDisk(*Screen);

    std::atomic<bool> Cancelled{false};
    QList<int> Seen;
    TBuildWatch Watch;
    Watch.Cancelled = &Cancelled;
    Watch.Progress = [&](int ADone, int ACount) {
        EXPECT_EQ(ACount, Steps);
        Seen << ADone;
    };
    const TScreenFileSet Files = TScreenFileSet::Build(*Screen, Settings, &Watch);
    QList<int> All(Steps);
    std::iota(All.begin(), All.end(), 1);
    EXPECT_EQ(Seen, All);
    EXPECT_FALSE(Files.Rcx.isEmpty());

    for (const int StopAt : {0, 1, 3}) {
        Seen.clear();
        Cancelled = StopAt == 0;
        Watch.Progress = [&](int ADone, int) {
            Seen << ADone;
            if (ADone == StopAt)
                Cancelled = true;
        };
        EXPECT_THROW(TScreenFileSet::Build(*Screen, Settings, &Watch), EBuildCancelled) << StopAt;
        // Compared as vectors: Qt's list comparison hands memcmp a null
        // pointer for two empty lists, which the sanitizer build refuses.
        const QList<int> Expected = All.mid(0, StopAt);
        EXPECT_EQ(std::vector<int>(Seen.cbegin(), Seen.cend()), std::vector<int>(Expected.cbegin(), Expected.cend()))
            << StopAt;
    }
}

// A flash text without text that the check before a send did not leave out
// (its background is coloured) gives no area file: the build names it, with
// its program and why, instead of dropping it without a word.
TEST(ContentContainer, AFlashTextWithoutTextIsNamedAsLeftOut)
{
    TTempAppFolder Folder;
    InstallBuiltInPictures();
    RegisterDynamicEffects();
    const std::unique_ptr<TLedFactory> Screen = MakeEveryKindScreen(1, 0);
    TProgramInfo& Program = *Screen->Programs()->GetItem(0);
    auto& Flash = static_cast<TFlashTextRegionInfo&>(*Program.Regions()->GetItem(7));
    Flash.BaseInfo()->SetName(QStringLiteral("闪字"));
    ASSERT_FALSE(Flash.IsEmpty());
    EXPECT_TRUE(TScreenFileSet::ForCard(*Screen).LeftOut.isEmpty());

    Flash.SetText(QString());
    EXPECT_TRUE(Flash.IsEmpty());
    const TScreenFileSet Files = TScreenFileSet::ForCard(*Screen);
    ASSERT_EQ(Files.LeftOut.size(), 1);
    EXPECT_EQ(Files.LeftOut.first(), Program.Name() + QStringLiteral(" / 闪字（没有文字）"));
    for (const TCardFileData& File : Files.Content)
        EXPECT_NE(File.Name, QStringLiteral("p0_r7.acf"));
    // Blanks are no text either, though their card file shows them.
    Flash.SetText(QStringLiteral("  \t"));
    EXPECT_TRUE(Flash.IsEmpty());
    EXPECT_EQ(CardFileMessages::RegionsLeftOut({QStringLiteral("节目1 / 闪字（没有文字）")}),
              QStringLiteral("以下内容没有包含在内：\n节目1 / 闪字（没有文字）"));
}

// Items of a picture region that cannot be read are named as left out, each
// with its program, region and file, those of a region the check before the
// send left out as well; what the card gets stays as it was: the picture
// that is gone and the table without its picture give no page, a picture
// that does not decode a black one.
TEST(ContentContainer, ItemsThatCannotBeReadAreNamedAsLeftOut)
{
    using namespace PictureFixtures;
    TTempAppFolder Folder;
    const QString Files = Folder.File(QStringLiteral("files"));
    TScreen S;
    S.Program->SetName(QStringLiteral("节目A"));
    auto* Pictures = AddRegion<TPictureRegionInfo>(*S.Program, 0, 0, 64, 32, QStringLiteral("图片"));
    auto* Texts = AddRegion<TPictureRegionInfo>(*S.Program, 64, 0, 64, 32, QStringLiteral("文字"));
    const struct
    {
        const char* Name;
        TPictureRegionInfo* Region;
        quint8 Type;
        QString File;
        bool LeftOut;
    } Cases[] = {
        {"a picture", Pictures, TRtfRegion::TypePicture, WriteGood(Files, QStringLiteral("good.png")), false},
        {"a moved picture", Pictures, TRtfRegion::TypePicture, Files + QStringLiteral("/moved.png"), true},
        {"a JPEG of 2000 scans", Pictures, TRtfRegion::TypePicture,
         Write(Files, {QStringLiteral("scans.jpg"), JpegWithScans(2000)}), true},
        {"a picture cut inside its image data", Pictures, TRtfRegion::TypePicture,
         Write(Files, {QStringLiteral("truncated.gif"), TruncatedGif()}), true},
        {"a moved table", Pictures, TRtfRegion::TypeGrid, Files + QStringLiteral("/moved.cgr"), true},
        {"a moved rich text of a region left out", Texts, TRtfRegion::TypeRtf, Files + QStringLiteral("/moved.rtf"),
         true},
    };
    for (const auto& Case : Cases)
        ASSERT_NE(Case.Region->AddItem(Case.Type, Case.File, false, false), nullptr) << Case.Name;
    Texts->SetSkipOnSend(true);

    const TScreenFileSet Set = TScreenFileSet::ForCard(S.Screen);
    QStringList Expected;
    for (const auto& Case : Cases)
        if (Case.LeftOut)
            Expected << Case.Name;
    ASSERT_EQ(Set.LeftOut.size(), Expected.size()) << Set.LeftOut.join(u'\n').toStdString();
    int Named = 0;
    for (const auto& Case : Cases) {
        if (!Case.LeftOut)
            continue;
        SCOPED_TRACE(Case.Name);
        const QString& Line = Set.LeftOut[Named++];
        EXPECT_TRUE(Line.contains(QStringLiteral("节目A")) && Line.contains(Case.Region->BaseInfo()->Name()) &&
                    Line.contains(QDir::toNativeSeparators(Case.File)))
            << Line.toStdString();
    }
    QStringList Names;
    for (const TCardFileData& File : Set.Content) {
        Names << File.Name;
        if (File.Name == QStringLiteral("p0_r0.acf")) {
            EXPECT_EQ(Int16At(File.Data, 32), 3); // the picture and two black pages
        }
    }
    EXPECT_EQ(Names, QStringList({"ALL.ccf", "s_p0.pcf", "p0_r0.acf"}));
}

// A picture background whose pictures cannot all be read is sent as before
// (each such picture black) and names those pictures with its program.
TEST(ContentContainer, PicturesOfABackgroundThatCannotBeReadAreNamedAsLeftOut)
{
    using namespace PictureFixtures;
    TTempAppFolder Folder;
    RegisterDynamicEffects();
    const QString Files = Folder.File(QStringLiteral("files"));
    TScreen S;
    S.Program->SetName(QStringLiteral("节目A"));
    AddRegion<TPictureRegionInfo>(*S.Program, 0, 0, 64, 32)
        ->AddItem(TRtfRegion::TypePicture, WriteGood(Files, QStringLiteral("item.png")), false, false);
    const QString Moved = Files + QStringLiteral("/moved.png");
    const QString Scans = Write(Files, {QStringLiteral("scans.jpg"), JpegWithScans(2000)});
    S.Program->SetDynamicBackgroundMode(TProgramInfo::DynamicBackgroundModeSlideshow);
    S.Program->SetDynamicBackgroundImages({WriteGood(Files, QStringLiteral("good.png")), Moved, Scans});
    S.Program->SetEnabledDynamicBackground(true);

    const TScreenFileSet Set = TScreenFileSet::ForCard(S.Screen);
    ASSERT_EQ(Set.LeftOut.size(), 2) << Set.LeftOut.join(u'\n').toStdString();
    for (int I = 0; I < 2; ++I) {
        const QString Named = QDir::toNativeSeparators(I == 0 ? Moved : Scans);
        EXPECT_TRUE(Set.LeftOut[I].contains(QStringLiteral("节目A")) && Set.LeftOut[I].contains(Named))
            << Set.LeftOut[I].toStdString();
    }
    QStringList Names;
    for (const TCardFileData& File : Set.Content)
        Names << File.Name;
    EXPECT_EQ(Names, QStringList({"ALL.ccf", "s_p0.pcf", "s_p0_b.bcf", "p0_r0.acf"}));
}

// The colour files of a text region and of a picture item that cannot be
// read (gone, a named pipe, a folder, a link to nothing) or are damaged are
// named as left out, each with its program, region and file, by the build
// for a card and by the one from a working copy; the card gets each text as
// it gets a text without colour runs. Why is told in the language of the
// build, not in the one of the load.
TEST(ContentContainer, ColourFilesThatCannotBeReadAreNamedAsLeftOut)
{
    TTempAppFolder Folder(true);
    InstallBuiltInPictures();
    RegisterDynamicEffects();
    const std::unique_ptr<TLedFactory> Screen = MakeEveryKindScreen(1, 0);
    TProgramInfo& Program = *Screen->Programs()->GetItem(0);
    // The regions inside the program's border, as the editor keeps them.
    Program.SetSize(Screen->MonitorInfo()->Width(), Screen->MonitorInfo()->Height());
    auto& Text = static_cast<TTextRegionInfo&>(*Program.Regions()->GetItem(0));
    auto& Picture = static_cast<TPictureRegionInfo&>(*Program.Regions()->GetItem(1));
    TRtfRegion& Item = *Picture.Items().GetItem(0);
    ASSERT_EQ(Item.RtfType(), TRtfRegion::TypeRtf);
    const auto AreaFiles = [](const TScreenFileSet& ASet) {
        QByteArrayList Areas;
        for (const TCardFileData& File : ASet.Content)
            if (File.Name == QStringLiteral("p0_r0.acf") || File.Name == QStringLiteral("p0_r1.acf"))
                Areas << File.Data;
        return Areas;
    };
    const TScreenFileSet Plain = TScreenFileSet::ForCard(*Screen);
    ASSERT_TRUE(Plain.LeftOut.isEmpty()) << Plain.LeftOut.join(u'\n').toStdString();
    ASSERT_EQ(AreaFiles(Plain).size(), 2);

    QImage Pattern(2, 2, QImage::Format_RGB32);
    Pattern.fill(Qt::green);
    for (TListRichEditLedColor* Runs : {&Text.Colors(), &Item.Colors()}) {
        auto* Run = new TRichEditLedColor;
        Run->Info.StartIndex = 0;
        Run->Info.EndIndex = 4;
        Run->LedColor.Bitmap = Pattern;
        Runs->Add(Run);
    }
    Text.SaveColorFile();
    Item.SaveColorFile();
    const QStringList Files = {Text.ColorFile(), Item.ColorFile()};
    QList<QByteArray> Bytes;
    for (const QString& Name : Files) {
        QFile Colours(Name);
        ASSERT_TRUE(Colours.open(QIODevice::ReadOnly)) << Name.toStdString();
        Bytes << Colours.readAll();
    }
    ASSERT_NE(AreaFiles(TScreenFileSet::ForCard(*Screen)), AreaFiles(Plain)); // the runs show

    const struct
    {
        const char* Name;
        std::function<bool(const QString&, const QByteArray&)> Spoil;
        // Why, in the shipped English texts.
        const char* English;
    } Cases[] = {
        {"gone", [](const QString&, const QByteArray&) { return true; }, "cannot be read (it does not exist)"},
        {"a named pipe", [](const QString& A, const QByteArray&) { return MakeOddEntry(TOddEntry::Pipe, A); },
         "cannot be read (it is no ordinary file"},
        {"a folder", [](const QString& A, const QByteArray&) { return MakeOddEntry(TOddEntry::Folder, A); },
         "cannot be read (it is a folder)"},
        {"a link to nothing", [](const QString& A, const QByteArray&) { return MakeOddEntry(TOddEntry::Dangling, A); },
         "cannot be read (it is a link to a file that does not exist"},
        {"cut short",
         [](const QString& A, const QByteArray& B) {
             QFile Short(A);
             return Short.open(QIODevice::WriteOnly) && Short.write(B.left(7)) == 7;
         },
         "is damaged"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        for (int I = 0; I < Files.size(); ++I) {
            ASSERT_TRUE(QFile::remove(Files[I]));
            ASSERT_TRUE(Case.Spoil(Files[I], Bytes[I]));
        }
        Text.LoadColorFile();
        Item.LoadColorFile();
        const TScreenFileSet Sets[] = {
            TScreenFileSet::ForCard(*Screen),
            TScreenFileSet::Build(*Screen->MakeWorkingCopy(), TScreenFileSet::SettingsForCard(*Screen))};
        for (const TScreenFileSet& Set : Sets) {
            ASSERT_EQ(Set.LeftOut.size(), 2) << Set.LeftOut.join(u'\n').toStdString();
            for (int I = 0; I < 2; ++I) {
                const QString& Line = Set.LeftOut[I];
                EXPECT_TRUE(Line.contains(Program.Name()) &&
                            Line.contains(Program.Regions()->GetItem(I)->BaseInfo()->Name()) &&
                            Line.contains(QDir::toNativeSeparators(Files[I])))
                    << Line.toStdString();
            }
            EXPECT_EQ(AreaFiles(Set), AreaFiles(Plain));
        }
        // Loaded with the built-in (Chinese) texts, built after a switch to English.
        TLanguageHandler::SetGlobal(std::make_unique<TLanguageHandler>(QLocale(QLocale::English, QLocale::UnitedStates)));
        const auto BuiltIn = qScopeGuard([] { TLanguageHandler::SetGlobal(nullptr); });
        const TScreenFileSet InEnglish[] = {
            TScreenFileSet::ForCard(*Screen),
            TScreenFileSet::Build(*Screen->MakeWorkingCopy(), TScreenFileSet::SettingsForCard(*Screen))};
        for (const TScreenFileSet& Set : InEnglish) {
            ASSERT_EQ(Set.LeftOut.size(), 2) << Set.LeftOut.join(u'\n').toStdString();
            for (const QString& Line : Set.LeftOut)
                EXPECT_TRUE(Line.contains(QString::fromLatin1(Case.English))) << Line.toStdString();
        }
        for (int I = 0; I < Files.size(); ++I)
            ASSERT_TRUE(PutFileBack(Files[I], Bytes[I]));
    }
}

// A picture whose data ends before the picture does (a copy that stopped)
// is named as damaged, with its program and region, by the content built for
// the card, as a picture of a picture background is; it goes as a black page
// like any picture that cannot be read, and the rest goes as before. A
// picture with bytes after its end is whole.
TEST(ContentContainer, PicturesCutShortAreNamedAsDamaged)
{
    using namespace PictureFixtures;
    TTempAppFolder Folder;
    RegisterDynamicEffects();
    const QString Files = Folder.File(QStringLiteral("files"));
    const QImage Noise = NoisePicture(64, 64);
    TScreen S;
    S.Program->SetName(QStringLiteral("节目A"));
    auto* Pictures = AddRegion<TPictureRegionInfo>(*S.Program, 0, 0, 64, 32, QStringLiteral("图片"));
    const struct
    {
        const char* Name;
        QString File;
        bool Cut;
    } Cases[] = {
        {"a whole PNG", WriteGood(Files, QStringLiteral("good.png")), false},
        {"a JPEG cut inside its scan data", Write(Files, {QStringLiteral("cut.jpg"), JpegCutShort(false)}), true},
        {"a progressive JPEG cut short", Write(Files, {QStringLiteral("cutp.jpg"), JpegCutShort(true)}), true},
        {"a PNG cut inside its image data", Write(Files, {QStringLiteral("cut.png"), PngCutShort()}), true},
        {"a PNG without its end chunk", Write(Files, {QStringLiteral("noend.png"), PngWithoutEnd()}), true},
        {"a BMP cut inside its dots", Write(Files, {QStringLiteral("cut.bmp"), BitmapCutShort()}), true},
        {"a JPEG with bytes after its end",
         Write(Files, {QStringLiteral("trailer.jpg"), WithTrailer(Jpeg(Noise, false))}), false},
    };
    for (const auto& Case : Cases)
        ASSERT_NE(Pictures->AddItem(TRtfRegion::TypePicture, Case.File, false, false), nullptr) << Case.Name;
    const QString CutBackground = Write(Files, {QStringLiteral("background.jpg"), JpegCutShort(false)});
    S.Program->SetDynamicBackgroundMode(TProgramInfo::DynamicBackgroundModeSlideshow);
    S.Program->SetDynamicBackgroundImages({WriteGood(Files, QStringLiteral("back.png")), CutBackground});
    S.Program->SetEnabledDynamicBackground(true);

    const TScreenFileSet Set = TScreenFileSet::ForCard(S.Screen);
    QStringList Expected;
    for (const auto& Case : Cases)
        if (Case.Cut)
            Expected << Case.File;
    Expected << CutBackground;
    const QString Damaged = QStringLiteral("损坏或不完整");
    ASSERT_EQ(Set.LeftOut.size(), Expected.size()) << Set.LeftOut.join(u'\n').toStdString();
    for (const QString& File : Expected) {
        SCOPED_TRACE(File.toStdString());
        const auto Line = std::find_if(Set.LeftOut.begin(), Set.LeftOut.end(), [&File](const QString& ALine) {
            return ALine.contains(QDir::toNativeSeparators(File));
        });
        ASSERT_NE(Line, Set.LeftOut.end()) << Set.LeftOut.join(u'\n').toStdString();
        EXPECT_TRUE(Line->contains(QStringLiteral("节目A")) && Line->contains(Damaged)) << Line->toStdString();
        if (File != CutBackground) {
            EXPECT_TRUE(Line->contains(QStringLiteral("图片"))) << Line->toStdString();
        }
    }
    QStringList Names;
    for (const TCardFileData& File : Set.Content) {
        Names << File.Name;
        if (File.Name == QStringLiteral("p0_r0.acf")) {
            EXPECT_EQ(Int16At(File.Data, 32), int(std::size(Cases))); // a page for each item, black for a cut one
        }
    }
    EXPECT_EQ(Names, QStringList({"ALL.ccf", "s_p0.pcf", "s_p0_b.bcf", "p0_r0.acf"}));
}

// Pictures whose names hold a named pipe or a link to an endless device are
// named as left out at once, with the reader's reason, when the content for
// the card is built: a picture, a GIF and a table's picture of a picture
// region, and a picture of a picture background. In a process of its own
// with a bounded wait and a memory cap: a read that waits on the pipe or goes
// on without end fails the test.
TEST(ContentContainer, PicturesHoldingNoRegularFileAreNamedAsLeftOutAtOnce)
{
    if (!qEnvironmentVariableIsSet("LEDSIGN_ODD_CONTENT_PICTURES")) {
        FreshProcess::ExpectCasePasses(
            "LEDSIGN_ODD_CONTENT_PICTURES", QStringLiteral("1"),
            QStringLiteral("ContentContainer.PicturesHoldingNoRegularFileAreNamedAsLeftOutAtOnce"));
        return;
    }
    MemoryCap::Apply();
    TTempAppFolder Folder;
    RegisterDynamicEffects();
    const struct
    {
        const char* Name;
        TOddEntry Entry;
    } Entries[] = {{"a named pipe", TOddEntry::Pipe}, {"a link to an endless device", TOddEntry::Device}};
    for (const auto& Entry : Entries) {
        SCOPED_TRACE(Entry.Name);
        const QString Files = Folder.File(QString::fromLatin1(Entry.Name).replace(u' ', u'-'));
        ASSERT_TRUE(QDir().mkpath(Files));
        const auto Odd = [&](const char* AName) {
            const QString Path = Files + u'/' + QLatin1String(AName);
            EXPECT_TRUE(MakeOddEntry(Entry.Entry, Path)) << AName;
            return Path;
        };
        TScreen S;
        S.Program->SetName(QStringLiteral("节目A"));
        auto* Region = AddRegion<TPictureRegionInfo>(*S.Program, 0, 0, 64, 32);
        // A table item names its table; the picture made of it is the odd entry.
        const QString Table = Files + QStringLiteral("/table.cgr");
        const QStringList Named = {Odd("picture.png"), Odd("animation.gif"), Odd("table.cgr.bmp"),
                                   Odd("background.png")};
        Region->AddItem(TRtfRegion::TypePicture, Named[0], false, false);
        Region->AddItem(TRtfRegion::TypeGif, Named[1], false, false);
        Region->AddItem(TRtfRegion::TypeGrid, Table, false, false);
        S.Program->SetDynamicBackgroundMode(TProgramInfo::DynamicBackgroundModeSlideshow);
        S.Program->SetDynamicBackgroundImages({Named[3]});
        S.Program->SetEnabledDynamicBackground(true);

        const TScreenFileSet Set = TScreenFileSet::ForCard(S.Screen);
        ASSERT_EQ(Set.LeftOut.size(), Named.size()) << Set.LeftOut.join(u'\n').toStdString();
        for (const QString& Name : Named) {
            const QString Why = TRegularFileReader::Check(Name, 1).Reason;
            const QString Native = QDir::toNativeSeparators(Name);
            const auto NamesIt = [&](const QString& ALine) {
                return ALine.contains(QStringLiteral("节目A")) && ALine.contains(Native) && ALine.contains(Why);
            };
            EXPECT_TRUE(std::any_of(Set.LeftOut.begin(), Set.LeftOut.end(), NamesIt))
                << Name.toStdString() << '\n'
                << Set.LeftOut.join(u'\n').toStdString();
        }
    }
}
