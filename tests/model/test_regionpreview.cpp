// The preview of a region through the real transition player, without any
// window: the headless view records the frames it is handed.
#include "model/regions/regioninfo.h"

#include "effects/transitions/animators/animatorimage.h"
#include "effects/transitions/transitions.h"
#include "model/regions/headlessregionview.h"
#include "model/regions/regionbaseinfo.h"
#include "model/regions/regiondisplayinfo.h"
#include "testregionkind.h"
#include "common/log/loghandler.h"
#include "support/tempappfolder.h"
#include "support/testfiles.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>

namespace {

constexpr quint32 Red = 0xFFFF0000u;
constexpr quint32 Green = 0xFF00FF00u;

// Serves the event loop (where the player's frames arrive) until ADone is
// true, without a bound of its own: a play that never gets there is stopped
// by CTest's timeout.
template <typename TPredicate>
void PumpUntil(TPredicate ADone)
{
    while (!ADone()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
}

// Serves the event loop for AMilliseconds, and at least once.
void PumpFor(int AMilliseconds)
{
    QElapsedTimer Timer;
    Timer.start();
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    } while (Timer.elapsed() < AMilliseconds);
}

class RegionPreview : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { RegisterTransitions(); }

    void SetUp() override
    {
        TRegionBaseInfo Base;
        Base.SetX(0);
        Base.SetY(0);
        Base.SetWidth(16);
        Base.SetHeight(8);
        FRegion = std::make_unique<TTestRegion>(TRegionType::Text, &Base, 64, 32);
        FRegion->PageColors = {Red, Green};
        // The kind shows each page at once, so that every frame is a page.
        FRegion->PreviewType = AnimateType::Animator01;
        FView = dynamic_cast<THeadlessRegionView*>(FRegion->RegionImage());
        ASSERT_NE(FView, nullptr);
    }

    QList<quint32> FrameColors() const
    {
        QList<quint32> Colors;
        for (const auto& Frame : FView->Frames())
            Colors << FrameColor(Frame.Frame);
        return Colors;
    }

    // Stops the preview and checks it was final: once the stop returns,
    // nothing of the play reaches the view or asks for a page.
    void StopAndExpectSilence()
    {
        FRegion->SetPlaying(false);
        EXPECT_FALSE(FRegion->Playing());
        EXPECT_FALSE(FView->IsPlaying());
        const int Shown = FView->FrameCount();
        const int Ignored = FView->IgnoredFrameCount();
        const int Calls = FRegion->PageCalls.load();
        PumpFor(300);
        EXPECT_EQ(FView->FrameCount(), Shown);
        EXPECT_EQ(FView->IgnoredFrameCount(), Ignored);
        EXPECT_EQ(FRegion->PageCalls.load(), Calls);
    }

    std::unique_ptr<TTestRegion> FRegion;
    THeadlessRegionView* FView = nullptr;
};

} // namespace

TEST_F(RegionPreview, PlaysBothPagesAtTheRegionsSpeedAndStopsAtOnce)
{
    FRegion->DisplayInfo()->SetSpeed(20); // the slowest: 15 ms between frames
    FRegion->SetPlaying(true);
    ASSERT_TRUE(FRegion->Playing());
    EXPECT_EQ(FRegion->BuildCount, 1);
    EXPECT_TRUE(FView->IsPlaying());

    PumpUntil([&] { return FView->FrameCount() >= 10; });
    const QList<quint32> Colors = FrameColors();
    // Frames alternate between the two pages. (When the event loop is late
    // the player replaces a frame not yet shown by the next one, so an
    // occasional page may be skipped.)
    int PageChanges = 0;
    for (int K = 1; K < Colors.size(); ++K)
        PageChanges += Colors[K] != Colors[K - 1] ? 1 : 0;
    EXPECT_GE(PageChanges, int(Colors.size()) / 2);
    EXPECT_EQ(Colors.front(), Red);
    EXPECT_TRUE(Colors.contains(Red));
    EXPECT_TRUE(Colors.contains(Green));
    EXPECT_EQ(FView->LastFrame().GetSize(), QSize(16, 8));
    EXPECT_GE(FRegion->PageCalls.load(), FView->FrameCount());

    // The player waits its pause between frames: on average at least the
    // 15 ms that speed 20 gives.
    const auto Frames = FView->Frames();
    const auto Span = std::chrono::duration_cast<std::chrono::milliseconds>(Frames.back().Time - Frames.front().Time);
    EXPECT_GE(Span.count(), qint64(Frames.size() - 1) * 13);

    StopAndExpectSilence();
}

TEST_F(RegionPreview, AMissingTransitionIsLoggedInsteadOfStoppingSilently)
{
    TTempAppFolder Folder;
    TLogHandler::Start();
    FRegion->PreviewType = AnimateType(200); // no class has that number
    FRegion->SetPlaying(true);
    PumpFor(30);
    FRegion->SetPlaying(false);
    TLogHandler::Stop();
    EXPECT_EQ(FView->FrameCount(), 0);
    const QString Log = QString::fromUtf8(ReadFile(
        AppPaths::LogFolder() + QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".log")));
    EXPECT_TRUE(Log.contains(QStringLiteral("transition 200 is missing"))) << Log.toStdString();
}

TEST_F(RegionPreview, HoldsAFinishedPageForItsStayTime)
{
    FRegion->DisplayInfo()->SetSpeed(1);
    FRegion->DisplayInfo()->SetDelay(1); // one second after each page
    FRegion->SetPlaying(true);
    EXPECT_EQ(FRegion->Animator()->StayTime, 1);

    PumpUntil([&] { return FView->FrameCount() >= 2; });
    const auto Frames = FView->Frames();
    const auto Held = std::chrono::duration_cast<std::chrono::milliseconds>(Frames[1].Time - Frames[0].Time);
    EXPECT_GE(Held.count(), 900);
    // The second frame is the next page, asked for after the hold.
    EXPECT_EQ(FrameColor(Frames[0].Frame), Red);
    EXPECT_EQ(FrameColor(Frames[1].Frame), Green);
    EXPECT_GE(FRegion->PageCalls.load(), 2);

    // Stopping in the middle of a hold is just as quick.
    StopAndExpectSilence();
}

TEST_F(RegionPreview, StartsTheNextTransitionWhenTheKindEndsOne)
{
    // Like a picture region's items: pages 1, 2, then null, which ends the
    // transition; the region then starts the next one.
    FRegion->Paging = TTestRegion::TPaging::EndAfterLastPage;
    FRegion->DisplayInfo()->SetSpeed(20);
    FRegion->SetPlaying(true);
    // One transition shows at most the two pages: more frames mean that
    // further transitions were started.
    PumpUntil([&] { return FView->FrameCount() >= 6; });
    const QList<quint32> Colors = FrameColors();
    EXPECT_EQ(Colors.front(), Red);
    EXPECT_TRUE(Colors.contains(Green));
    // Each transition asked for its first page, the second and the end.
    EXPECT_GE(FRegion->PageCalls.load(), 8);
    StopAndExpectSilence();
}

TEST_F(RegionPreview, ARegionWithoutPagesWaitsIdle)
{
    FRegion->PageColors.clear();
    FRegion->SetPlaying(true);
    EXPECT_TRUE(FRegion->Playing());
    PumpUntil([&] { return FRegion->PageCalls.load() >= 2; });
    PumpFor(100);
    EXPECT_EQ(FView->FrameCount(), 0);
    // It asked twice (the end of a cycle, then nothing) and then waited.
    EXPECT_EQ(FRegion->PageCalls.load(), 2);
    EXPECT_FALSE(FRegion->Animator()->IsPlaying());
    StopAndExpectSilence();
}

TEST_F(RegionPreview, PlayingAgainRestartsFromTheFirstPage)
{
    FRegion->DisplayInfo()->SetDelay(1); // the first page is held: it is surely shown
    FRegion->SetPlaying(true);
    PumpUntil([&] { return FView->FrameCount() >= 1; });
    FRegion->SetPlaying(false);
    FView->ClearFrames();
    FRegion->SetPlaying(true);
    EXPECT_EQ(FRegion->BuildCount, 2);
    PumpUntil([&] { return FView->FrameCount() >= 1; });
    EXPECT_EQ(FrameColor(FView->Frames().front().Frame), Red);
    StopAndExpectSilence();
}

TEST_F(RegionPreview, FreeingAPlayingRegionEndsItsFrameThread)
{
    FRegion->DisplayInfo()->SetSpeed(1);
    FRegion->SetPlaying(true);
    PumpUntil([&] { return FView->FrameCount() >= 2; });
    // The region's end waits for its frame thread; nothing queued for the
    // freed region may arrive afterwards.
    FRegion.reset();
    FView = nullptr;
    PumpFor(100);
}
