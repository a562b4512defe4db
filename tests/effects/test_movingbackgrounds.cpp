// The custom actions whose elements move one by one (ripple, reflection,
// radiation), the splitting of steps into what the card records hold, and
// the structural check of every tile and moving background over a table of
// area sizes.
#include "backgroundtesting.h"

#include "common/core/ledexception.h"
#include "common/core/ledrandom.h"
#include "effects/backgrounds/actions/actionradiationeffect.h"
#include "effects/backgrounds/actions/actionreflectioneffect.h"
#include "effects/backgrounds/actions/actionrippleeffect.h"
#include "effects/backgrounds/elements/dynamicbackgroundelement.h"
#include "effects/backgrounds/elements/locussteps.h"
#include "effects/backgrounds/dynamicbackgroundeffecttype.h"

using namespace backgroundtesting;

namespace {

constexpr int Ripple = int(DynamicBackgroundEffectType::ActionRipple);
constexpr int Reflection = int(DynamicBackgroundEffectType::ActionReflection);
constexpr int Radiation = int(DynamicBackgroundEffectType::ActionRadiation);

LOCUSPARADCB Step(int AIcon, int ADx, int ADy, int AFlag, int ACount)
{
    LOCUSPARADCB S = LOCUSPARADCB::Create(AIcon);
    S.DeltaX = qint8(ADx);
    S.DeltaY = qint8(ADy);
    S.Flag = quint8(AFlag);
    S.Count = qint16(ACount);
    return S;
}

} // namespace

TEST(LocusSteps, MovesAndCountsAreSplitToFit)
{
    struct TCase
    {
        int Icon, Dx, Dy, Flag, Count;
        TLocusParaList Expected;
    } const Cases[] = {
        {3, 127, -128, 1, 0, {Step(3, 127, -128, 1, 0)}},                       // fits as it is
        {0, 0, -256, 0, 1, {Step(0, 0, -128, 0, 0), Step(0, 0, -128, 0, 1)}},   // the last part keeps the count
        {5, 190, 0, 1, 0, {Step(5, 95, 0, 1, 0), Step(5, 95, 0, 1, 0)}},        // every part shows the icon
        {2, -300, 0, 0, 0, {Step(2, -100, 0, 0, 0), Step(2, -100, 0, 0, 0), Step(2, -100, 0, 0, 0)}},
        {-1, 300, 10, 0, 0, {Step(-1, 100, 3, 0, 0), Step(-1, 100, 3, 0, 0), Step(-1, 100, 4, 0, 0)}},
        {0, 1, 2, 0, 40000, {Step(0, 1, 2, 0, 32767), Step(0, 1, 2, 0, 40000 - 32767)}},
    };
    for (const TCase& Case : Cases) {
        TLocusParaList Steps;
        const int Added = TLocusSteps::Append(Steps, Case.Icon, Case.Dx, Case.Dy, Case.Flag, Case.Count);
        EXPECT_EQ(Steps, Case.Expected) << Case.Dx << "," << Case.Dy << " count " << Case.Count;
        EXPECT_EQ(Added, Case.Expected.size());
    }
}

TEST(ReflectionBackground, BouncesOnA64By16Area)
{
    const TLedRandom::TPin Pin(1);
    const auto Effect = Build(Program(Reflection), 64, 16);
    ExpectConsistentRecords(*Effect, QStringLiteral("reflection 64x16"));
    EXPECT_EQ(Effect->FrameCount, 118);
    ASSERT_EQ(Effect->Icons.size(), 6u);
    EXPECT_EQ(Effect->IconRecords[0], ICOPARADCB::Create(16, 16));
    EXPECT_EQ(Effect->IconRecords[5], ICOPARADCB::Create(6, 6));

    // The first element: a slide of 0 frames down, then one-frame slides up
    // and down in turn, 49 frames, then out of sight above.
    const TLocusParaList& First = Effect->LocusLists[0];
    ASSERT_EQ(First.size(), 51);
    EXPECT_EQ(First[0], Step(0, 1, 2, 0, 0));
    int Frames = 0;
    for (int I = 1; I < 50; ++I) {
        EXPECT_EQ(First[I], Step(0, 1, I % 2 ? -2 : 2, 0, 1)) << I;
        Frames += First[I].Count;
    }
    EXPECT_EQ(Frames, 49);
    EXPECT_EQ(First[50], Step(0, 0, -32, 1, 0));

    EXPECT_EQ(QPoint(Effect->ElementRecords[1].X, Effect->ElementRecords[1].Y), QPoint(-16, -32));
    EXPECT_EQ(Effect->LocusLists[1][0], Step(0, 1, 2, 0, 17));
    EXPECT_EQ(QPoint(Effect->ElementRecords[5].X, Effect->ElementRecords[5].Y), QPoint(-60, -120));
    ASSERT_EQ(Effect->LocusLists[5].size(), 2);
    EXPECT_EQ(Effect->LocusLists[5][0], Step(0, 1, 2, 0, 59));

    // The second line waits off the right edge for half the frames.
    EXPECT_EQ(QPoint(Effect->ElementRecords[6].X, Effect->ElementRecords[6].Y), QPoint(64 - 16 + 59, 0));
    EXPECT_EQ(Effect->LocusLists[6][0], Step(0, -1, 0, 0, 59));
    EXPECT_EQ(Effect->ElementRecords[11].IconIndex, 5);
    EXPECT_EQ(Effect->LocusLists[11].last(), Step(0, 0, -32, 0, 1));
}

TEST(ReflectionBackground, TheFinalJumpLandsTwoHeightsUp)
{
    // -2 x H fits the byte up to H = 64; higher areas split the jump.
    for (const int Height : {64, 128, 256}) {
        const auto Effect = Build(Program(Reflection), 96, Height);
        ExpectConsistentRecords(*Effect, QStringLiteral("reflection height %1").arg(Height));
        for (int Slot : {0, 6}) {
            const TLocusParaList& Steps = Effect->LocusLists[Slot];
            const QList<QPoint> Places = Track(Effect->ElementRecords[Slot], Steps);
            // The place before the jump: the last step that is a slide.
            int Jump = int(Steps.size()) - TLocusSteps::PartsFor(-2 * Height);
            EXPECT_EQ(Places.last() - Places[Jump - 1], QPoint(0, -2 * Height)) << Height << " slot " << Slot;
        }
    }
    EXPECT_EQ(Build(Program(Reflection), 96, 64)->LocusLists[0].last(), Step(0, 0, -128, 1, 0));
}

TEST(RadiationBackground, IconsStartsAndTracks)
{
    const TLedRandom::TPin Pin(11);
    const auto Effect = Build(Program(Radiation, {3, 7}), 128, 64);
    ExpectConsistentRecords(*Effect, QStringLiteral("radiation"));
    ASSERT_EQ(Effect->Icons.size(), 11u);
    // Sizes 11, 8, 5, 2 and -1 of element 3, then of element 7, then the blank.
    int Number = 7;
    QRectF Bounds;
    const auto Seven = TDynamicBackgroundElement::MakeElementBitmap(Effect->Program, 11, 16, {3, 7},
                                                                    Effect->Program.DynamicBackgroundElementColor,
                                                                    Bounds, Number);
    EXPECT_EQ(Effect->Icons[5]->Image(), Seven->Image());
    EXPECT_EQ(Effect->Icons[10]->Image().pixel(8, 8), 0xFF000000u);
    int Longest = 0;
    for (int Slot = 0; Slot < 32; ++Slot) {
        const ELEMENTPARADCB& Element = Effect->ElementRecords[Slot];
        const TLocusParaList& Steps = Effect->LocusLists[Slot];
        EXPECT_TRUE(Element.IconIndex == 0 || Element.IconIndex == 5) << Slot;
        // Started within 8 dots of the middle, as the corner of a 16 dot element.
        const int Dx = Element.X + 8 - 64, Dy = Element.Y + 8 - 32;
        EXPECT_LT(Dx * Dx + Dy * Dy, 64) << Slot;
        // A hold first, the blank last; the sizes only ever shrink.
        EXPECT_EQ(Steps.first().DeltaX, 0);
        EXPECT_EQ(Steps.first().Flag, 0);
        EXPECT_EQ(Steps.last(), Step(10, 0, 0, 1, 0)) << Slot;
        int Size = 0;
        for (int I = 1; I + 1 < Steps.size(); ++I) {
            if (Steps[I].Flag == 0 || Steps[I].IconIndex == 0)
                continue;
            EXPECT_GE(Steps[I].IconIndex - Element.IconIndex, Size) << Slot;
            EXPECT_LT(Steps[I].IconIndex - Element.IconIndex, 5) << Slot;
            Size = Steps[I].IconIndex - Element.IconIndex;
        }
        Longest = std::max(Longest, int(Steps.size()));
    }
    EXPECT_EQ(Effect->FrameCount, Longest);
}

TEST(RadiationBackground, RaysFollowTheirAngle)
{
    struct TCase
    {
        int Angle, X, Y, Length;
        QList<QPoint> Offsets;
    } const Cases[] = {
        {0, 10, 10, 5, {{1, 0}, {2, 0}, {3, 0}, {4, 0}}},        // horizontal, shorter than its length
        {45, 10, 10, 4, {{1, -1}, {2, -2}, {3, -3}}},
        {180, 10, 10, 3, {{-1, 0}, {-2, 0}}},
        {100, 10, 10, 20, {{-1, -6}, {-2, -11}, {-3, -17}, {-4, -22}}}, // steep: ends 16 above the area
        {0, 60, 10, 100, {{1, 0}, {2, 0}, {3, 0}, {4, 0}}},      // ends past the right edge
        {90, 10, 10, 20, {}},                                    // straight up: ends at once
        {270, 10, 10, 20, {}},                                   // straight down
        {89, 10, 10, 20, {}},
        {200, 10, 10, 1, {}},                                    // a length of 1 holds no point
    };
    for (const TCase& Case : Cases)
        EXPECT_EQ(ActionRadiationEffect::RayOffsets(Case.Angle, Case.X, Case.Y, Case.Length, 64, 32), Case.Offsets)
            << "angle " << Case.Angle;
}

TEST(RippleBackground, DrawsTheLastElementUntilTheBudgetIsSpent)
{
    const TLedRandom::TPin Pin(5);
    const auto Effect = Build(Program(Ripple, {2, 5, 9}), 64, 64);
    ExpectConsistentRecords(*Effect, QStringLiteral("ripple"));
    const auto& Ripples = dynamic_cast<const ActionRippleEffect&>(*Effect);
    EXPECT_EQ(Ripples.ElementCount, 1);
    EXPECT_EQ(Ripples.SpawnCount, 4);
    for (auto It = Effect->IconCache.cbegin(); It != Effect->IconCache.cend(); ++It) {
        if (It.key() < 1)
            continue;
        int Number = 9;
        QRectF Bounds;
        const auto Nine = TDynamicBackgroundElement::MakeElementBitmap(
            Effect->Program, It.key(), It.key(), {9}, Effect->Program.DynamicBackgroundElementColor, Bounds, Number);
        EXPECT_EQ(Effect->Icons[size_t(It.value())]->Image(), Nine->Image()) << "size " << It.key();
    }
    // From one shown frame to the next the element moves 3 dots or stays
    // along each axis while shrinking by 1 or 2 dots, which moves its corner
    // by as much again; larger jumps only follow a hidden frame (a respawn).
    const TLocusParaList& Steps = Effect->LocusLists[0];
    int Shows = 0;
    for (int I = 1; I < Steps.size(); ++I) {
        const bool Shown = Steps[I].Flag == 1 && Steps[I - 1].Flag == 1;
        if (!Shown)
            continue;
        ++Shows;
        for (const int Delta : {int(Steps[I].DeltaX), int(Steps[I].DeltaY)}) {
            EXPECT_GE(Delta, -2) << "step " << I;
            EXPECT_LE(Delta, 5) << "step " << I;
            EXPECT_NE(Delta, 0) << "step " << I;
        }
    }
    EXPECT_GT(Shows, 5);
}

TEST(MovingBackgrounds, AnEmptyElementListFailsWithTheIndexError)
{
    using T = DynamicBackgroundEffectType;
    for (const int Type : {Ripple, Reflection, Radiation, int(T::ActionZoomOut), int(T::ActionZoomIn),
                           int(T::ActionBreathing)})
        EXPECT_THROW(Build(Program(Type, {}), 64, 32), EArgumentOutOfRange) << Type;
}

// Every tile and moving background over small, narrow, flat and large
// areas: each build ends, and its records agree with each other.
TEST(TileAndMovingBackgrounds, EveryAreaSizeEndsWithConsistentRecords)
{
    using T = DynamicBackgroundEffectType;
    const T Types[] = {T::Diamond,       T::Block,        T::Circle,           T::ActionZoomOut,
                       T::ActionZoomIn,  T::ActionBreathing, T::ActionRipple, T::ActionReflection,
                       T::ActionRadiation};
    const QSize Areas[] = {{1, 1}, {8, 8}, {16, 128}, {64, 16}, {512, 256}};
    const TLedRandom::TPin Pin(21);
    for (const T Type : Types) {
        for (const QSize& Area : Areas) {
            const QString What = QStringLiteral("%1 on %2x%3")
                                     .arg(GetDynamicBackgroundEffectTypeName(int(Type)))
                                     .arg(Area.width())
                                     .arg(Area.height());
            const auto Effect = Build(Program(int(Type), {0, 16, 25}), Area.width(), Area.height());
            ExpectConsistentRecords(*Effect, What);
            EXPECT_GE(Effect->ElementCount, 1) << qPrintable(What);
        }
    }
}
