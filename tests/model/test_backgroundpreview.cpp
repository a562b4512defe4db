// A program's dynamic background on its background view during a preview,
// with a background effect made for the test (the real ones plug in through
// the same registry).
#include "model/program/dynamicbackgroundpreview.h"

#include "common/core/classregistry.h"
#include "common/core/ledrandom.h"
#include "effects/backgrounds/dynamicbackgroundeffectbase.h"
#include "effects/backgrounds/dynamicbackgroundeffecttype.h"
#include "effects/player/effectsmanager.h"
#include "model/program/programinfo.h"
#include "model/regions/headlessregionview.h"

#include <QCoreApplication>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// One 2 × 2 red element sliding right one dot a frame for five frames, in a
// cycle of six frames; the other slots stay empty.
class TSlidingBackgroundEffect : public DynamicBackgroundEffectBase
{
protected:
    void MakeElements() override
    {
        auto Icon = std::make_unique<TLedBitmap>(2, 2);
        Icon->Clear(0xFFFF0000);
        AddIcon(std::move(Icon));
        auto Element = std::make_unique<ElementInitialInfo>();
        LOCUSPARADCB Slide = LOCUSPARADCB::Create(0);
        Slide.DeltaX = 1;
        Slide.Count = 5;
        Element->Locus = {Slide};
        Elements[0] = std::move(Element);
        KeepFrameCount = true;
        FrameCount = 6;
    }
};

// Serves the event loop until ADone is true, without a bound of its own: a
// preview that never gets there is stopped by CTest's timeout.
void PumpUntil(const std::function<bool()>& ADone)
{
    while (!ADone()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
}

class BackgroundPreview : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        RegisterDynamicEffects();
        TClassRegistry<DynamicBackgroundEffectBase>::Instance().Register<TSlidingBackgroundEffect>(
            QStringLiteral("_BaseReserve1Effect"));
    }

    void SetUp() override
    {
        Program.SetDynamicBackgroundStyle(12); // the test effect
        Program.SetDynamicBackgroundSpeed(1);
    }

    THeadlessRegionView& View() { return dynamic_cast<THeadlessRegionView&>(*Program.BackgroundView()); }

    TProgramInfo Program{nullptr, 64, 32};
};

} // namespace

TEST_F(BackgroundPreview, PlaysTheElementsWhileThePreviewRuns)
{
    Program.SetEnabledDynamicBackground(true);
    Program.SetPreview(true);
    ASSERT_TRUE(Program.BackgroundPreview()->IsRunning());
    ASSERT_EQ(Program.BackgroundPreview()->Player()->FrameCount(), 6);
    // The first frame at once, then the slide: the element's left column moves.
    PumpUntil([&] { return View().FrameCount() >= 4; });
    const auto Frames = View().Frames();
    const auto LeftColumn = [](const TLedBitmap& AFrame) {
        for (int X = 0; X < AFrame.GetWidth(); ++X)
            if (AFrame.GetPixelColor(X, 0).Argb == 0xFFFF0000)
                return X;
        return -1;
    };
    EXPECT_EQ(LeftColumn(Frames[0].Frame), 0);
    EXPECT_EQ(LeftColumn(Frames[1].Frame), 1);
    EXPECT_EQ(LeftColumn(Frames[2].Frame), 2);

    Program.SetPreview(false);
    EXPECT_FALSE(Program.BackgroundPreview()->IsRunning());
    const int Shown = View().FrameCount();
    QThread::msleep(30);
    QCoreApplication::processEvents();
    EXPECT_EQ(View().FrameCount(), Shown);
}

TEST_F(BackgroundPreview, NothingPlaysWhenOffOrWithoutAnEffect)
{
    EXPECT_EQ(Program.BackgroundPreview(), nullptr); // made when a preview starts
    Program.SetPreview(true); // the background is off
    EXPECT_FALSE(Program.BackgroundPreview()->IsRunning());
    Program.SetPreview(false);

    Program.SetEnabledDynamicBackground(true);
    Program.SetDynamicBackgroundStyle(20); // no class
    Program.SetPreview(true);
    EXPECT_FALSE(Program.BackgroundPreview()->IsRunning());
    EXPECT_EQ(View().FrameCount(), 0);
    Program.SetPreview(false);
}

// A setting changed during the preview plays the background anew.
TEST_F(BackgroundPreview, FollowsItsSettingsWhilePreviewing)
{
    Program.SetPreview(true);
    Program.SetEnabledDynamicBackground(true);
    EXPECT_TRUE(Program.BackgroundPreview()->IsRunning());
    Program.SetDynamicBackgroundStyle(20); // no class
    EXPECT_FALSE(Program.BackgroundPreview()->IsRunning());
    Program.SetDynamicBackgroundStyle(12);
    EXPECT_TRUE(Program.BackgroundPreview()->IsRunning());
    Program.SetEnabledDynamicBackground(false);
    EXPECT_FALSE(Program.BackgroundPreview()->IsRunning());
    Program.SetPreview(false);
    Program.SetEnabledDynamicBackground(true); // no preview: nothing plays
    EXPECT_FALSE(Program.BackgroundPreview()->IsRunning());
}

// Every background effect with a class previews through the same player:
// its elements show within the area on some frame of the cycle. Effects
// that place their elements at random (the flakes of Snow) draw from a
// pinned sequence of their own, so that each is made the same way whatever
// ran before it, and every frame of the cycle is looked at. (Unpinned, one
// Snow cycle in a few thousand holds no lit dot at all.)
TEST_F(BackgroundPreview, EveryBackgroundEffectPreviews)
{
    Program.SetEnabledDynamicBackground(true);
    Program.SetDynamicBackgroundElements({0, 5, 12});
    const auto& Registry = TClassRegistry<DynamicBackgroundEffectBase>::Instance();
    int Played = 0;
    for (int Type = 0; Type < DynamicBackgroundEffectTypeCount; ++Type) {
        const QString Name = GetDynamicBackgroundEffectTypeName(Type);
        if (Name.startsWith(QLatin1Char('_')) || !Registry.IsRegistered(Name + QStringLiteral("Effect")))
            continue;
        SCOPED_TRACE(Name.toStdString());
        if (Type < 12) {
            Program.SetDynamicBackgroundMode(TProgramInfo::DynamicBackgroundModeClassic);
            Program.SetDynamicBackgroundStyle(quint32(Type));
        } else if (Type == TProgramInfo::EffectTypeActionImage) {
            Program.SetDynamicBackgroundMode(TProgramInfo::DynamicBackgroundModeSlideshow);
        } else {
            Program.SetDynamicBackgroundMode(TProgramInfo::DynamicBackgroundModeElements);
            Program.SetDynamicBackgroundAction(Type - TProgramInfo::EffectTypeFirstAction);
        }
        const TLedRandom::TPin Pin{quint32(Type)};
        Program.SetPreview(true);
        if (const DynamicElementPlayer* Player = Program.BackgroundPreview()->Player()) {
            ++Played;
            bool Lit = false;
            for (int Frame = 0; Frame < Player->FrameCount() && !Lit; ++Frame) {
                const QImage Image = Player->Frame(Frame).Image().convertToFormat(QImage::Format_ARGB32);
                for (int Y = 0; Y < Image.height() && !Lit; ++Y)
                    for (int X = 0; X < Image.width() && !Lit; ++X)
                        Lit = qAlpha(Image.pixel(X, Y)) != 0 && (Image.pixel(X, Y) & 0xFFFFFF) != 0;
            }
            EXPECT_TRUE(Lit);
        }
        Program.SetPreview(false);
    }
    EXPECT_GT(Played, 0);
}
