// The classic background styles: the line and arrow effects against their
// worked examples, and the particle effects' spawn budgets and step-keeping.
#include "common/core/ledrandom.h"
#include "effects/backgrounds/elements/backgroundtrack.h"
#include "effects/backgrounds/dynamicbackgroundeffecttype.h"
#include "effects/player/effectsmanager.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

// Each test builds its effects through the global effects manager from a snapshot that sets only
// the effect type, on an area anchored at the origin.
class ClassicBackgrounds : public ::testing::Test
{
protected:
    // Registration runs once before the first test of the suite, not before every test, so all
    // four tests share the registered effect types.
    static void SetUpTestSuite() { RegisterDynamicEffects(); }

    // Every other snapshot field keeps its default, so each case differs only in type, width and
    // height.
    static std::unique_ptr<DynamicBackgroundEffectBase> Make(DynamicBackgroundEffectType AType, int AWidth,
                                                             int AHeight)
    {
        TBackgroundSnapshot Program;
        // The effect type is narrowed to quint8 to fit the snapshot field.
        Program.EffectType = quint8(AType);
        return GetEffectsManager().MakeBackgroundEffectBinary(Program, TLedRect::Create(0, 0, AWidth, AHeight));
    }
};

TEST_F(ClassicBackgrounds, LineAndArrowEffectsFollowTheirExamples)
{
    struct TElement
    {
        int X;
        // The element's slides as (column offset, count).
        QList<QPair<int, int>> Slides;
    };
    // Icons lists the expected icon sizes in icon order; Elements lists, per element record, its
    // start column and its slides in step order.
    struct TCase
    {
        DynamicBackgroundEffectType Type;
        int Width, Height;
        QList<QSize> Icons;
        QList<TElement> Elements;
        int Frames;
    };
    QList<TElement> Sidesway, FaceToFace;
    // Eight elements, nine columns apart, start from -64 up to -1 and each slides right one column
    // 127 times, giving 128 frames.
    for (int I = 0; I < 8; ++I)
        Sidesway.append({9 * I - 64, {{1, 127}}});
    // Four elements start left of the area at -27, -19, -11 and -3 and move right; the next loop
    // adds four at 64, 72, 80 and 88 that move left, each for 92 steps.
    for (int I = 0; I < 4; ++I)
        FaceToFace.append({-27 + 8 * I, {{1, 92}}});
    for (int I = 0; I < 4; ++I)
        FaceToFace.append({64 + 8 * I, {{-1, 92}}});
    // In every case the frame count is the summed slide counts plus one, for example 51 + 52 + 1 =
    // 104 for CrewelScan and 0 + 1 = 1 for the 3-wide SingleScan.
    const TCase Cases[] = {
        {DynamicBackgroundEffectType::SingleScan, 64, 16, {{4, 16}}, {{0, {{1, 59}}}, {60, {{-1, 59}}}}, 60},
        {DynamicBackgroundEffectType::SideswaySlipLine, 64, 16, {{3, 16}}, Sidesway, 128},
        {DynamicBackgroundEffectType::FaceToFaceSlipLine, 64, 16, {{3, 16}}, FaceToFace, 93},
        {DynamicBackgroundEffectType::CrewelScan, 64, 16, {{12, 16}}, {{0, {{1, 51}, {-1, 52}}}}, 104},
        {DynamicBackgroundEffectType::Arrow, 64, 16, {{11, 16}, {11, 16}}, {{21, {{-1, 21}}}, {32, {{1, 21}}}}, 22},
        // Small areas: the slides shrink to nothing, the effect still ends.
        {DynamicBackgroundEffectType::SingleScan, 3, 8, {{4, 8}}, {{0, {}}, {-1, {}}}, 1},
        {DynamicBackgroundEffectType::CrewelScan, 13, 8, {{12, 8}}, {{0, {{-1, 1}}}}, 2},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(GetDynamicBackgroundEffectTypeName(int(Case.Type)).toStdString());
        auto Effect = Make(Case.Type, Case.Width, Case.Height);
        // Icon records and icon bitmaps must agree in both count and size.
        ASSERT_EQ(Effect->IconRecords.size(), Case.Icons.size());
        for (int I = 0; I < Case.Icons.size(); ++I) {
            EXPECT_EQ(QSize(Effect->IconRecords[I].Width, Effect->IconRecords[I].Height), Case.Icons[I]);
            EXPECT_EQ(Effect->Icons[size_t(I)]->GetSize(), Case.Icons[I]);
        }
        // Element records and locus lists are parallel: the steps of element E are in
        // LocusLists[E].
        ASSERT_EQ(Effect->ElementRecords.size(), Case.Elements.size());
        for (int E = 0; E < Case.Elements.size(); ++E) {
            const ELEMENTPARADCB& Record = Effect->ElementRecords[E];
            EXPECT_EQ(Record.X, Case.Elements[E].X) << "element " << E;
            EXPECT_EQ(Record.Y, 0);
            // The arrows' icons follow their slot; the lines all show icon 0.
            EXPECT_EQ(Record.IconIndex, Case.Type == DynamicBackgroundEffectType::Arrow ? E : 0);
            const TLocusParaList& Steps = Effect->LocusLists[E];
            ASSERT_EQ(Steps.size(), Case.Elements[E].Slides.size());
            // Every slide here is purely horizontal, unflagged and keeps icon 0.
            for (int S = 0; S < Steps.size(); ++S) {
                EXPECT_EQ(Steps[S].DeltaX, Case.Elements[E].Slides[S].first);
                EXPECT_EQ(Steps[S].Count, Case.Elements[E].Slides[S].second);
                EXPECT_EQ(Steps[S].DeltaY, 0);
                EXPECT_EQ(Steps[S].Flag, 0);
                EXPECT_EQ(Steps[S].IconIndex, 0);
            }
        }
        EXPECT_EQ(Effect->FrameCount, Case.Frames);
    }
}

TEST_F(ClassicBackgrounds, ArrowsAreMirrorImagesAndNeedAWideArea)
{
    auto Effect = Make(DynamicBackgroundEffectType::Arrow, 64, 16);
    const TLedBitmap& Left = *Effect->Icons[0];
    const TLedBitmap& Right = *Effect->Icons[1];
    // The draw colour is converted to ARGB so it can be compared with the raw pixel values.
    const quint32 Red = TLedColor::Create(DynamicBackgroundEffectBase::DrawColor).GetArgb();
    int RedDots = 0;
    for (int Y = 0; Y < 16; ++Y)
        for (int X = 0; X < 11; ++X) {
            // Both icons are 11 columns wide, so column X of the left icon mirrors column 10 - X
            // of the right one.
            EXPECT_EQ(Left.GetPixelColor(X, Y).Argb, Right.GetPixelColor(10 - X, Y).Argb);
            RedDots += Right.GetPixelColor(X, Y).Argb == Red;
        }
    // The chevron's tip is at the middle row, its open side on the left.
    EXPECT_EQ(Right.GetPixelColor(0, 8).Argb, BackgroundTrack::BackgroundArgb());
    EXPECT_EQ(Right.GetPixelColor(8, 8).Argb, Red);
    // More than 32 red dots rules out an icon holding only a few stray points.
    EXPECT_GT(RedDots, 32);

    // Neither a 16-wide area nor an 8-wide one builds anything, yet each leaves a non-empty note.
    for (const QSize Size : {QSize(16, 16), QSize(8, 64)}) {
        auto None = Make(DynamicBackgroundEffectType::Arrow, Size.width(), Size.height());
        EXPECT_TRUE(None->Icons.empty());
        EXPECT_TRUE(None->ElementRecords.isEmpty());
        EXPECT_TRUE(None->LocusLists.isEmpty());
        EXPECT_EQ(None->FrameCount, 0);
        EXPECT_FALSE(None->LeftOutNote.isEmpty());
    }
}

TEST_F(ClassicBackgrounds, ParticlesStopWhenTheSpawnBudgetIsSpent)
{
    // The exact spawn counts below are expected under this pinned random source.
    TLedRandom::TPin Pin(7);
    struct TCase
    {
        DynamicBackgroundEffectType Type;
        int Spawns;
    } const Cases[] = {
        {DynamicBackgroundEffectType::Cirque, 4},
        {DynamicBackgroundEffectType::FivePointedStar, 4},
        {DynamicBackgroundEffectType::Snow, 4},
        // One group of one sparkle: five bursts.
        {DynamicBackgroundEffectType::Babysbreath, 5},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(GetDynamicBackgroundEffectTypeName(int(Case.Type)).toStdString());
        auto Effect = Make(Case.Type, 64, 64);
        EXPECT_EQ(Effect->SpawnCount, Case.Spawns);
        // Particle effects keep a single element record, whose locus list holds one step per frame
        // after the first.
        ASSERT_EQ(Effect->ElementRecords.size(), 1);
        // One step per frame after the first.
        EXPECT_EQ(Effect->FrameCount, Effect->LocusLists[0].size() + 1);
        EXPECT_GT(Effect->FrameCount, 1);
    }
}

TEST_F(ClassicBackgrounds, LongJumpsKeepEveryParticleInStep)
{
    // On a wide area a respawned particle may jump further than one step
    // holds; the others wait without moving so all stay in step.
    TLedRandom::TPin Pin(11);
    for (const auto Type : {DynamicBackgroundEffectType::Cirque, DynamicBackgroundEffectType::FivePointedStar,
                            DynamicBackgroundEffectType::Snow, DynamicBackgroundEffectType::Babysbreath}) {
        SCOPED_TRACE(GetDynamicBackgroundEffectTypeName(int(Type)).toStdString());
        auto Effect = Make(Type, 512, 256);
        bool Split = false;
        for (const TLocusParaList& Steps : Effect->LocusLists) {
            // Every particle's list has the same length, one less than the frame count.
            EXPECT_EQ(Steps.size() + 1, Effect->FrameCount);
            // Two long moves in a row along one axis are the parts of one
            // jump: each shows the particle as it is now, none an older icon.
            for (int I = 1; I < Steps.size(); ++I) {
                const LOCUSPARADCB& A = Steps[I - 1];
                const LOCUSPARADCB& B = Steps[I];
                // Two moves count as parts of one jump when the first covers at least 64 and the
                // second goes the same way along that axis; for example DeltaX 100 then 50 gives
                // 5000 >= 4096 and counts, while 100 then 30 gives 3000 and does not.
                const bool Parts = (std::abs(A.DeltaX) >= 64 && A.DeltaX * B.DeltaX >= 64 * 64) ||
                                   (std::abs(A.DeltaY) >= 64 && A.DeltaY * B.DeltaY >= 64 * 64);
                if (!Parts)
                    continue;
                Split = true;
                // The first part of a jump carries flag 1, and both parts show the same icon.
                EXPECT_EQ(A.Flag, 1);
                EXPECT_EQ(A.IconIndex, B.IconIndex);
            }
        }
        // Only Babysbreath is exempt from having to show at least one split jump.
        if (Type != DynamicBackgroundEffectType::Babysbreath) { // sparkles never jump far
            EXPECT_TRUE(Split);
        }
    }
}

} // namespace
