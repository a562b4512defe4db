// The action backgrounds that arrange the program's elements in strips and
// grids, and the picture slideshow.
#include "common/ledrandom.h"
#include "effects/backgrounds/actionimageeffect.h"
#include "effects/dynamicbackgroundeffecttype.h"
#include "effects/effectsmanager.h"

#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class StripBackgrounds : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { RegisterDynamicEffects(); }

    static std::unique_ptr<DynamicBackgroundEffectBase> Make(TBackgroundSnapshot AProgram,
                                                             DynamicBackgroundEffectType AType, int AWidth,
                                                             int AHeight)
    {
        AProgram.EffectType = quint8(AType);
        return GetEffectsManager().MakeBackgroundEffectBinary(AProgram, TLedRect::Create(0, 0, AWidth, AHeight));
    }
};

TEST_F(StripBackgrounds, SlideshowHoldsEachPictureForItsSpeed)
{
    QTemporaryDir Folder;
    ASSERT_TRUE(Folder.isValid());
    TBackgroundSnapshot Program;
    for (const QRgb Colour : {qRgb(255, 0, 0), qRgb(0, 255, 0)}) {
        QImage Picture(10, 5, QImage::Format_RGB32);
        Picture.fill(Colour);
        const QString Name = Folder.filePath(QString::number(Colour, 16) + QStringLiteral(".png"));
        ASSERT_TRUE(Picture.save(Name));
        Program.DynamicBackgroundImages.append(Name);
    }
    // A file that cannot be read still takes its turn, as a black picture.
    Program.DynamicBackgroundImages.append(Folder.filePath(QStringLiteral("missing.png")));

    struct TCase
    {
        int Speed;
        QList<int> Holds;
    } const Cases[] = {{1, {50}}, {2, {200}}, {7, {255, 255, 255, 185}}, {0, {50}}};
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Speed);
        Program.DynamicBackgroundSpeed = Case.Speed;
        auto Effect = Make(Program, DynamicBackgroundEffectType::ActionImage, 64, 32);
        ASSERT_EQ(Effect->Icons.size(), 3u);
        for (int P = 0; P < 3; ++P)
            EXPECT_EQ(Effect->Icons[size_t(P)]->GetSize(), QSize(64, 32));
        EXPECT_EQ(Effect->Icons[0]->GetPixelColor(63, 31).Argb, 0xFFFF0000u);
        EXPECT_EQ(Effect->Icons[2]->GetPixelColor(0, 0).Argb, 0xFF000000u);

        ASSERT_EQ(Effect->ElementRecords.size(), 1);
        EXPECT_EQ(Effect->ElementRecords[0].IconIndex, 0);
        const TLocusParaList& Steps = Effect->LocusLists[0];
        ASSERT_EQ(Steps.size(), 3 * (1 + Case.Holds.size()));
        int Frames = 0;
        for (int P = 0; P < 3; ++P) {
            const int First = P * (1 + int(Case.Holds.size()));
            EXPECT_EQ(Steps[First], [P] { auto S = LOCUSPARADCB::Create(P); S.Flag = 1; return S; }());
            for (int H = 0; H < Case.Holds.size(); ++H) {
                EXPECT_EQ(Steps[First + 1 + H].Count, Case.Holds[H]);
                EXPECT_EQ(Steps[First + 1 + H].Flag, 0);
                Frames += Case.Holds[H];
            }
            Frames += 1;
        }
        EXPECT_EQ(Effect->FrameCount, Frames);
    }
    Program.DynamicBackgroundSpeed = 2;
    EXPECT_EQ(Make(Program, DynamicBackgroundEffectType::ActionImage, 64, 32)->FrameCount, 603);
}

TEST_F(StripBackgrounds, SlideshowWithoutPicturesIsLeftOut)
{
    auto Effect = Make(TBackgroundSnapshot{}, DynamicBackgroundEffectType::ActionImage, 64, 32);
    EXPECT_TRUE(Effect->Icons.empty());
    EXPECT_TRUE(Effect->ElementRecords.isEmpty());
    EXPECT_EQ(Effect->FrameCount, 0);
    EXPECT_EQ(Effect->LeftOutKey, QStringLiteral("Messages.CardFiles.BackgroundNoPictures"));
}

} // namespace
