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
#include "support/daylogs.h"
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

    // The colours of the frames the view has shown, oldest first. A frame the
    // view has not taken yet may be replaced by the next one (the player
    // hands frames over through a one-frame mailbox), so a late view skips
    // frames, whichever they are, even the first; it never reorders them.
    QList<quint32> FrameColors() const
    {
        QList<quint32> Colors;
        for (const auto& Frame : FView->Frames())
            Colors << FrameColor(Frame.Frame);
        return Colors;
    }
    // The pages the region gave the preview, in the order it drew them
    // (0: the end of a pass).
    QList<quint32> AnswerColors() const
    {
        QList<quint32> Colors;
        for (const auto& Answer : FRegion->PageAnswers())
            Colors << Answer.Color;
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

    // Until the view has shown ten frames and both pages among them, without
    // a bound of its own: a play that never gets there is stopped by CTest's
    // timeout.
    PumpUntil([&] {
        const QList<quint32> Shown = FrameColors();
        return Shown.size() >= 10 && Shown.contains(Red) && Shown.contains(Green);
    });
    // The preview draws the pages one after the other, from the first.
    const QList<quint32> Drawn = AnswerColors();
    ASSERT_GE(Drawn.size(), 2);
    for (int K = 0; K < Drawn.size(); ++K)
        EXPECT_EQ(Drawn[K], K % 2 == 0 ? Red : Green) << K;
    // The view shows nothing but those pages, at the region's size.
    for (const quint32 Color : FrameColors())
        EXPECT_TRUE(Color == Red || Color == Green) << Color;
    EXPECT_EQ(FView->LastFrame().GetSize(), QSize(16, 8));
    EXPECT_GE(FRegion->PageCalls.load(), FView->FrameCount());

    // The player waits its pause between frames: on average at least the
    // 15 ms that speed 20 gives. (A late view only sees them further apart.)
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
    const QString Log = QString::fromUtf8(ReadDayLogs());
    EXPECT_TRUE(Log.contains(QStringLiteral("transition 200 is missing"))) << Log.toStdString();
}

TEST_F(RegionPreview, HoldsAFinishedPageForItsStayTime)
{
    FRegion->DisplayInfo()->SetSpeed(1);
    FRegion->DisplayInfo()->SetDelay(1); // one second after each page
    FRegion->SetPlaying(true);
    EXPECT_EQ(FRegion->Animator()->StayTime, 1);

    // The next page is asked for only after the hold: the first page, given
    // where the transition starts, stays a second before the second follows.
    // (Measured where the pages are drawn: a late view would see the first
    // page for a shorter time, or not at all.)
    PumpUntil([&] { return FRegion->PageAnswerCount() >= 2; });
    const auto Answers = FRegion->PageAnswers();
    EXPECT_EQ(Answers[0].Color, Red);
    EXPECT_TRUE(Answers[0].OnUserInterfaceThread);
    EXPECT_EQ(Answers[1].Color, Green);
    EXPECT_FALSE(Answers[1].OnUserInterfaceThread);
    const auto Held = std::chrono::duration_cast<std::chrono::milliseconds>(Answers[1].Time - Answers[0].Time);
    EXPECT_GE(Held.count(), 900);
    // The view shows the second page once it is drawn, after whatever it
    // saw of the first (without a bound of its own).
    PumpUntil([&] { return FrameColors().contains(Green); });
    const QList<quint32> Shown = FrameColors();
    for (const quint32 Color : Shown.mid(0, Shown.indexOf(Green)))
        EXPECT_EQ(Color, Red);

    // Stopping in the middle of a hold is just as quick.
    StopAndExpectSilence();
}

TEST_F(RegionPreview, StartsTheNextTransitionWhenTheKindEndsOne)
{
    // Like a picture region's items: pages 1, 2, then null, which ends the
    // transition; the region then starts the next one, which asks for its
    // first page where it starts (on the user-interface thread).
    FRegion->Paging = TTestRegion::TPaging::EndAfterLastPage;
    FRegion->DisplayInfo()->SetSpeed(20);
    FRegion->SetPlaying(true);
    // Three transitions, each drawn from its first page to the end, without
    // a bound of its own: a preview that stops after one transition is
    // stopped by CTest's timeout.
    PumpUntil([&] { return FRegion->PageAnswerCount() >= 7; });
    const auto Answers = FRegion->PageAnswers();
    const struct
    {
        quint32 Color;
        bool OnUserInterfaceThread;
    } Expected[] = {{Red, true}, {Green, false}, {0, false}, {Red, true}, {Green, false}, {0, false}, {Red, true}};
    for (int K = 0; K < int(std::size(Expected)); ++K) {
        SCOPED_TRACE(K);
        EXPECT_EQ(Answers[size_t(K)].Color, Expected[K].Color);
        EXPECT_EQ(Answers[size_t(K)].OnUserInterfaceThread, Expected[K].OnUserInterfaceThread);
    }
    // The later transitions reach the view too: one transition hands over at
    // most its two pages, and the view shows each frame once, so more than
    // four frames come from at least three transitions. (Without a bound of
    // its own; which frames a late view skips does not matter.)
    PumpUntil([&] { return FView->FrameCount() >= 5; });
    for (const quint32 Color : FrameColors())
        EXPECT_TRUE(Color == Red || Color == Green) << Color;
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
    // The first page is held longer than CTest's timeout: it is the only
    // frame of a play, and the next page is never asked for.
    FRegion->DisplayInfo()->SetDelay(600);
    FRegion->SetPlaying(true);
    PumpUntil([&] { return FView->FrameCount() >= 1; });
    FRegion->SetPlaying(false);
    // The region stopped after its first page: the next would be the second.
    ASSERT_EQ(AnswerColors(), QList<quint32>({Red}));
    FView->ClearFrames();
    FRegion->SetPlaying(true);
    EXPECT_EQ(FRegion->BuildCount, 2);
    EXPECT_EQ(AnswerColors(), QList<quint32>({Red, Red}));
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
