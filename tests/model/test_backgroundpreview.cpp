// A program's dynamic background on its background view during a preview,
// with a background effect made for the test (the real ones plug in through
// the same registry).
#include "model/program/dynamicbackgroundpreview.h"

#include "common/classregistry.h"
#include "effects/dynamicbackgroundeffectbase.h"
#include "effects/effectsmanager.h"
#include "model/program/programinfo.h"
#include "model/regions/headlessregionview.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// One 2 × 2 red element sliding right one dot a frame for five frames; the
// other slots stay empty.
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
    }
};

bool PumpUntil(const std::function<bool()>& ADone, int ATimeoutMs)
{
    QElapsedTimer Timer;
    Timer.start();
    while (!ADone()) {
        if (Timer.elapsed() > ATimeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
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
    ASSERT_TRUE(PumpUntil([&] { return View().FrameCount() >= 4; }, 3000));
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
