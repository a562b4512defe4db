// The tile backgrounds: tiling of the area, the growing and shrinking frame
// sequences and the icons they share.
#include "backgroundtesting.h"

#include "common/core/ledrandom.h"
#include "effects/backgrounds/tileeffectbase.h"
#include "effects/backgrounds/dynamicbackgroundeffecttype.h"

#include <QSet>

using namespace backgroundtesting;

namespace {

constexpr int Diamond = int(DynamicBackgroundEffectType::Diamond);
constexpr int Block = int(DynamicBackgroundEffectType::Block);
constexpr int Circle = int(DynamicBackgroundEffectType::Circle);
constexpr int ActionZoomOut = int(DynamicBackgroundEffectType::ActionZoomOut);
constexpr int ActionZoomIn = int(DynamicBackgroundEffectType::ActionZoomIn);
constexpr int ActionBreathing = int(DynamicBackgroundEffectType::ActionBreathing);

const TileEffectBase& AsTiles(const std::unique_ptr<DynamicBackgroundEffectBase>& AEffect)
{
    return dynamic_cast<const TileEffectBase&>(*AEffect);
}

} // namespace

TEST(TileBackgrounds, TilesAndFrameCounts)
{
    struct TCase
    {
        int Type, Width, Height;
        int Tile, Columns, Rows, Frames;
    } const Cases[] = {
        {Circle, 100, 16, 16, 6, 1, 13},   // widths 0..12, stop at 16 - 4
        {Circle, 128, 64, 32, 4, 2, 25},   // widths 0..24
        {Block, 128, 64, 32, 4, 2, 13},    // the square grows 2 dots a frame
        {Diamond, 64, 40, 32, 2, 1, 13},
        {Block, 20, 300, 20, 1, 15, 9},    // T = 20, q = 5: widths 0..16
        {Circle, 1, 1, 1, 1, 1, 2},        // the smallest tile still ends
    };
    for (const TCase& Case : Cases) {
        const auto Effect = Build(Program(Case.Type), Case.Width, Case.Height);
        const TileEffectBase& Tiles = AsTiles(Effect);
        const QString What = QStringLiteral("type %1 on %2x%3").arg(Case.Type).arg(Case.Width).arg(Case.Height);
        EXPECT_EQ(Tiles.TileSize, Case.Tile) << qPrintable(What);
        EXPECT_EQ(Tiles.TileColumns, Case.Columns) << qPrintable(What);
        EXPECT_EQ(Tiles.TileRows, Case.Rows) << qPrintable(What);
        EXPECT_EQ(Effect->ElementCount, Case.Columns * Case.Rows) << qPrintable(What);
        EXPECT_EQ(Effect->FrameCount, Case.Frames) << qPrintable(What);
        ExpectConsistentRecords(*Effect, What);
        // Every tile steps through the same icons: one show step per frame
        // after the first, which starts the tile on the empty default icon.
        for (int Slot = 0; Slot < Effect->ElementCount; ++Slot) {
            EXPECT_EQ(Effect->LocusLists[Slot], Effect->LocusLists[0]) << qPrintable(What);
            EXPECT_EQ(Effect->ElementRecords[Slot].IconIndex, Effect->IconCache.value(0)) << qPrintable(What);
        }
        EXPECT_EQ(Effect->IconRecords[Effect->IconCache.value(0)], ICOPARADCB::Create(8, 8)) << qPrintable(What);
        for (const LOCUSPARADCB& Step : Effect->LocusLists[0]) {
            EXPECT_EQ(Step.Flag, 1);
            EXPECT_EQ(Step.DeltaX, 0);
            EXPECT_EQ(Step.DeltaY, 0);
        }
    }
}

TEST(TileBackgrounds, SlotsRunDownTheColumns)
{
    const auto Effect = Build(Program(Circle), 128, 64);
    // Slot = column x rows + row.
    EXPECT_EQ(Effect->ElementRecords[1].X, 0);
    EXPECT_EQ(Effect->ElementRecords[1].Y, 32);
    EXPECT_EQ(Effect->ElementRecords[2].X, 32);
    EXPECT_EQ(Effect->ElementRecords[2].Y, 0);
    EXPECT_EQ(Effect->ElementRecords[7].X, 96);
    EXPECT_EQ(Effect->ElementRecords[7].Y, 32);
    // The last frame shows the circle of diameter 24 in a 32 dot icon.
    const int Last = Effect->LocusLists[0].last().IconIndex;
    EXPECT_EQ(Last, Effect->IconCache.value(24));
    EXPECT_EQ(Effect->Icons[size_t(Last)]->GetSize(), QSize(32, 32));
    EXPECT_EQ(Effect->Icons[size_t(Last)]->Image().pixel(16, 4), 0xFFFF0000u); // top of the circle
    EXPECT_EQ(Effect->Icons[size_t(Last)]->Image().pixel(16, 16), 0xFF000000u); // only outlined
}

TEST(TileBackgrounds, ElementActionsGrowShrinkAndBreathe)
{
    // Element 26 is a plain circle of width r, so its frames match CircleEffect.
    const TBackgroundSnapshot Zoom = Program(ActionZoomOut, {26});
    const auto Out = Build(Zoom, 64, 64);
    TBackgroundSnapshot Shrink = Zoom;
    Shrink.EffectType = ActionZoomIn;
    const auto In = Build(Shrink, 64, 64);
    TBackgroundSnapshot Breathe = Zoom;
    Breathe.EffectType = ActionBreathing;
    const auto Both = Build(Breathe, 64, 64);

    EXPECT_EQ(Out->FrameCount, 25);
    EXPECT_EQ(In->FrameCount, 26);   // indices 25 down to 1
    EXPECT_EQ(Both->FrameCount, 50); // 24 growing steps, 25 shrinking
    // The shrinking tiles start on the largest picture, one index beyond the
    // largest of the growing action.
    EXPECT_FALSE(Out->IconCache.contains(25));
    EXPECT_EQ(In->ElementRecords[0].IconIndex, In->IconCache.value(25));
    EXPECT_EQ(In->LocusLists[0].first().IconIndex, In->IconCache.value(25));
    EXPECT_EQ(In->LocusLists[0].last().IconIndex, In->IconCache.value(1));
    EXPECT_EQ(Both->ElementRecords[0].IconIndex, Both->IconCache.value(0));
    EXPECT_EQ(Both->LocusLists[0][23].IconIndex, Both->IconCache.value(24));
    EXPECT_EQ(Both->LocusLists[0][24].IconIndex, Both->IconCache.value(25));
    for (const auto* Effect : {Out.get(), In.get(), Both.get()})
        ExpectConsistentRecords(*Effect, QStringLiteral("element action"));
}

TEST(TileBackgrounds, EqualWidthsShareAnIcon)
{
    // The notes (element 16) are about 0.74 of their size wide, so several
    // sizes round up to the same width and share its icon.
    const TLedRandom::TPin Pin(3);
    const auto Effect = Build(Program(ActionZoomOut, {16}), 32, 32);
    const TLocusParaList& Steps = Effect->LocusLists[0];
    QSet<int> Shown;
    for (const LOCUSPARADCB& Step : Steps)
        Shown.insert(Step.IconIndex);
    EXPECT_LT(Shown.size(), Steps.size());
    EXPECT_EQ(int(Effect->Icons.size()), Effect->IconCache.size());
    EXPECT_EQ(Effect->IconCache.size(), Shown.size() + 1); // and the empty first frame
}
