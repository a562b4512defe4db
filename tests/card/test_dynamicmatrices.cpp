// The matrices of moving elements: body lengths from an effect's description,
// elements that would make the card read a missing picture, the flash-text
// region into its area file and a program's dynamic background into its
// background file (with a background effect made for the test, as the real
// ones plug in through the same registry).
#include "cardfilebytes.h"
#include "matrixrendering.h"

#include "card/files/bcfbinaryfile.h"
#include "card/files/rcfbinaryfile.h"
#include "card/matrix/dynamicbackgroundmatrix.h"
#include "card/matrix/dynamictextmatrix.h"
#include "card/matrix/typematrixpickermanager.h"
#include "common/config/apppaths.h"
#include "common/core/classregistry.h"
#include "common/log/loghandler.h"
#include "effects/backgrounds/dynamicbackgroundeffecttype.h"
#include "effects/text/dynamictexteffecttype.h"
#include "effects/player/effectsmanager.h"
#include "model/program/programinfo.h"
#include "model/program/programlist.h"
#include "model/regionkinds/flashtextregioninfo.h"
#include "model/regions/regionbaseinfo.h"
#include "model/regions/regiondisplayinfo.h"
#include "model/regions/regionflashborder.h"
#include "model/regions/regionlist.h"
#include "model/screen/cardvalues.h"
#include "model/screen/ledfactory.h"
#include "model/screen/monitorinfo.h"
#include "render/pictures/resourcehelper.h"
#include "support/daylogs.h"
#include "support/tempappfolder.h"
#include "support/testfiles.h"

#include <QDate>

#include <gtest/gtest.h>

namespace {

// A description with AIcons red icons of AIconSize × AIconSize dots and one element
// per track length in ATracks, each starting with icon 0 and sliding.
std::unique_ptr<DynamicEffect> Described(const QList<int>& ATracks, int AIcons, int AIconSize)
{
    auto Effect = std::make_unique<DynamicEffect>();
    for (int I = 0; I < AIcons; ++I) {
        auto Icon = std::make_unique<TLedBitmap>(AIconSize, AIconSize);
        Icon->Clear(0xFFFF0000);
        Effect->AddIcon(std::move(Icon));
    }
    for (int Steps : ATracks) {
        ELEMENTPARADCB Element = ELEMENTPARADCB::Create();
        Element.StepCount = qint16(Steps);
        Effect->ElementRecords.append(Element);
        Effect->LocusLists.append(TLocusParaList(Steps, LOCUSPARADCB::Create(0)));
    }
    Effect->FrameCount = 21;
    return Effect;
}

// What the tests logged, whichever days' files it went to.
QString DayLogsText()
{
    return QString::fromUtf8(ReadDayLogs());
}

// A background effect for the tests: one element per 4096 dots; the first
// slot gets an icon and a three-step track, the others stay empty. Without
// icons it describes its element but makes no picture for it.
template <bool WithIcon>
class TTestBackgroundEffect : public DynamicBackgroundEffectBase
{
protected:
    void MakeElements() override
    {
        if (WithIcon) {
            auto Icon = std::make_unique<TLedBitmap>(8, 8);
            Icon->Clear(0xFFFF0000);
            AddIcon(std::move(Icon));
        }
        auto Element = std::make_unique<ElementInitialInfo>();
        Element->X = 3;
        Element->Y = 4;
        Element->Locus = {LOCUSPARADCB::Create(0), LOCUSPARADCB::Create(0), LOCUSPARADCB::Create(-1)};
        Elements[0] = std::move(Element);
    }
};

class DynamicMatrices : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        InstallBuiltInPictures(); // the flash border's patterns
        RegisterDynamicEffects();
        // Reserved effect values have no class of their own: the tests give them one.
        auto& Registry = TClassRegistry<DynamicBackgroundEffectBase>::Instance();
        Registry.Register<TTestBackgroundEffect<true>>(QStringLiteral("_BaseReserve1Effect"));
        Registry.Register<TTestBackgroundEffect<false>>(QStringLiteral("_BaseReserve2Effect"));
    }

    void SetUp() override
    {
        Monitor.SetWidth(128);
        Monitor.SetHeight(64);
        Program = new TProgramInfo(nullptr, 128, 64);
        Screen.Programs()->Add(Program);
    }

    TFlashTextRegionInfo* AddFlashText(const QString& AText, const QString& AName = QStringLiteral("Flash"))
    {
        TRegionBaseInfo Base;
        Base.SetX(8);
        Base.SetY(4);
        Base.SetWidth(64);
        Base.SetHeight(32);
        Base.SetName(AName);
        auto* Region = new TFlashTextRegionInfo(nullptr, &Base, 128, 64);
        Program->Regions()->Add(Region);
        Region->SetText(AText);
        return Region;
    }

    std::unique_ptr<DynamicBinaryMatrixInfo> Render(MatrixType AType, const DataBase* AData)
    {
        return RenderMatrix<DynamicBinaryMatrixInfo>(AType, *AData, Monitor);
    }

    TLedFactory Screen;
    TMonitorInfo& Monitor = *Screen.MonitorInfo();
    TProgramInfo* Program = nullptr;
};

} // namespace

TEST(DynamicMatrixLength, FromTheEffectsDescription)
{
    struct TCase
    {
        QList<int> Tracks;
        int Icons;
        int IconSize;
        quint8 ColorKind;
        qint64 TextLength;
        qint64 BackgroundLength;
    };
    // 16 × 16 single colour: 16 words, 32 bytes per icon; two colours twice that;
    // a 20-dot row is padded to 32 dots.
    const TCase Cases[] = {
        {{10, 20}, 3, 16, 1, 3 * 32 + 24 + 24 + 240 + 34, 3 * 32 + 24 + 24 + 240 + 18},
        {{10, 20}, 3, 16, 2, 3 * 64 + 24 + 24 + 240 + 34, 3 * 64 + 24 + 24 + 240 + 18},
        {{0}, 1, 20, 1, 80 + 12 + 8 + 34, 80 + 12 + 8 + 18},
    };
    DynamicTextMatrix Matrix;
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.ColorKind);
        const auto Effect = Described(Case.Tracks, Case.Icons, Case.IconSize);
        DynamicBinaryMatrixInfo Info;
        EXPECT_EQ(Matrix.TakeEffect(*Effect, Info, Case.ColorKind), 0);
        EXPECT_EQ(DynamicTextMatrix::BodyLengthOf(Info), Case.TextLength);
        EXPECT_EQ(DynamicBackgroundMatrix::BodyLengthOf(Info), Case.BackgroundLength);
        EXPECT_EQ(Info.FrameCount, 21);
        EXPECT_EQ(Info.IconDots.size(), size_t(Case.Icons));
        EXPECT_EQ(Info.LocusLists.size(), Case.Tracks.size());
    }
}

TEST(DynamicMatrixLength, ElementsNamingAMissingPictureAreLeftOut)
{
    struct TCase
    {
        int ElementIcon;
        LOCUSPARADCB Step;
        bool Kept;
    };
    LOCUSPARADCB ShowsIcon2 = LOCUSPARADCB::Create(2);
    ShowsIcon2.Flag = 1;
    LOCUSPARADCB ShowsIcon1 = LOCUSPARADCB::Create(1);
    ShowsIcon1.Flag = 1;
    const TCase Cases[] = {
        {1, LOCUSPARADCB::Create(-1), true}, // hides
        {1, ShowsIcon1, true},
        {2, LOCUSPARADCB::Create(0), false}, // starts with a picture that is not there
        {-2, LOCUSPARADCB::Create(0), false},
        {-1, ShowsIcon1, true},              // starts hidden, shows later
        {0, ShowsIcon2, false},              // shows one later
        {0, LOCUSPARADCB::Create(7), true},  // a plain slide names no picture
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.ElementIcon);
        auto Effect = Described({1, 1}, 2, 8);
        Effect->ElementRecords[1].IconIndex = qint16(Case.ElementIcon);
        Effect->LocusLists[1] = {Case.Step};
        DynamicBinaryMatrixInfo Info;
        EXPECT_EQ(DynamicTextMatrix().TakeEffect(*Effect, Info, 1), Case.Kept ? 0 : 1);
        ASSERT_EQ(Info.ElementRecords.size(), Case.Kept ? 2 : 1);
        EXPECT_EQ(Info.LocusLists.size(), Info.ElementRecords.size());
        EXPECT_EQ(Info.IconRecords.size(), 2);
    }
}

TEST_F(DynamicMatrices, FlashTextRegionKeepsItsTextAndCapsItsStay)
{
    TFlashTextRegionInfo* Region = AddFlashText(QStringLiteral("AB"));
    Region->DisplayInfo()->SetSpeed(3);
    struct TCase
    {
        int Delay;
        int StayByte;
    };
    // The card's byte holds the stay × 5: 60 seconds are cut to 51.
    for (const TCase& Case : {TCase{10, 50}, TCase{60, 255}, TCase{0, 0}}) {
        Region->DisplayInfo()->SetDelay(Case.Delay);
        const auto Info = Render(MatrixType::mtDynamicText, Region);
        ASSERT_TRUE(Info);
        EXPECT_EQ(Info->StayTime, Case.StayByte) << Case.Delay;
        EXPECT_EQ(Info->Speed, Region->DisplayInfo()->GetSpeed());
        EXPECT_EQ(Info->AreaRect.X, 8);
        EXPECT_EQ(Info->AreaRect.Width, 64);
        EXPECT_EQ(Info->ElementRecords.size(), 2); // one element per character
        EXPECT_EQ(Info->BodyLength, DynamicTextMatrix::BodyLengthOf(*Info));
    }
    EXPECT_EQ(Region->Text(), QStringLiteral("AB"));

    Region->FlashBorder()->SetEnabled(true);
    const auto Bordered = Render(MatrixType::mtDynamicText, Region);
    ASSERT_TRUE(Bordered);
    ASSERT_EQ(Bordered->BorderFrames.size(), 4u);
    EXPECT_GT(Bordered->BodyLength, 34 + DynamicMatrixBase::MovingPartLength(*Bordered));
    EXPECT_EQ(Bordered->BodyLength, DynamicTextMatrix::BodyLengthOf(*Bordered));
}

// Every effect's description reaches the card whole: no element names a
// picture its effect did not make.
TEST_F(DynamicMatrices, EveryTextEffectKeepsAllItsElements)
{
    TFlashTextRegionInfo* Region = AddFlashText(QStringLiteral("AB"));
    for (int Style = 0; Style < DynamicTextEffectTypeCount; ++Style) {
        SCOPED_TRACE(Style);
        Region->DisplayInfo()->SetStyle(Style);
        const auto Effect = GetEffectsManager().MakeTextEffectBinary(Region->MakeEffectSnapshot());
        const auto Info = Render(MatrixType::mtDynamicText, Region);
        ASSERT_TRUE(Info);
        EXPECT_EQ(Info->ElementRecords.size(), Effect->ElementRecords.size());
        EXPECT_EQ(Info->IconDots.size(), Effect->Icons.size());
        EXPECT_EQ(Info->FrameCount, Effect->FrameCount);
    }
}

// The flash text becomes the area file of type 7 among the screen's files;
// an empty one is left out and the log says so.
TEST_F(DynamicMatrices, FlashTextRegionBuildsItsAreaFile)
{
    TTempAppFolder Folder;
    TLogHandler::Start();
    AddFlashText(QStringLiteral("Hi!"));
    AddFlashText(QString(), QStringLiteral("Blank"));
    const RCFBinaryFile Container(&Screen);
    TLogHandler::Stop();
    ASSERT_EQ(Container.FileNames(), QStringList({"ALL.ccf", "s_p0.pcf", "p0_r0.acf"}));
    const QByteArray Bytes = Container.Buffers().at(2);
    ASSERT_EQ(Int32At(Bytes, 4), Bytes.size());
    EXPECT_EQ(Int16At(Bytes, 10), 7);
    const int Elements = Int16At(Bytes, 30);
    const int Icons = Int16At(Bytes, 32);
    EXPECT_EQ(Elements, 3);
    EXPECT_GE(Icons, 3);
    EXPECT_EQ(Int32At(Bytes, 36), 44);
    EXPECT_EQ(Int32At(Bytes, 40), 44 + 12 * Elements);
    // Each element's track and each icon's dot words lie inside the file.
    for (int E = 0; E < Elements; ++E)
        EXPECT_LT(Int32At(Bytes, 44 + 12 * E), Bytes.size());
    for (int I = 0; I < Icons; ++I)
        EXPECT_LT(Int32At(Bytes, 44 + 12 * Elements + 8 * I), Bytes.size());
    EXPECT_TRUE(DayLogsText().contains(QStringLiteral("Blank"))) << DayLogsText().toStdString();
}

TEST_F(DynamicMatrices, BackgroundFileFromTheProgramsEffect)
{
    Program->SetEnabledDynamicBackground(true);
    Program->SetDynamicBackgroundSpeed(7);
    Program->SetDynamicBackgroundStyle(12); // the test effect
    const std::unique_ptr<BCFBinaryFile> File = BCFBinaryFile::ForProgram(*Program, Monitor, GetColorFilter().Settings());
    ASSERT_TRUE(File);
    const QByteArray Bytes = File->BuildBytes();
    ASSERT_EQ(Int32At(Bytes, 4), Bytes.size());
    EXPECT_EQ(Int16At(Bytes, 12), 4); // three steps and the start
    // 128 × 64 dots give two slots; the empty one is left out.
    EXPECT_EQ(Int16At(Bytes, 14), 1);
    EXPECT_EQ(Int16At(Bytes, 16), 1);
    EXPECT_EQ(ByteAt(Bytes, 18), 7);
    EXPECT_EQ(Int32At(Bytes, 20), 28);
    EXPECT_EQ(Int32At(Bytes, 24), 40);
    EXPECT_EQ(Int32At(Bytes, 28), 48); // the track after the icon table
    EXPECT_EQ(Int16At(Bytes, 34), 3);  // X
    EXPECT_EQ(Int16At(Bytes, 36), 4);  // Y
    EXPECT_EQ(Int32At(Bytes, 40), 72); // the icon's dots after three steps
    EXPECT_EQ(Bytes.size(), 72 + 16);  // 8 rows of one word
}

TEST_F(DynamicMatrices, BackgroundLeftOutWhenItCannotBeShown)
{
    TTempAppFolder Folder;
    TLogHandler::Start();
    Program->SetName(QStringLiteral("Evening"));
    Program->SetEnabledDynamicBackground(true);
    Program->SetDynamicBackgroundStyle(13); // an element without a picture
    EXPECT_EQ(Render(MatrixType::mtDynamicBackground, Program), nullptr);
    Program->SetDynamicBackgroundStyle(20); // no effect class at all
    EXPECT_EQ(BCFBinaryFile::ForProgram(*Program, Monitor, GetColorFilter().Settings()), nullptr);
    EXPECT_EQ(RCFBinaryFile(&Screen).FileNames(), QStringList({"ALL.ccf", "s_p0.pcf"}));
    TLogHandler::Stop();
    EXPECT_GE(DayLogsText().count(QStringLiteral("Evening")), 3) << DayLogsText().toStdString();
}

// What the send log says about a background the card does not get as made:
// the effect's own reason when it left itself out, and a slideshow longer
// than the card's 16-bit frame count.
TEST_F(DynamicMatrices, BackgroundsLeftOutOrCutSayWhyInTheLog)
{
    TTempAppFolder Folder;
    TLogHandler::Start();
    Program->SetName(QStringLiteral("Gallery"));
    Program->SetEnabledDynamicBackground(true);
    Program->SetDynamicBackgroundMode(TProgramInfo::DynamicBackgroundModeSlideshow);
    EXPECT_EQ(Render(MatrixType::mtDynamicBackground, Program), nullptr); // no pictures

    // 12 pictures of 2,900 frames each (speed 20) and a show step each.
    Program->SetName(QStringLiteral("Longshow"));
    QStringList Pictures;
    for (int I = 0; I < 12; ++I)
        Pictures.append(QStringLiteral("missing%1.png").arg(I));
    Program->SetDynamicBackgroundImages(Pictures);
    Program->SetDynamicBackgroundSpeed(20);
    const auto Info = Render(MatrixType::mtDynamicBackground, Program);
    TLogHandler::Stop();
    ASSERT_TRUE(Info);
    EXPECT_EQ(Info->FrameCount, 0x7FFF);
    const QString Log = DayLogsText();
    Program->SetDynamicBackgroundImages({});
    const QString Note = GetEffectsManager()
                             .MakeBackgroundEffectBinary(Program->MakeBackgroundSnapshot(), Monitor.GetBounds())
                             ->LeftOutNote;
    ASSERT_FALSE(Note.isEmpty());
    EXPECT_TRUE(Log.contains(QStringLiteral("Gallery")) && Log.contains(Note)) << Log.toStdString();
    EXPECT_TRUE(Log.contains(QStringLiteral("Longshow")) && Log.contains(QStringLiteral("34812")))
        << Log.toStdString();
}

// Every background effect that has a class builds a background file whose
// tables, tracks and pictures lie inside it and whose elements name only
// pictures it holds, or is left out; none raises an error.
TEST_F(DynamicMatrices, EveryBackgroundEffectBuildsASoundFile)
{
    Program->SetEnabledDynamicBackground(true);
    Program->SetDynamicBackgroundElements({0, 5, 12});
    const auto& Registry = TClassRegistry<DynamicBackgroundEffectBase>::Instance();
    int Built = 0;
    for (int Type = 0; Type < DynamicBackgroundEffectTypeCount; ++Type) {
        if (!Registry.IsRegistered(GetDynamicBackgroundEffectTypeName(Type) + QStringLiteral("Effect")) ||
            GetDynamicBackgroundEffectTypeName(Type).startsWith(QLatin1Char('_')))
            continue;
        SCOPED_TRACE(GetDynamicBackgroundEffectTypeName(Type).toStdString());
        if (Type < 12) {
            Program->SetDynamicBackgroundMode(TProgramInfo::DynamicBackgroundModeClassic);
            Program->SetDynamicBackgroundStyle(quint32(Type));
        } else if (Type == TProgramInfo::EffectTypeActionImage) {
            Program->SetDynamicBackgroundMode(TProgramInfo::DynamicBackgroundModeSlideshow);
        } else {
            Program->SetDynamicBackgroundMode(TProgramInfo::DynamicBackgroundModeElements);
            Program->SetDynamicBackgroundAction(Type - TProgramInfo::EffectTypeFirstAction);
        }
        ASSERT_EQ(Program->GetDynamicBackgroundEffectType(), Type);
        const std::unique_ptr<BCFBinaryFile> File = BCFBinaryFile::ForProgram(*Program, Monitor, GetColorFilter().Settings());
        if (!File)
            continue;
        ++Built;
        const QByteArray Bytes = File->BuildBytes();
        ASSERT_EQ(Int32At(Bytes, 4), Bytes.size());
        const int Elements = Int16At(Bytes, 14);
        const int Icons = Int16At(Bytes, 16);
        ASSERT_GT(Elements, 0);
        ASSERT_GT(Icons, 0);
        ASSERT_EQ(Int32At(Bytes, 24), 28 + 12 * Elements);
        for (int I = 0; I < Icons; ++I)
            EXPECT_LE(Int32At(Bytes, 28 + 12 * Elements + 8 * I), Bytes.size());
        for (int E = 0; E < Elements; ++E) {
            const int Record = 28 + 12 * E;
            const int Track = Int32At(Bytes, Record);
            const int Steps = Int16At(Bytes, Record + 4);
            const qint16 Start = qint16(Int16At(Bytes, Record + 10));
            EXPECT_TRUE(Start == -1 || (Start >= 0 && Start < Icons)) << E;
            ASSERT_LE(Track + 8 * Steps, Bytes.size()) << E;
            for (int S = 0; S < Steps; ++S) {
                const qint16 Icon = qint16(Int16At(Bytes, Track + 8 * S));
                if (ByteAt(Bytes, Track + 8 * S + 4) == 1) {
                    ASSERT_TRUE(Icon == -1 || (Icon >= 0 && Icon < Icons)) << E << " step " << S;
                }
            }
        }
    }
    EXPECT_GT(Built, 0);
}
