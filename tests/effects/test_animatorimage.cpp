#include "effects/transitions/animators/animatorimage.h"

#include "common/core/classregistry.h"
#include "effects/transitions/transitions.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

namespace {

TLedBitmap SolidPage(quint32 Argb, int Width = 8, int Height = 4)
{
    TLedBitmap Page(Width, Height);
    Page.Clear(Argb);
    return Page;
}

constexpr quint32 Red = 0xFFFF0000u;
constexpr quint32 Green = 0xFF00FF00u;
constexpr quint32 Blue = 0xFF0000FFu;

// Runs the event loop until Done holds, without a bound of its own: a play
// that never gets there is stopped by CTest's timeout.
void PumpUntil(const std::function<bool()>& Done)
{
    while (!Done()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Runs the event loop for Ms milliseconds, and at least once.
void PumpFor(int Ms)
{
    QElapsedTimer Timer;
    Timer.start();
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } while (Timer.elapsed() < Ms);
}

// What a player handed to its owner.
struct TRecorder
{
    std::vector<quint32> Frames; // colour of dot (0, 0) of every frame
    std::vector<QSize> FrameSizes;
    int Finished = 0;
    qint64 FinishedTime = -1;
    QElapsedTimer Clock;
    bool WrongThread = false;

    void Attach(AnimatorImage& Player)
    {
        Clock.start();
        Player.OnFrame = [this, &Player](int Sender, const TLedBitmap& Frame, int PartIndex) {
            WrongThread |= QThread::currentThread() != QCoreApplication::instance()->thread();
            EXPECT_EQ(Sender, 0);
            EXPECT_EQ(PartIndex, Player.PartIndex);
            Frames.push_back(Frame.GetPixelColor(0, 0).Argb);
            FrameSizes.push_back(Frame.GetSize());
        };
        Player.OnFinished = [this, &Player](AnimatorImage* Sender) {
            WrongThread |= QThread::currentThread() != QCoreApplication::instance()->thread();
            EXPECT_EQ(Sender, &Player);
            EXPECT_FALSE(Player.IsPlaying());
            ++Finished;
            FinishedTime = Clock.elapsed();
        };
    }
};

// A page callback as regions give it: further pages, then nullptr; thread-safe.
// It notes when each page was asked for: the frame thread asks for the next
// page as it draws the next frame, so these times are the play's own, not
// those of a late owner.
struct TPageFeed
{
    std::vector<quint32> Colours;
    std::atomic<int> Requests{0};
    std::atomic<bool> OnMainThread{false};
    // The clock of the request times (the recorder's, so that they compare
    // with its times); none: no times are noted.
    const QElapsedTimer* Clock = nullptr;

    Effect::TNextPageEvent Callback()
    {
        return [this](void* Sender, int PartIndex) -> std::unique_ptr<TLedBitmap> {
            OnMainThread = OnMainThread || QThread::currentThread() == QCoreApplication::instance()->thread();
            EXPECT_EQ(Sender, nullptr);
            EXPECT_EQ(PartIndex, -1);
            if (Clock) {
                std::lock_guard<std::mutex> Guard(FTimesLock);
                FRequestTimes.push_back(Clock->elapsed());
            }
            const int Index = Requests++;
            if (Index >= int(Colours.size()))
                return nullptr;
            return std::make_unique<TLedBitmap>(SolidPage(Colours[Index]));
        };
    }
    // Milliseconds of Clock at each request, in their order.
    std::vector<qint64> RequestTimes() const
    {
        std::lock_guard<std::mutex> Guard(FTimesLock);
        return FRequestTimes;
    }

private:
    mutable std::mutex FTimesLock;
    std::vector<qint64> FRequestTimes;
};

// Whether AShown holds frames of APlayed in their order, each at most once,
// and ends with the last. An owner that takes its frames late misses those a
// newer frame replaced before it came, whichever they are; never the last.
bool ShownInPlayOrder(const std::vector<quint32>& AShown, const std::vector<quint32>& APlayed)
{
    if (AShown.empty() || AShown.back() != APlayed.back())
        return false;
    auto Next = APlayed.begin();
    for (const quint32 Colour : AShown) {
        Next = std::find(Next, APlayed.end(), Colour);
        if (Next == APlayed.end())
            return false;
        ++Next;
    }
    return true;
}

class AnimatorImageTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { RegisterTransitions(); }
};

} // namespace

TEST_F(AnimatorImageTest, SpeedRuleTurnsTheContentSpeedIntoThePause)
{
    struct TCase { int Speed; int Delay; };
    const TCase Cases[] = {{5, 1}, {0, 1}, {-3, 1}, {6, 1}, {7, 2}, {20, 15}, {21, 21}, {100, 100}};
    const TLedBitmap Page = SolidPage(Red);
    for (const TCase& C : Cases) {
        auto Player = AnimatorImage::Create(C.Speed, 0);
        EXPECT_EQ(Player->PartIndex, -1);
        EXPECT_EQ(Player->Delay, C.Speed);
        EXPECT_TRUE(Player->HoldPages);
        Player->Play(AnimateType(18), &Page, {}, false, 8, 4);
        EXPECT_EQ(Player->Delay, C.Delay) << "speed " << C.Speed;
        Player->Stop();
    }
    // Border strips keep the pause their owner set.
    for (const int Delay : {0, 3, 30}) {
        auto Strip = AnimatorImage::CreatePart(2);
        EXPECT_EQ(Strip->PartIndex, 2);
        EXPECT_EQ(Strip->Delay, 0);
        EXPECT_EQ(Strip->StayTime, 0);
        Strip->Delay = Delay;
        Strip->Play(AnimateType::Animator888, &Page, {}, true, 8, 1);
        EXPECT_EQ(Strip->Delay, Delay);
        Strip->Stop();
    }
}

TEST_F(AnimatorImageTest, NoFirstPageFinishesAtOnceWithoutAThread)
{
    auto Player = AnimatorImage::Create(10, 1);
    TRecorder Recorder;
    Recorder.Attach(*Player);
    Player->Play(AnimateType::Animator01, nullptr, {}, false, 8, 4);
    EXPECT_EQ(Recorder.Finished, 1); // before Play returned
    EXPECT_FALSE(Player->IsPlaying());
    PumpFor(50);
    EXPECT_EQ(Recorder.Finished, 1);
    EXPECT_TRUE(Recorder.Frames.empty());

    // Auto has no class: Play raises and the player stays idle.
    const TLedBitmap Page = SolidPage(Red);
    try {
        Player->Play(AnimateType::Auto, &Page, {}, false, 8, 4);
        ADD_FAILURE() << "expected EClassNotFound";
    } catch (const EClassNotFound& E) {
        EXPECT_EQ(E.Message(), QStringLiteral("Class Auto not found"));
    }
    EXPECT_FALSE(Player->IsPlaying());
    Player->Stop(); // idle: nothing happens
    PumpFor(30);
    EXPECT_EQ(Recorder.Finished, 1);
}

TEST_F(AnimatorImageTest, PagesArriveInOrderAndEachIsHeldForTheStayTime)
{
    auto Player = AnimatorImage::Create(10, 1);
    TRecorder Recorder;
    Recorder.Attach(*Player);
    TPageFeed Feed;
    Feed.Colours = {Green};
    Feed.Clock = &Recorder.Clock;
    const TLedBitmap First = SolidPage(Red, 20, 10); // larger than the region
    const qint64 PlayTime = Recorder.Clock.elapsed();
    Player->Play(AnimateType::Animator01, &First, Feed.Callback(), false, 8, 4);
    EXPECT_TRUE(Player->IsPlaying());

    // The end, and the last page, which may wait for its refresh after the
    // end was reported (without a bound of its own).
    PumpUntil([&] { return Recorder.Finished > 0 && !Recorder.Frames.empty() && Recorder.Frames.back() == Green; });
    EXPECT_FALSE(Recorder.WrongThread);
    EXPECT_FALSE(Feed.OnMainThread);
    EXPECT_EQ(Recorder.Finished, 1);
    EXPECT_FALSE(Player->IsPlaying());
    EXPECT_TRUE(ShownInPlayOrder(Recorder.Frames, {Red, Green}));
    for (const QSize& Size : Recorder.FrameSizes)
        EXPECT_EQ(Size, QSize(8, 4));
    EXPECT_EQ(Feed.Requests, 2); // the second page, then the end

    // One stay of 1 s per page, the last one included: the second page is
    // asked for a stay after the play began, the end a stay after that, and
    // the end reaches the owner after it. (No upper bound: a busy machine
    // may draw a frame late.)
    const std::vector<qint64> Asked = Feed.RequestTimes();
    ASSERT_EQ(Asked.size(), 2u);
    EXPECT_GE(Asked[0] - PlayTime, 900);
    EXPECT_GE(Asked[1] - Asked[0], 900);
    EXPECT_GE(Recorder.FinishedTime, Asked[1]);

    PumpFor(50);
    EXPECT_EQ(Recorder.Finished, 1);
}

TEST_F(AnimatorImageTest, FramesRunOnWithoutHoldingWhenHoldPagesIsOff)
{
    // The stay follows the last page only: with a stay longer than CTest's
    // timeout every page is still drawn and the end asked for (a stay after
    // each page would hold them until CTest stops the run), and the end does
    // not come; with a stay of 1 s the end comes at least that long after it
    // was asked for.
    for (const int Stay : {600, 1}) {
        SCOPED_TRACE(Stay);
        auto Player = AnimatorImage::Create(100, Stay); // 100 ms between frames
        Player->HoldPages = false;
        TRecorder Recorder;
        Recorder.Attach(*Player);
        TPageFeed Feed;
        Feed.Colours = {Green, Blue};
        Feed.Clock = &Recorder.Clock;
        const TLedBitmap First = SolidPage(Red);
        Player->Play(AnimateType::Animator01, &First, Feed.Callback(), false, 8, 4);
        // Without a bound of their own: the pages and the end asked for, and
        // the last page handed over.
        PumpUntil([&] { return Feed.Requests == 3 && !Recorder.Frames.empty() && Recorder.Frames.back() == Blue; });
        EXPECT_TRUE(ShownInPlayOrder(Recorder.Frames, {Red, Green, Blue}));
        if (Stay > 1) {
            EXPECT_EQ(Recorder.Finished, 0);
            Player->Stop();
            continue;
        }
        PumpUntil([&] { return Recorder.Finished > 0; });
        const std::vector<qint64> Asked = Feed.RequestTimes();
        ASSERT_EQ(Asked.size(), 3u);
        EXPECT_GE(Recorder.FinishedTime - Asked[2], 900);
        EXPECT_TRUE(ShownInPlayOrder(Recorder.Frames, {Red, Green, Blue}));
    }
}

// At the fastest speed a page follows every millisecond: the owner is handed
// at most one frame per refresh of the display (counted in the play's own
// time: a millisecond per page), and the last page always.
TEST_F(AnimatorImageTest, FramesAreHandedOverAtMostAtTheRefreshRateAndTheLastAlways)
{
    auto Player = AnimatorImage::Create(1, 0); // 1 ms between frames, no stay
    Player->HoldPages = false;
    TRecorder Recorder;
    Recorder.Attach(*Player);
    TPageFeed Feed;
    for (int Page = 0; Page < 299; ++Page)
        Feed.Colours.push_back(Page % 2 ? Red : Green);
    Feed.Colours.push_back(Blue);
    const TLedBitmap First = SolidPage(Red);
    Player->Play(AnimateType::Animator01, &First, Feed.Callback(), false, 8, 4);
    PumpUntil([&] { return Recorder.Finished > 0; });
    // The last page may wait for its refresh after the end was reported.
    PumpUntil([&] { return !Recorder.Frames.empty() && Recorder.Frames.back() == Blue; });
    PumpFor(50);

    const int Frames = Feed.Requests; // the first page, 300 more, then the end
    ASSERT_EQ(Frames, 301);
    const int Refreshes = Frames * AnimatorImage::DisplayRefreshRate() / 1000 + 1;
    EXPECT_LE(int(Recorder.Frames.size()), Refreshes + 1);
    // (Which frames before the last reach an owner that takes them late
    // depends on how late it is, the first included.)
    EXPECT_EQ(Recorder.Frames.back(), Blue);
    EXPECT_EQ(std::count(Recorder.Frames.begin(), Recorder.Frames.end(), Blue), 1);
    EXPECT_FALSE(Recorder.WrongThread);
}

TEST_F(AnimatorImageTest, StopEndsAHoldAtOnceAndNoFrameFollows)
{
    auto Player = AnimatorImage::Create(10, 600); // a stay longer than CTest's timeout
    TRecorder Recorder;
    Recorder.Attach(*Player);
    TPageFeed Feed;
    Feed.Colours = {Green};
    const TLedBitmap First = SolidPage(Red);
    Player->Play(AnimateType::Animator01, &First, Feed.Callback(), false, 8, 4);
    PumpUntil([&] { return !Recorder.Frames.empty(); });
    PumpFor(50); // well inside the hold

    Player->Stop();
    EXPECT_FALSE(Player->IsPlaying());
    const size_t FramesAtStop = Recorder.Frames.size();
    PumpFor(200);
    EXPECT_EQ(Recorder.Frames.size(), FramesAtStop);
    EXPECT_EQ(Recorder.Finished, 0); // a stopped play does not report an end
    EXPECT_EQ(Feed.Requests, 0);     // the hold never ran out
}

TEST_F(AnimatorImageTest, NoFrameOfAStoppedOrReplacedPlayArrives)
{
    auto Strip = AnimatorImage::CreatePart(1);
    Strip->Delay = 1;
    TRecorder Recorder;
    Recorder.Attach(*Strip);
    const TLedBitmap RedPage = SolidPage(Red, 8, 1);
    const TLedBitmap GreenPage = SolidPage(Green, 8, 1);

    // A steady stream of frames, stopped while it flows.
    Strip->Play(AnimateType::Animator888, &RedPage, {}, true, 8, 1);
    PumpUntil([&] { return Recorder.Frames.size() >= 20; });
    Strip->Stop();
    size_t FramesAtStop = Recorder.Frames.size();
    PumpFor(100);
    EXPECT_EQ(Recorder.Frames.size(), FramesAtStop);

    // Replacing a play: after Play returns only the new page's frames come.
    Strip->Play(AnimateType::Animator888, &RedPage, {}, true, 8, 1);
    PumpUntil([&] { return Recorder.Frames.size() >= FramesAtStop + 10; });
    Strip->Play(AnimateType::Animator888, &GreenPage, {}, true, 8, 1);
    const size_t FramesAtReplace = Recorder.Frames.size();
    PumpUntil([&] { return Recorder.Frames.size() >= FramesAtReplace + 10; });
    Strip->Stop();
    for (size_t Index = FramesAtReplace; Index < Recorder.Frames.size(); ++Index)
        EXPECT_NE(Recorder.Frames[Index], Red) << Index;
    EXPECT_EQ(Recorder.Finished, 0);
}

TEST_F(AnimatorImageTest, FinishedHandlerCanStartTheNextTransition)
{
    auto Player = AnimatorImage::Create(1, 0);
    TRecorder Recorder;
    Recorder.Attach(*Player);
    const TLedBitmap Page = SolidPage(Red);
    int Plays = 1;
    const auto Record = Player->OnFinished;
    Player->OnFinished = [&](AnimatorImage* Sender) {
        Record(Sender);
        if (Plays < 3) {
            ++Plays;
            Sender->Delay = 1;
            Sender->Play(AnimateType(18), &Page, {}, false, 8, 4);
        }
    };
    Player->OnFrame = [&](int, const TLedBitmap&, int) { throw std::runtime_error("a failing frame handler"); };
    Player->Play(AnimateType(18), &Page, {}, false, 8, 4);
    PumpUntil([&] { return Recorder.Finished == 3; });
    EXPECT_FALSE(Player->IsPlaying());
    PumpFor(50);
    EXPECT_EQ(Recorder.Finished, 3);
}

TEST_F(AnimatorImageTest, DestroyingAPlayingPlayerIsSafe)
{
    const TLedBitmap Page = SolidPage(Red);
    TPageFeed Feed;
    Feed.Colours = {Green, Blue};
    for (const bool DuringHold : {false, true}) {
        // A stay longer than CTest's timeout: an end that waited for it
        // would never come, and CTest stops the run.
        auto Player = DuringHold ? AnimatorImage::Create(10, 600) : AnimatorImage::CreatePart(0);
        int Frames = 0;
        Player->OnFrame = [&Frames](int, const TLedBitmap&, int) { ++Frames; };
        if (DuringHold)
            Player->Play(AnimateType::Animator01, &Page, Feed.Callback(), false, 8, 4);
        else
            Player->Play(AnimateType::Animator888, &Page, {}, true, 8, 4);
        PumpUntil([&] { return Frames > 0; });
        Player.reset(); // frames and ends still queued for it must go nowhere
        PumpFor(50);
    }
}
