// The dynamic-background base (element counts, the conversion into card
// records, the recording rule, the placeholder frame) and the picture
// routines of the text effects.
#include "effects/backgrounds/dynamicbackgroundeffectbase.h"

#include "common/core/classregistry.h"
#include "common/colour/colorfilter.h"
#include "common/core/ledexception.h"
#include "effects/player/dynamicimagemaker.h"
#include "effects/player/effectsmanager.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// An effect whose elements a test describes.
class ScriptedEffect : public DynamicBackgroundEffectBase
{
public:
    // Set by each test; MakeElements hands it the effect so the test can fill Elements, add icons
    // or record frames, and does nothing while it is empty.
    std::function<void(ScriptedEffect&)> Script;

protected:
    // Tests assign Script only after Make returns, yet see its results after MakeBinary, so
    // MakeBinary is what reaches this hook.
    void MakeElements() override
    {
        if (Script)
            Script(*this);
    }
};

// An effect over a width × height area at the origin, built from an empty snapshot; ElementCount
// and SpawnBudget are already set when it returns.
std::unique_ptr<ScriptedEffect> Make(int AWidth, int AHeight)
{
    auto Effect = std::make_unique<ScriptedEffect>();
    Effect->Create(TBackgroundSnapshot{}, TLedRect::Create(0, 0, AWidth, AHeight));
    return Effect;
}

// The cases agree with one element per started 4096 dots of area and a budget of four per element:
// 65 × 64 = 4160 gives 2 and 8, 128 × 64 = 8192 still gives 2, 1 × 1 still gets 1, and a zero
// width gets none.
TEST(DynamicBackgroundEffect, ElementsAndSpawnBudgetFollowTheArea)
{
    struct TCase
    {
        int Width, Height, Elements, Budget;
    } const Cases[] = {{64, 64, 1, 4}, {65, 64, 2, 8}, {1, 1, 1, 4}, {0, 64, 0, 0}, {128, 64, 2, 8}};
    for (const TCase& Case : Cases) {
        auto Effect = Make(Case.Width, Case.Height);
        EXPECT_EQ(Effect->ElementCount, Case.Elements) << Case.Width << "x" << Case.Height;
        EXPECT_EQ(Effect->SpawnBudget, Case.Budget);
    }
}

TEST(DynamicBackgroundEffect, SlotsBecomeElementRecordsInOrder)
{
    auto Effect = Make(200, 100); // 5 elements
    // 200 × 100 = 20000 dots gives five slots; with a multiplier of 1 each slot becomes exactly
    // one record.
    Effect->SlotMultiplier = 1;
    // Slot s gets X = 10 s, icon 7 and s + 1 steps, except slot 2, which stays empty; slot 4's
    // five steps give the frame count of 6 checked below.
    Effect->Script = [](ScriptedEffect& E) {
        E.AddDefaultIcon();
        for (int Slot = 0; Slot < 5; ++Slot) {
            if (Slot == 2)
                continue; // left empty
            auto Element = std::make_unique<ElementInitialInfo>();
            Element->X = qint16(Slot * 10);
            Element->IconIndex = 7;
            for (int S = 0; S < Slot + 1; ++S)
                Element->Locus.append(LOCUSPARADCB::Create(0));
            E.Elements[size_t(Slot)] = std::move(Element);
        }
    };
    Effect->MakeBinary();
    ASSERT_EQ(Effect->ElementRecords.size(), 5);
    ASSERT_EQ(Effect->LocusLists.size(), 5);
    // Without UseIconIndex a record carries its slot's index.
    EXPECT_EQ(Effect->ElementRecords[3].IconIndex, 3);
    EXPECT_EQ(Effect->ElementRecords[3].X, 30);
    EXPECT_EQ(Effect->ElementRecords[3].StepCount, 4);
    // The empty slot: an element without steps at 0, 0.
    EXPECT_EQ(Effect->ElementRecords[2], ELEMENTPARADCB{});
    EXPECT_TRUE(Effect->LocusLists[2].isEmpty());
    EXPECT_EQ(Effect->EmptySlots, 1);
    // The last slot decides the frame count.
    EXPECT_EQ(Effect->FrameCount, 6);

    // UseIconIndex keeps each element's own IconIndex rather than its slot number; KeepFrameCount
    // keeps the count the script sets rather than one derived from the steps.
    auto Kept = Make(200, 100);
    Kept->UseIconIndex = true;
    Kept->KeepFrameCount = true;
    Kept->Script = [](ScriptedEffect& E) {
        E.FrameCount = 40;
        for (auto& Slot : E.Elements) {
            Slot = std::make_unique<ElementInitialInfo>();
            Slot->IconIndex = 7;
        }
    };
    Kept->MakeBinary();
    EXPECT_EQ(Kept->ElementRecords[3].IconIndex, 7);
    EXPECT_EQ(Kept->FrameCount, 40);
}

TEST(DynamicBackgroundEffect, RecordingRuleMovesShowsAndHides)
{
    auto Effect = Make(256, 16);
    Effect->Script = [](ScriptedEffect& E) {
        // The same key 4 returns the first index and adds no icon, so the second bitmap is not
        // kept.
        const int Small = E.CachedIcon(4, std::make_unique<TLedBitmap>(4, 4));
        EXPECT_EQ(E.CachedIcon(4, std::make_unique<TLedBitmap>(4, 4)), Small);
        EXPECT_EQ(E.Icons.size(), 1u);
        // Element 0 over frames 0 to 3: frame 0 fixes the start at 10, 2; frame 1 moves by 2, −1;
        // frame 2 jumps 188 columns, too far for one step's signed-byte delta, so it becomes two
        // steps of 94; frame 3 stays put with key 0 and becomes a hide step.
        E.RecordFrame(0, 0, 10, 2, 4);
        E.RecordFrame(0, 1, 12, 1, 4);
        E.RecordFrame(0, 2, 200, 1, 4); // 188 columns: two steps of 94
        E.RecordFrame(0, 3, 200, 1, 0);
    };
    Effect->MakeBinary();
    const ELEMENTPARADCB& Element = Effect->ElementRecords[0];
    EXPECT_EQ(Element.X, 10);
    EXPECT_EQ(Element.Y, 2);
    const TLocusParaList& Steps = Effect->LocusLists[0];
    // One step for frame 1, two for the split jump and one for the hide.
    ASSERT_EQ(Steps.size(), 4);
    EXPECT_EQ(Steps[0].DeltaX, 2);
    EXPECT_EQ(Steps[0].DeltaY, -1);
    EXPECT_EQ(Steps[0].Flag, 1);
    EXPECT_EQ(Steps[1].DeltaX + Steps[2].DeltaX, 188);
    // The part before the last shows the element as the move leaves it.
    EXPECT_EQ(Steps[1].Flag, 1);
    EXPECT_EQ(Steps[1].IconIndex, Steps[2].IconIndex);
    EXPECT_EQ(Steps[2].Flag, 1);
    EXPECT_EQ(Steps[3].IconIndex, -1);
    EXPECT_EQ(Steps[3].Flag, 0);
}

TEST(DynamicBackgroundEffect, PlaceholderFrameAndNoStillPicture)
{
    auto Effect = Make(100, 16);
    int Count = 0;
    // The base draws a placeholder: a count of 99 and, for frame 5, an opaque 8 × 8 square at
    // columns 5 to 12 and rows 0 to 7 on a transparent frame of the area's size.
    auto Frame = Effect->GetFrameBitmap(5, Count);
    EXPECT_EQ(Count, 99);
    ASSERT_EQ(Frame->GetSize(), QSize(100, 16));
    for (int Y = 0; Y < 16; ++Y)
        for (int X = 0; X < 100; ++X) {
            const bool InSquare = X >= 5 && X <= 12 && Y <= 7;
            EXPECT_EQ(Frame->GetPixelColor(X, Y).Argb >> 24, InSquare ? 255u : 0u) << X << "," << Y;
        }
    EXPECT_THROW(Effect->GetBitmap(), ELedException);
}

TEST(DynamicBackgroundEffect, ReservedTypesHaveNoClass)
{
    TBackgroundSnapshot Program;
    Program.EffectType = 12;
    // Type 12 has no registered class, so creation throws instead of returning an effect.
    EXPECT_THROW(GetEffectsManager().CreateBackgroundEffect(Program, TLedRect::Create(0, 0, 8, 8)), EClassNotFound);
}

// A 4 × 2 picture whose every dot has its own colour.
TLedBitmap Numbered(int AWidth, int AHeight)
{
    // Red is 10 + x and green 10 + y, so every dot differs from the others while both sides stay
    // under 246, past which quint8 wraps.
    TLedBitmap Bitmap(AWidth, AHeight);
    for (int Y = 0; Y < AHeight; ++Y)
        for (int X = 0; X < AWidth; ++X)
            Bitmap.SetPixelColor(X, Y, TLedColor::FromRGB(quint8(10 + X), quint8(10 + Y), 1));
    return Bitmap;
}

TEST(DynamicImageMaker, RotatesAboutTheCentre)
{
    const TLedBitmap Square = Numbered(4, 4);
    const auto At = [](const TLedBitmap& B, int X, int Y) { return B.GetPixelColor(X, Y).Argb; };
    auto Same = DynamicImageMaker::Rotate(&Square, 0);
    EXPECT_EQ(Same->Image(), Square.Image());
    auto Half = DynamicImageMaker::Rotate(&Square, 180);
    auto Quarter = DynamicImageMaker::Rotate(&Square, 90);
    for (int Y = 0; Y < 4; ++Y)
        for (int X = 0; X < 4; ++X) {
            EXPECT_EQ(At(*Half, X, Y), At(Square, 3 - X, 3 - Y));
            // Clockwise: the left column becomes the top row.
            EXPECT_EQ(At(*Quarter, X, Y), At(Square, Y, 3 - X));
        }
    // A picture wider than high keeps its size; what leaves it is cut off
    // and the rest is the background colour.
    const TLedBitmap Wide = Numbered(6, 2);
    auto Turned = DynamicImageMaker::Rotate(&Wide, 90);
    EXPECT_EQ(Turned->GetSize(), QSize(6, 2));
    EXPECT_EQ(At(*Turned, 0, 0), GetColorFilter().DefaultColor().Argb);
    EXPECT_EQ(DynamicImageMaker::Rotate(nullptr, 90), nullptr);
}

TEST(DynamicImageMaker, FlipsAndStretches)
{
    TLedBitmap Picture = Numbered(3, 2);
    const TLedBitmap Original = Picture;
    // Flip with false mirrors left to right, so 0, 1 takes 2, 1; Flip with true then mirrors top
    // to bottom, so 0, 0 ends up with the original's 2, 1.
    DynamicImageMaker::Flip(&Picture, false);
    EXPECT_EQ(Picture.GetPixelColor(0, 1).Argb, Original.GetPixelColor(2, 1).Argb);
    DynamicImageMaker::Flip(&Picture, true);
    EXPECT_EQ(Picture.GetPixelColor(0, 0).Argb, Original.GetPixelColor(2, 1).Argb);
    EXPECT_EQ(DynamicImageMaker::Flip(nullptr, true), nullptr);

    // With 3 and 2 the 3 × 2 picture becomes 6 × 4, each dot a 2 × 2 block: 5, 3 comes from 2, 1
    // and 2, 1 from 1, 0.
    auto Twice = DynamicImageMaker::Stretch(&Original, 3, 2);
    ASSERT_EQ(Twice->GetSize(), QSize(6, 4));
    EXPECT_EQ(Twice->GetPixelColor(5, 3).Argb, Original.GetPixelColor(2, 1).Argb);
    EXPECT_EQ(Twice->GetPixelColor(2, 1).Argb, Original.GetPixelColor(1, 0).Argb);
    EXPECT_EQ(DynamicImageMaker::Stretch(&Original, -10, 0)->GetWidth(), 1);
}

} // namespace
