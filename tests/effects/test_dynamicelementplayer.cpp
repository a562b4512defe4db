// Playing a card description of moving elements for the preview: places and
// icons frame by frame, the cycle length, and the pictures drawn.
#include "effects/player/dynamicelementplayer.h"

#include "effects/backgrounds/dynamicbackgroundeffecttype.h"
#include "effects/text/dynamictexteffecttype.h"
#include "effects/player/effectsmanager.h"

#include <gtest/gtest.h>

namespace {

LOCUSPARADCB Step(int AIcon, int ADx, int ADy, int AFlag, int ACount)
{
    LOCUSPARADCB S = LOCUSPARADCB::Create(AIcon);
    S.DeltaX = qint8(ADx);
    S.DeltaY = qint8(ADy);
    S.Flag = quint8(AFlag);
    S.Count = qint16(ACount);
    return S;
}

void AddIcon(DynamicEffect& AEffect, int ASize, quint32 AArgb)
{
    auto Icon = std::make_unique<TLedBitmap>(ASize, ASize);
    Icon->Clear(AArgb);
    AEffect.AddIcon(std::move(Icon));
}

void AddElement(DynamicEffect& AEffect, int AX, int AY, int AIcon, const TLocusParaList& ATrack)
{
    ELEMENTPARADCB Element = ELEMENTPARADCB::Create();
    Element.X = qint16(AX);
    Element.Y = qint16(AY);
    Element.IconIndex = qint16(AIcon);
    Element.StepCount = qint16(ATrack.size());
    AEffect.ElementRecords.append(Element);
    AEffect.LocusLists.append(ATrack);
}

constexpr quint32 Red = 0xFFFF0000;
constexpr quint32 Green = 0xFF00FF00;

} // namespace

// A slide of three frames, a new icon, a hide and a move that shows again;
// a second element holds for two frames.
TEST(DynamicElementPlayer, StepsPlayAsTheCardPlaysThem)
{
    DynamicEffect Effect;
    AddIcon(Effect, 2, Red);
    AddIcon(Effect, 1, Green);
    AddElement(Effect, 0, 0, 0,
               {Step(0, 1, 0, 0, 3), Step(1, 0, 0, 1, 0), Step(-1, 0, 0, 0, 0), Step(0, 2, 1, 1, 0)});
    AddElement(Effect, 10, 2, 1, {Step(0, 0, 0, 0, 2)});
    const DynamicElementPlayer Player(Effect, QSize(16, 8));
    ASSERT_EQ(Player.FrameCount(), 7);

    struct TCase
    {
        int Frame;
        QPoint Place;
        int Icon;
    };
    const TCase Cases[] = {
        {0, {0, 0}, 0}, {1, {1, 0}, 0},  {3, {3, 0}, 0}, {4, {3, 0}, 1},
        {5, {3, 0}, -1}, {6, {5, 1}, 0}, {7, {0, 0}, 0}, // the cycle starts again
    };
    for (const TCase& Case : Cases) {
        const auto State = Player.StateAt(0, Case.Frame);
        EXPECT_EQ(State.Place, Case.Place) << Case.Frame;
        EXPECT_EQ(State.Icon, Case.Icon) << Case.Frame;
    }
    EXPECT_EQ(Player.StateAt(1, 6).Place, QPoint(10, 2));

    const TLedBitmap Frame1 = Player.Frame(1);
    EXPECT_EQ(Frame1.GetPixelColor(0, 0).Argb >> 24, 0u); // left behind: transparent
    EXPECT_EQ(Frame1.GetPixelColor(1, 0).Argb, Red);
    EXPECT_EQ(Frame1.GetPixelColor(2, 1).Argb, Red);
    EXPECT_EQ(Frame1.GetPixelColor(10, 2).Argb, Green);
    const TLedBitmap Frame5 = Player.Frame(5); // the first element is hidden
    EXPECT_EQ(Frame5.GetPixelColor(3, 0).Argb >> 24, 0u);
}

TEST(DynamicElementPlayer, AnElementNamingAMissingIconDrawsNothing)
{
    DynamicEffect Effect;
    AddIcon(Effect, 1, Red);
    AddElement(Effect, 0, 0, 5, {});
    AddElement(Effect, 2, 0, 0, {});
    const TLedBitmap Frame = DynamicElementPlayer(Effect, QSize(4, 1)).Frame(0);
    EXPECT_EQ(Frame.GetPixelColor(0, 0).Argb >> 24, 0u);
    EXPECT_EQ(Frame.GetPixelColor(2, 0).Argb, Red);
    EXPECT_EQ(DynamicElementPlayer(DynamicEffect(), QSize(4, 1)).FrameCount(), 1);
}

// Every flash-text effect's description plays for exactly its frame count.
TEST(DynamicElementPlayer, TextEffectsCycleInTheirFrameCount)
{
    RegisterDynamicEffects();
    TFlashTextSnapshot Region;
    Region.Text = QStringLiteral("AB");
    Region.FontInfo.Name = QStringLiteral("Arial");
    Region.FontInfo.Size = 12;
    Region.FontInfo.Color = TSignLedColor::Plain(0x0000FF);
    Region.ColorMode = 1;
    Region.Area = TLedRect::Create(0, 0, 64, 32);
    Region.RegionHeight = 32;
    for (int Style = 0; Style < DynamicTextEffectTypeCount; ++Style) {
        Region.Style = quint8(Style);
        const auto Effect = GetEffectsManager().MakeTextEffectBinary(Region);
        const DynamicElementPlayer Player(*Effect, QSize(64, 32));
        EXPECT_EQ(Player.FrameCount(), Effect->FrameCount) << GetDynamicTextEffectTypeName(Style).toStdString();
        EXPECT_EQ(Player.ElementCount(), Effect->ElementRecords.size());
    }
}

// A step with flag 0 and an icon value shows the element's own icon moved on
// by that value (a blink to a blank icon); 0 leaves the icon as it is.
TEST(DynamicElementPlayer, HoldStepsShowTheirIconOffset)
{
    DynamicEffect Effect;
    AddIcon(Effect, 1, Red);
    AddIcon(Effect, 1, Green);
    AddIcon(Effect, 1, 0xFF000000);
    // Row elements on icons 0 and 1 blink to the blank icon 2.
    AddElement(Effect, 0, 0, 0, {Step(0, 0, 0, 0, 0), Step(2, 0, 0, 0, 0)});
    AddElement(Effect, 1, 0, 1, {Step(0, 0, 0, 0, 0), Step(1, 0, 0, 0, 0)});
    // A slide after a shown icon keeps showing it.
    AddElement(Effect, 2, 0, 0, {Step(1, 0, 0, 1, 0), Step(0, 1, 0, 0, 1)});
    Effect.FrameCount = 2;
    const DynamicElementPlayer Player(Effect, QSize(4, 1));
    ASSERT_EQ(Player.FrameCount(), 2);
    struct TCase
    {
        int Element, Frame, Icon;
    } const Cases[] = {
        {0, 0, 0}, {0, 1, 0}, {0, 2, 0}, {1, 0, 1}, {1, 1, 1}, {2, 1, 1},
    };
    for (const TCase& Case : Cases)
        EXPECT_EQ(Player.StateAt(Case.Element, Case.Frame).Icon, Case.Icon)
            << Case.Element << " at " << Case.Frame;
    EXPECT_EQ(Player.StateAt(0, 3).Icon, 0); // frame 1 of the next cycle

    // A longer description: the blank follows the shown frames.
    Effect.FrameCount = 3;
    const DynamicElementPlayer Longer(Effect, QSize(4, 1));
    EXPECT_EQ(Longer.StateAt(0, 2).Icon, 2);
    EXPECT_EQ(Longer.StateAt(1, 2).Icon, 2);
    EXPECT_EQ(Longer.StateAt(2, 2).Icon, 1);
    EXPECT_EQ(Longer.Frame(2).GetPixelColor(0, 0).Argb, 0xFF000000u);
}

// The preview repeats after the effect's own frame count, as the card does,
// not after the longest track.
TEST(DynamicElementPlayer, BackgroundsCycleInTheirFrameCount)
{
    RegisterDynamicEffects();
    TBackgroundSnapshot Program;
    Program.DynamicBackgroundElements = {22};
    struct TCase
    {
        DynamicBackgroundEffectType Type;
        int Width, Height, Frames;
    } const Cases[] = {
        {DynamicBackgroundEffectType::ActionReflection, 64, 16, 118},
        {DynamicBackgroundEffectType::ActionFlicker, 32, 16, 2},
        {DynamicBackgroundEffectType::ActionComet, 128, 40, 384},
    };
    for (const TCase& Case : Cases) {
        Program.EffectType = quint8(Case.Type);
        const auto Effect =
            GetEffectsManager().MakeBackgroundEffectBinary(Program, TLedRect::Create(0, 0, Case.Width, Case.Height));
        ASSERT_EQ(Effect->FrameCount, Case.Frames);
        EXPECT_EQ(DynamicElementPlayer(*Effect, QSize(Case.Width, Case.Height)).FrameCount(), Case.Frames)
            << GetDynamicBackgroundEffectTypeName(int(Case.Type)).toStdString();
    }
}
