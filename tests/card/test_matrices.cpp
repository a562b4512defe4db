#include "cardfilebytes.h"
#include "matrixrendering.h"

#include "card/files/ccfbinaryfile.h"
#include "card/files/dcfbinaryfile.h"
#include "card/files/pcfbinaryfile.h"
#include "card/files/scfbinaryfile.h"
#include "card/files/teletextacfbinaryfile.h"
#include "card/matrix/binary/hypertextmatrixinfo.h"
#include "card/matrix/textmatrix.h"
#include "card/matrix/typematrixpickermanager.h"
#include "common/core/classregistry.h"
#include "common/graphics/flashborderpatterns.h"
#include "model/program/programinfo.h"
#include "model/program/programlist.h"
#include "model/regionkinds/pictureregioninfo.h"
#include "model/regionkinds/rtfregion.h"
#include "model/regionkinds/textregioninfo.h"
#include "model/regions/regionbaseinfo.h"
#include "model/regions/regiondisplayinfo.h"
#include "model/regions/regionflashborder.h"
#include "model/screen/cardvalues.h"
#include "model/screen/ledfactory.h"
#include "model/screen/monitorinfo.h"
#include "render/pictures/gifwriter.h"
#include "render/pictures/resourcehelper.h"
#include "render/richtext/signolerichedit.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

template <typename TKind>
std::unique_ptr<TKind> MakeRegion(int AX, int AWidth = 64, int AHeight = 32)
{
    TRegionBaseInfo Base;
    Base.SetX(AX);
    Base.SetY(0);
    Base.SetWidth(AWidth);
    Base.SetHeight(AHeight);
    return std::make_unique<TKind>(nullptr, &Base, 256, 64);
}

// One line of text in a 12-point font: about 16 dots per character.
void TakeText(TTextRegionInfo& ARegion, const QString& AText)
{
    TSignOleRichEdit Editor;
    Editor.SetRTF(QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 SimSun;}}{\\colortbl;\\red255\\green0\\blue0;}"
                                 "\\f0\\fs24\\cf1 %1}")
                      .arg(AText));
    ARegion.UpdateFromEditor(Editor);
}

QString WritePicture(const QTemporaryDir& ADir, const QString& AName, QRgb AColor)
{
    QImage Image(64, 32, QImage::Format_RGB32);
    Image.fill(AColor);
    const QString Path = ADir.filePath(AName);
    Image.save(Path);
    return Path;
}

QString WriteGif(const QTemporaryDir& ADir, int AFrames)
{
    TGifWriter Writer({qRgb(0, 0, 0), qRgb(255, 0, 0), qRgb(0, 255, 0)});
    for (int I = 0; I < AFrames; ++I) {
        QImage Frame(16, 16, QImage::Format_RGB32);
        Frame.fill(I % 2 ? qRgb(255, 0, 0) : qRgb(0, 255, 0));
        Writer.AddFrame(Frame, 100);
    }
    const QString Path = ADir.filePath(QStringLiteral("anim.gif"));
    QFile File(Path);
    File.open(QIODevice::WriteOnly);
    File.write(Writer.ToByteArray());
    return Path;
}

std::unique_ptr<HyperTextMatrixInfo> RenderArea(MatrixType AType, const TRegionInfo& ARegion, const TMonitorInfo& AMonitor)
{
    return RenderMatrix<HyperTextMatrixInfo>(AType, ARegion, AMonitor);
}

// The text/picture area file of AInfo as the card gets it.
QByteArray AreaFile(const HyperTextMatrixInfo& AInfo)
{
    return TeleTextACFBinaryFile(AInfo).BuildBytes(TBinaryFileBuildOptions());
}

// Bytes 4 to 11 of page AIndex's SHOWPARADCB in the area file AAcf (its
// records follow one another from byte 44): animate code, 0, speed, stay
// time's low byte, 0, 0, its high byte, jump dots.
QByteArray RecordBytes(const QByteArray& AAcf, int AIndex)
{
    return AAcf.mid(44 + 12 * AIndex + 4, 8);
}

// The SHOWPARAEXDCB written after the dot words of page AIndex: A and B.
std::pair<int, int> CompanionOf(const QByteArray& AAcf, const HyperTextMatrixInfo& AInfo, int AIndex)
{
    const int At = Int32At(AAcf, 44 + 12 * AIndex) + 2 * int(AInfo.PageDots[size_t(AIndex)].size());
    return {Int16At(AAcf, At), Int16At(AAcf, At + 2)};
}

// The pages of AInfo, last first.
std::vector<TDotWords> Reversed(const HyperTextMatrixInfo& AInfo)
{
    return {AInfo.PageDots.rbegin(), AInfo.PageDots.rend()};
}

// An RTF file of ALines lines of 9-point text (two to a page 32 dots high).
QString WriteRtfLines(const QTemporaryDir& ADir, int ALines)
{
    QByteArray Rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 SimSun;}}{\\colortbl;\\red255\\green0\\blue0;}\\f0\\fs18\\cf1 ";
    for (int I = 1; I <= ALines; ++I)
        Rtf += "LINE" + QByteArray::number(I) + (I < ALines ? "\\par " : "}");
    const QString Path = ADir.filePath(QStringLiteral("lines.rtf"));
    QFile File(Path);
    File.open(QIODevice::WriteOnly);
    File.write(Rtf);
    return Path;
}

} // namespace

TEST(MatrixPicker, KeepsOneMatrixPerKindAndRefusesKindsWithoutClass)
{
    TypeMatrixPickerManager& Picker = GetTypeMatrixPickerManager();
    EXPECT_EQ(&Picker.GetMatrix(MatrixType::mtText), &Picker.GetMatrix(MatrixType::mtText));
    EXPECT_NE(&Picker.GetMatrix(MatrixType::mtText), &Picker.GetMatrix(MatrixType::mtTeleText));
    try {
        Picker.Render(MatrixType::mtLunar, nullptr, 1, {}, nullptr, {});
        FAIL() << "a kind without a class was rendered";
    } catch (const EClassNotFound& E) {
        EXPECT_EQ(E.Message(), QStringLiteral("Class LunarMatrix not found"));
    }
    EXPECT_EQ(Picker.Render(MatrixType::mtText, nullptr, 1, {}, nullptr, {}), nullptr);
}

TEST(ProgramMatrix, BorderFramesAndLength)
{
    TMonitorInfo Monitor;
    InstallBuiltInPictures();
    TProgramInfo Program(nullptr, 128, 32);
    auto Plain = GetTypeMatrixPickerManager().Render(MatrixType::mtProgram, &Program, 1, {}, &Monitor, GetColorFilter().Settings());
    ASSERT_TRUE(Plain);
    EXPECT_EQ(Plain->BodyLength, 10);
    EXPECT_TRUE(Plain->BorderFrames.empty());
    EXPECT_EQ(Plain->AreaRect, RECTANGULARPARADCB{});

    Program.FlashBorder()->SetEnabled(true);
    Program.FlashBorder()->SetDirection(TRegionFlashBorder::DirectionFlashing);
    auto Framed = GetTypeMatrixPickerManager().Render(MatrixType::mtProgram, &Program, 1, {}, &Monitor, GetColorFilter().Settings());
    ASSERT_EQ(Framed->BorderFrames.size(), 4u);
    EXPECT_EQ(Framed->Border.Flags, 0xA1);
    EXPECT_GT(Framed->Border.FrameWidth, 0);
    EXPECT_EQ(Framed->Border.FrameHeight, LoadBorderBitmap(1, 0).height());
    qint64 Bytes = 0;
    for (const TDotWords& Frame : Framed->BorderFrames)
        Bytes += 2 * qint64(Frame.size());
    EXPECT_EQ(Framed->BodyLength, 10 + Bytes);
}

TEST(ProgramMatrix, BorderFramesAreFilteredWithTheBuildsOwnColourFilter)
{
    // The build hands its filter down as a value; the shared filter stays
    // as it is meanwhile, so only the value can make the frames differ.
    TMonitorInfo Monitor;
    InstallBuiltInPictures();
    TProgramInfo Program(nullptr, 128, 32);
    Program.FlashBorder()->SetEnabled(true);
    // A border of many colours, packed for a full-colour card.
    Program.FlashBorder()->SetStyle(3);
    Program.FlashBorder()->SetStyleIndex(5);
    const TColorFilterSettings Shared = GetColorFilter().Settings();
    auto Frames = [&](int AKind) {
        TColorFilter Filter;
        Filter.SetColorMode(AKind, 0);
        return GetTypeMatrixPickerManager()
            .Render(MatrixType::mtProgram, &Program, 3, {}, &Monitor, Filter.Settings())
            ->BorderFrames;
    };
    const auto Full = Frames(3);
    const auto Single = Frames(1);
    EXPECT_EQ(Full.size(), 4u);
    EXPECT_NE(Single, Full);
    EXPECT_EQ(Frames(1), Single);
    EXPECT_TRUE(GetColorFilter().Settings().MapsLike(Shared));
}

TEST(TextMatrix, PagesRecordsAndCompanions)
{
    TMonitorInfo Monitor;
    auto Region = MakeRegion<TTextRegionInfo>(0);
    TakeText(*Region, QStringLiteral("ABCDEFGHIJKL"));
    Region->DisplayInfo()->SetModeIndex(1);
    Region->DisplayInfo()->SetDelay(60);
    Region->DisplayInfo()->SetSpeed(4);
    auto Info = RenderArea(MatrixType::mtText, *Region, Monitor);
    ASSERT_TRUE(Info);
    ASSERT_GE(Info->PageCount(), 1);
    EXPECT_EQ(Info->Pages.size(), Info->PageCount());
    EXPECT_EQ(Info->PageExtras.size(), Info->PageCount());
    EXPECT_EQ(Info->AreaRect, RECTANGULARPARADCB::Create(0, 0, 64, 32));
    for (const SHOWPARADCB& Page : Info->Pages) {
        EXPECT_EQ(Page.StayLow, 0x2C);
        EXPECT_EQ(Page.StayHigh, 0x01);
        EXPECT_EQ(Page.Speed, 4);
    }
    qint64 Words = 0;
    for (const TDotWords& Page : Info->PageDots) {
        EXPECT_EQ(Page.size(), 64u * 32 / 16); // single colour, 64 x 32
        Words += qint64(Page.size());
    }
    EXPECT_EQ(Info->BodyLength, 34 + 20 * Info->PageCount() + 2 * Words);
    EXPECT_TRUE(std::any_of(Info->PageDots[0].begin(), Info->PageDots[0].end(), [](quint16 W) { return W != 0; }));
}

TEST(TextMatrix, CompanionWidthFollowsAlignmentAndDirection)
{
    const struct
    {
        int Align, Mode;
        int Widths[3];
    } Cases[] = {{0, 3, {64, 64, 44}}, {0, 2, {44, 64, 64}}, {2, 3, {54, 64, 54}}, {1, 3, {44, 64, 64}}};
    for (const auto& Case : Cases)
        for (int I = 0; I < 3; ++I)
            EXPECT_EQ(TextMatrix::PageWidth(I, 3, 64, 20, Case.Align, Case.Mode), Case.Widths[I])
                << Case.Align << " " << Case.Mode << " " << I;
    EXPECT_EQ(TextMatrix::PageWidth(0, 1, 64, 20, 0, 3), 44);
}

// Display mode 2 (moving right) plays the pages last first: its first record
// is the last laid-out page. Continuous scrolling left is code 51 and right
// code 53, with no stay time; the companion of the last laid-out page (the
// last record, or the first one in mode 2) ends where the text ends.
TEST(TextMatrix, MoveRightRecordsTheLastPageFirstAndContinuousScrollsHaveTheirCodes)
{
    TMonitorInfo Monitor;
    auto Render = [&](int AMode, bool AContinuous) {
        auto Region = MakeRegion<TTextRegionInfo>(0);
        TakeText(*Region, QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"));
        Region->DisplayInfo()->SetModeIndex(AMode);
        Region->SetContinuousLeft(AContinuous);
        Region->DisplayInfo()->SetSpeed(4);
        Region->DisplayInfo()->SetDelay(60);
        Region->DisplayInfo()->SetTiaoDian(2);
        auto Info = RenderArea(MatrixType::mtText, *Region, Monitor);
        EXPECT_TRUE(Info);
        return Info;
    };
    const auto Left = Render(3, false);
    const auto Right = Render(2, false);
    ASSERT_GE(Left->PageCount(), 3);
    ASSERT_EQ(Right->PageCount(), Left->PageCount());
    EXPECT_EQ(Right->PageDots, Reversed(*Left));
    const QByteArray RightAcf = AreaFile(*Right);
    for (int I = 0; I < Right->PageCount(); ++I)
        EXPECT_EQ(RecordBytes(RightAcf, I).mid(1).toHex(), QByteArray("00" "04" "2c" "0000" "01" "02")) << I;

    const auto ContinuousLeft = Render(3, true);
    const auto ContinuousRight = Render(2, true);
    const int Count = ContinuousLeft->PageCount();
    ASSERT_GE(Count, 3);
    ASSERT_EQ(ContinuousRight->PageCount(), Count);
    EXPECT_EQ(ContinuousRight->PageDots, Reversed(*ContinuousLeft));
    const QByteArray LeftAcf = AreaFile(*ContinuousLeft);
    const QByteArray ContinuousRightAcf = AreaFile(*ContinuousRight);
    for (int I = 0; I < Count; ++I) {
        SCOPED_TRACE(I);
        EXPECT_EQ(RecordBytes(LeftAcf, I).toHex(), QByteArray("33" "00" "04" "00" "0000" "00" "02"));
        EXPECT_EQ(RecordBytes(ContinuousRightAcf, I).toHex(), QByteArray("35" "00" "04" "00" "0000" "00" "02"));
        // Left: only the last record is cut; right: only the first.
        const auto [LeftA, LeftB] = CompanionOf(LeftAcf, *ContinuousLeft, I);
        const auto [RightA, RightB] = CompanionOf(ContinuousRightAcf, *ContinuousRight, Count - 1 - I);
        EXPECT_EQ(LeftA, RightA);
        EXPECT_EQ(LeftB, 32);
        EXPECT_EQ(RightB, 32);
        if (I < Count - 1) {
            EXPECT_EQ(LeftA, 64);
        }
    }
    EXPECT_EQ(CompanionOf(LeftAcf, *ContinuousLeft, Count - 1).first, ContinuousLeft->PageExtras[Count - 1].PageWidth);
}

// A rich-text item in display mode 2 gives its pages last first. Every
// companion is (page width, page height) but the last record's, whose B is
// the height the renderer reports for the last page: the whole content
// height for pages (so in mode 2 as well), the text's own height on the last
// page of a text scrolling up continuously (mode 5 with ContinuousTop),
// which is code 52 with no stay time.
TEST(TeleTextMatrix, MoveRightItemRecordsTheLastPageFirstAndContinuousUpIsCode52)
{
    QTemporaryDir Dir;
    TMonitorInfo Monitor;
    const QString Lines = WriteRtfLines(Dir, 5);
    auto Render = [&](int AMode, bool AContinuousTop) {
        auto Region = MakeRegion<TPictureRegionInfo>(0);
        TRtfRegion* Item = Region->AddItem(TRtfRegion::TypeRtf, Lines, false, false);
        Item->SetDisplayModeIndex(AMode);
        Item->SetContinuousTop(AContinuousTop);
        Item->SetDisplaySpeed(6);
        Item->SetDisplayDelay(60);
        Item->SetTiaoDian(1);
        auto Info = RenderArea(MatrixType::mtTeleText, *Region, Monitor);
        EXPECT_TRUE(Info);
        return Info;
    };
    const auto Up = Render(1, false);
    const auto Right = Render(2, false);
    const int Count = Up->PageCount();
    ASSERT_EQ(Count, 3);
    ASSERT_EQ(Right->PageCount(), Count);
    EXPECT_EQ(Right->PageDots, Reversed(*Up));
    const QByteArray UpAcf = AreaFile(*Up);
    const QByteArray RightAcf = AreaFile(*Right);
    for (int I = 0; I < Count; ++I) {
        SCOPED_TRACE(I);
        const std::pair<int, int> Page{64, 32};
        EXPECT_EQ(CompanionOf(UpAcf, *Up, I), Page);
        EXPECT_EQ(CompanionOf(RightAcf, *Right, I), Page);
        EXPECT_EQ(RecordBytes(RightAcf, I).mid(1).toHex(), QByteArray("00" "06" "2c" "0000" "01" "01"));
    }

    const auto Continuous = Render(5, true);
    const int Strips = Continuous->PageCount();
    ASSERT_GE(Strips, 2);
    const QByteArray ContinuousAcf = AreaFile(*Continuous);
    // The five lines end inside the last strip.
    const int LastHeight = CompanionOf(ContinuousAcf, *Continuous, Strips - 1).second;
    EXPECT_GT(LastHeight, 0);
    EXPECT_LT(LastHeight, 32);
    for (int I = 0; I < Strips; ++I) {
        SCOPED_TRACE(I);
        EXPECT_EQ(RecordBytes(ContinuousAcf, I).toHex(), QByteArray("34" "00" "06" "00" "0000" "00" "01"));
        if (I < Strips - 1) {
            EXPECT_EQ(CompanionOf(ContinuousAcf, *Continuous, I), std::make_pair(64, 32));
        }
    }
}

TEST(TeleTextMatrix, ItemsInOrderAndMissingFilesDropped)
{
    QTemporaryDir Dir;
    TMonitorInfo Monitor;
    auto Region = MakeRegion<TPictureRegionInfo>(0);
    TRtfRegion* Picture = Region->AddItem(TRtfRegion::TypePicture,
                                          WritePicture(Dir, QStringLiteral("red.png"), qRgb(255, 0, 0)), false, false);
    Picture->SetDisplaySpeed(3);
    TRtfRegion* Gif = Region->AddItem(TRtfRegion::TypeGif, WriteGif(Dir, 3), false, false);
    Gif->SetDisplaySpeed(9);
    Gif->SetDisplayDelay(60);
    Gif->SetTiaoDian(3);
    Region->AddItem(TRtfRegion::TypeGrid, Dir.filePath(QStringLiteral("table")), false, false);
    // The picture is the item selected in the editor: the frames keep the GIF's own speed.
    Region->SetCurrentItemIndex(0);
    ASSERT_EQ(Region->GetCurrentItem(), Picture);

    auto Info = RenderArea(MatrixType::mtTeleText, *Region, Monitor);
    ASSERT_TRUE(Info);
    ASSERT_EQ(Info->PageCount(), 4);
    EXPECT_NE(Info->Pages[0].AnimateType, 1);
    EXPECT_EQ(Info->Pages[0].Speed, 3);
    const QByteArray Acf = AreaFile(*Info);
    for (int I = 1; I < 4; ++I) {
        EXPECT_EQ(Info->Pages[I].AnimateType, 1);
        EXPECT_EQ(Info->Pages[I].Speed, 9);
        // Shown at once, at the GIF's speed, staying 300 (60 x 5), jumping 3 dots.
        EXPECT_EQ(RecordBytes(Acf, I).toHex(), QByteArray("01" "00" "09" "2c" "0000" "01" "03")) << I;
    }
    EXPECT_EQ(Info->PageExtras[0], SHOWPARAEXDCB::Create(64, 32));

    auto Empty = RenderArea(MatrixType::mtTeleText, *MakeRegion<TPictureRegionInfo>(0), Monitor);
    ASSERT_TRUE(Empty);
    EXPECT_EQ(Empty->PageCount(), 0);
    EXPECT_EQ(Empty->BodyLength, 34);
}

// A screen with one program of a text and a picture region becomes its card
// files, and every offset stored in them points inside the file at what it names.
TEST(CardFilesEndToEnd, ScreenWithTextAndPictureRegion)
{
    InstallBuiltInPictures();
    QTemporaryDir Dir;
    TLedFactory Screen;
    TMonitorInfo& Monitor = *Screen.MonitorInfo();
    Monitor.SetWidth(128);
    Monitor.SetHeight(32);
    Monitor.SetColorMode(TMonitorInfo::ThreePrimaries);
    Monitor.SetColorGrayed(2);
    auto* Program = new TProgramInfo(nullptr, 128, 32);
    Screen.Programs()->Add(Program);
    auto Text = MakeRegion<TTextRegionInfo>(0);
    TakeText(*Text, QStringLiteral("Hello card files"));
    Text->FlashBorder()->SetEnabled(true);
    Program->Regions()->Add(Text.release());
    auto Picture = MakeRegion<TPictureRegionInfo>(64);
    Picture->AddItem(TRtfRegion::TypePicture, WritePicture(Dir, QStringLiteral("green.png"), qRgb(0, 255, 0)), false,
                     false);
    Program->Regions()->Add(Picture.release());

    TBinaryFileBuildOptions Options;
    Options.BigEndianWords = true;
    EXPECT_EQ(SCFBinaryFile(&Monitor).BuildBytes(Options).size(), 78);
    EXPECT_EQ(DCFBinaryFile(&Monitor).BuildBytes(Options).size(), 78);
    CCFBinaryFile Catalogue(&Screen);
    const QByteArray Ccf = Catalogue.BuildBytes(Options);
    EXPECT_EQ(Ccf.size(), 10 + 2 + 52);
    PCFBinaryFile ProgramFile(Program, 0, &Monitor, GetColorFilter().Settings());
    const QByteArray Pcf = ProgramFile.BuildBytes(Options);
    EXPECT_EQ(Int32At(Pcf, 12), Pcf.size()); // no program border: points at the end
    EXPECT_EQ(ProgramFile.AreaFileNames(), QStringList({QStringLiteral("p0_r0.acf"), QStringLiteral("p0_r1.acf")}));

    const MatrixType Types[] = {MatrixType::mtText, MatrixType::mtTeleText};
    for (int R = 0; R < 2; ++R) {
        SCOPED_TRACE(R);
        auto Info = RenderArea(Types[R], *Program->Regions()->GetItem(R), Monitor);
        ASSERT_TRUE(Info);
        ASSERT_GE(Info->PageCount(), 1);
        const QByteArray Acf = TeleTextACFBinaryFile(*Info).BuildBytes(Options);
        ASSERT_EQ(Acf.size(), 10 + Info->BodyLength);
        EXPECT_EQ(Int32At(Acf, 4), Acf.size());
        EXPECT_EQ(Int32At(Acf, 20), TeleTextACFBinaryFile::PageTableOffset);
        EXPECT_EQ(Int16At(Acf, 32), Info->PageCount());
        for (int I = 0; I < Info->PageCount(); ++I) {
            const int Dots = Int32At(Acf, 44 + 12 * I);
            const TDotWords& Words = Info->PageDots[size_t(I)];
            ASSERT_LE(Dots + 2 * qint64(Words.size()) + 8, Acf.size());
            // Big-endian dot words, then the page's companion (little-endian).
            EXPECT_EQ((ByteAt(Acf, Dots) << 8) | ByteAt(Acf, Dots + 1), Words.front());
            EXPECT_EQ(Int16At(Acf, Dots + 2 * int(Words.size())), Info->PageExtras[I].PageWidth);
        }
        const int Frames = Int32At(Acf, 24);
        EXPECT_EQ(Frames + 2 * qint64(MatrixBase::GetTotalByteSize(Info->BorderFrames)) / 2, Acf.size());
        if (R == 0) {
            ASSERT_EQ(Info->BorderFrames.size(), 4u);
            EXPECT_EQ((ByteAt(Acf, Frames) << 8) | ByteAt(Acf, Frames + 1), Info->BorderFrames[0].front());
        }
    }
}
