// Every classic and strip background effect over a table of area sizes: it
// ends, its records agree with its lists and its frame count, and every
// value fits the card field it is written into.
#include "common/core/ledrandom.h"
#include "effects/backgrounds/elements/backgroundtrack.h"
#include "effects/backgrounds/dynamicbackgroundeffecttype.h"
#include "effects/player/effectsmanager.h"

#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

using T = DynamicBackgroundEffectType;

void CheckStructure(const DynamicBackgroundEffectBase& AEffect, int AWidth, int AHeight)
{
    const int Icons = int(AEffect.Icons.size());
    ASSERT_EQ(AEffect.IconRecords.size(), Icons);
    for (int I = 0; I < Icons; ++I) {
        const TLedBitmap& Icon = *AEffect.Icons[size_t(I)];
        EXPECT_GT(Icon.GetWidth(), 0);
        EXPECT_GT(Icon.GetHeight(), 0);
        EXPECT_EQ(AEffect.IconRecords[I].Width, Icon.GetWidth());
        EXPECT_EQ(AEffect.IconRecords[I].Height, Icon.GetHeight());
    }
    ASSERT_EQ(AEffect.ElementRecords.size(), AEffect.LocusLists.size());
    if (!AEffect.LeftOutNote.isEmpty()) {
        // Left out: nothing that could point at a missing picture.
        EXPECT_TRUE(AEffect.ElementRecords.isEmpty());
        return;
    }
    EXPECT_EQ(AEffect.ElementRecords.size(), AEffect.ElementCount * AEffect.SlotMultiplier);
    EXPECT_EQ(AEffect.EmptySlots, 0);
    EXPECT_GE(AEffect.FrameCount, 1);
    ASSERT_GT(Icons, 0);

    int MostFrames = 0;
    for (int E = 0; E < AEffect.ElementRecords.size(); ++E) {
        SCOPED_TRACE(E);
        const ELEMENTPARADCB& Element = AEffect.ElementRecords[E];
        const TLocusParaList& Steps = AEffect.LocusLists[E];
        ASSERT_EQ(Element.StepCount, Steps.size());
        ASSERT_GE(Element.IconIndex, 0);
        ASSERT_LT(Element.IconIndex, Icons);
        // Replay the track: every shown icon exists, every count is a real
        // count, and the element never runs off into coordinates that only a
        // wrapped field would give.
        int X = Element.X, Y = Element.Y;
        for (const LOCUSPARADCB& Step : Steps) {
            EXPECT_GE(Step.Count, 0);
            EXPECT_EQ(Step.Reserved, 0);
            EXPECT_LE(Step.Flag, 1);
            if (Step.Flag == 1) {
                EXPECT_GE(Step.IconIndex, 0);
                EXPECT_LT(Step.IconIndex, Icons);
            } else if (Step.IconIndex != -1) {
                EXPECT_GE(Element.IconIndex + Step.IconIndex, 0);
                EXPECT_LT(Element.IconIndex + Step.IconIndex, Icons);
            }
            const int Repeats = Step.Flag == 0 && Step.IconIndex != -1 ? std::max<int>(1, Step.Count) : 1;
            X += Step.DeltaX * Repeats;
            Y += Step.DeltaY * Repeats;
            EXPECT_GE(X, -2 * AWidth - 256);
            EXPECT_LE(X, 2 * AWidth + 256);
            EXPECT_GE(Y, -2 * AHeight - 256);
            EXPECT_LE(Y, 2 * AHeight + 256);
        }
        const int Frames = BackgroundTrack::PlayedFrames(Steps);
        // The frame count covers each track, give or take the first frame.
        EXPECT_LE(Frames, AEffect.FrameCount + 1);
        MostFrames = std::max(MostFrames, Frames);
    }
    EXPECT_GE(MostFrames, AEffect.FrameCount - 1);
}

TEST(ClassicAndStripBackgroundStructure, EveryEffectFitsItsRecordsOnEveryAreaSize)
{
    RegisterDynamicEffects();
    QTemporaryDir Folder;
    ASSERT_TRUE(Folder.isValid());
    const QString PictureFile = Folder.filePath(QStringLiteral("picture.png"));
    QImage Picture(4, 4, QImage::Format_RGB32);
    Picture.fill(Qt::green);
    ASSERT_TRUE(Picture.save(PictureFile));

    TBackgroundSnapshot Program;
    Program.DynamicBackgroundImages = {PictureFile, PictureFile};
    Program.DynamicBackgroundSpeed = 20;
    Program.DynamicBackgroundElements = {3, 22, 25};

    const T Types[] = {T::Cirque,     T::FivePointedStar, T::Babysbreath, T::Snow,      T::Arrow,
                       T::SideswaySlipLine, T::FaceToFaceSlipLine, T::CrewelScan, T::SingleScan,
                       T::ActionImage, T::ActionComet, T::ActionMoving, T::ActionOpening, T::ActionStill,
                       T::ActionRotate, T::ActionFlicker};
    const QSize Sizes[] = {{1, 1}, {8, 8}, {16, 128}, {64, 16}, {512, 256}};
    TLedRandom::TPin Pin(3);
    for (const T Type : Types)
        for (const QSize Size : Sizes) {
            SCOPED_TRACE(GetDynamicBackgroundEffectTypeName(int(Type)).toStdString() + " " +
                         std::to_string(Size.width()) + "x" + std::to_string(Size.height()));
            Program.EffectType = quint8(Type);
            auto Effect = GetEffectsManager().MakeBackgroundEffectBinary(
                Program, TLedRect::Create(0, 0, Size.width(), Size.height()));
            CheckStructure(*Effect, Size.width(), Size.height());
        }
}

} // namespace
