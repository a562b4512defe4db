#include "effects/animatorimage.h"

#include "effects/transitions.h"

#include <QMetaObject>
#include <chrono>
#include <condition_variable>
#include <thread>

namespace {

// How long Stop waits for a frame thread before leaving it to end in the background.
constexpr std::chrono::milliseconds StopWait(50);

} // namespace

// One play: the effect and the settings taken at Play, shared by the player
// and its frame thread. The player keeps it until the thread is joined.
struct AnimatorImage::TPlayback
{
    std::uint64_t Generation = 0;
    std::unique_ptr<Effect> PlayEffect;
    int Delay = 0;
    int StayTime = 0;
    bool HoldPages = true;

    std::mutex Lock;
    std::condition_variable Wake;
    bool Terminated = false; // guarded by Lock
    bool Ended = false;      // guarded by Lock; the thread's last act
    std::thread Thread;

    void Terminate()
    {
        {
            std::lock_guard<std::mutex> Guard(Lock);
            Terminated = true;
        }
        Wake.notify_all();
    }
    bool IsTerminated()
    {
        std::lock_guard<std::mutex> Guard(Lock);
        return Terminated;
    }
    // Waits Duration or until told to terminate; false when told to terminate.
    bool Pause(std::chrono::milliseconds Duration)
    {
        std::unique_lock<std::mutex> Guard(Lock);
        if (Duration.count() <= 0)
            return !Terminated;
        return !Wake.wait_for(Guard, Duration, [this] { return Terminated; });
    }
    void MarkEnded()
    {
        {
            std::lock_guard<std::mutex> Guard(Lock);
            Ended = true;
        }
        Wake.notify_all();
    }
    // Waits up to Timeout for the thread's end; true when it has ended.
    bool WaitEnded(std::chrono::milliseconds Timeout)
    {
        std::unique_lock<std::mutex> Guard(Lock);
        return Wake.wait_for(Guard, Timeout, [this] { return Ended; });
    }
    bool HasEnded()
    {
        std::lock_guard<std::mutex> Guard(Lock);
        return Ended;
    }
};

AnimatorImage::AnimatorImage(int Speed, int StayTime, QObject* Parent) : AnimatorImage(-1, Speed, StayTime, Parent) {}

AnimatorImage::AnimatorImage(int APartIndex, int Speed, int AStayTime, QObject* Parent)
    : QObject(Parent), PartIndex(APartIndex), StayTime(AStayTime), Delay(Speed)
{
}

std::unique_ptr<AnimatorImage> AnimatorImage::Create(int Speed, int StayTime)
{
    return std::unique_ptr<AnimatorImage>(new AnimatorImage(-1, Speed, StayTime, nullptr));
}

std::unique_ptr<AnimatorImage> AnimatorImage::CreatePart(int PartIndex)
{
    return std::unique_ptr<AnimatorImage>(new AnimatorImage(PartIndex, 0, 0, nullptr));
}

AnimatorImage::~AnimatorImage()
{
    EndPlayback();
    // The threads never wait for this thread, so joining them ends.
    ReapRetired(true);
}

void AnimatorImage::Play(AnimateType Type, const TLedBitmap* FirstPage, Effect::TNextPageEvent OnNextPage,
                         bool BorderPart, int Width, int Height)
{
    Q_UNUSED(BorderPart);
    EndPlayback();
    ReapRetired(false);

    if (!FirstPage) {
        const TFinishedEvent Handler = OnFinished; // the handler may replace itself or start a play
        if (Handler)
            Handler(this);
        return;
    }

    auto Playback = std::make_shared<TPlayback>();
    Playback->PlayEffect = CreateTransition(Type); // raises EClassNotFound for Auto
    auto Pages = std::make_unique<Effect::TPageList>();
    Pages->Add(new TLedBitmap(FirstPage->Image().copy()));
    Effect& NewEffect = *Playback->PlayEffect;
    NewEffect.Init(std::move(Pages), Width, Height);
    NewEffect.OnNextPage = std::move(OnNextPage);
    NewEffect.PartIndex = PartIndex;

    // Speed rule: one frame per call; the content speed becomes the pause.
    NewEffect.Step = 1;
    if (PartIndex == -1) {
        if (Delay <= 5)
            Delay = 1;
        else if (Delay <= 20)
            Delay -= 5;
    }

    Playback->Delay = Delay;
    Playback->StayTime = StayTime;
    Playback->HoldPages = HoldPages;
    Playback->Generation = ++FGeneration;
    TPlayback* Raw = Playback.get();
    Playback->Thread = std::thread([this, Raw] { RunPlayback(*Raw); });
    FPlayback = std::move(Playback);
    FPlaying = true;
}

void AnimatorImage::Stop()
{
    EndPlayback();
    ReapRetired(false);
}

void AnimatorImage::EndPlayback()
{
    ++FGeneration;
    FPlaying = false;
    {
        std::lock_guard<std::mutex> Guard(FMailboxLock);
        FMailboxFull = false;
        FMailboxFrame = TLedBitmap();
    }
    if (!FPlayback)
        return;
    std::shared_ptr<TPlayback> Playback = std::move(FPlayback);
    Playback->Terminate();
    if (Playback->WaitEnded(StopWait))
        Playback->Thread.join();
    else
        FRetired.push_back(std::move(Playback));
}

void AnimatorImage::ReapRetired(bool Wait)
{
    for (auto It = FRetired.begin(); It != FRetired.end();) {
        if (Wait || (*It)->HasEnded()) {
            (*It)->Thread.join();
            It = FRetired.erase(It);
        } else {
            ++It;
        }
    }
}

void AnimatorImage::RunPlayback(TPlayback& Playback)
{
    const auto Stay = std::chrono::milliseconds(std::int64_t(Playback.StayTime) * 1000);
    const auto Pause = std::chrono::milliseconds(Playback.Delay);
    try {
        Effect& PlayEffect = *Playback.PlayEffect;
        bool ShownFrame = false;
        bool HeldLastFrame = false;
        while (!Playback.IsTerminated()) {
            TLedBitmap* Frame = nullptr;
            bool Failed = false;
            try {
                Frame = PlayEffect.GetOutputBitmap();
            } catch (...) {
                // A failing frame is skipped; the transition goes on.
                Failed = true;
            }
            if (!Failed && !Frame) {
                // The end. A completed page gets its stay once, also when
                // its frames ran on without holding.
                if (PlayEffect.PageComplete && Playback.StayTime > 0 && ShownFrame && !HeldLastFrame)
                    Playback.Pause(Stay);
                break;
            }
            if (Frame) {
                PostFrame(Playback.Generation, *Frame);
                ShownFrame = true;
                HeldLastFrame = false;
                if (Playback.HoldPages && PlayEffect.PageComplete && Playback.StayTime > 0) {
                    Playback.Pause(Stay);
                    HeldLastFrame = true;
                }
            }
            if (!Playback.Pause(Pause))
                break;
            if (Pause.count() <= 0)
                std::this_thread::yield();
        }
    } catch (...) {
        // Nothing may leave the thread; the play just ends.
    }
    try {
        Playback.PlayEffect.reset();
    } catch (...) {
    }
    PostFinished(Playback.Generation);
    Playback.MarkEnded();
}

void AnimatorImage::PostFrame(std::uint64_t Generation, const TLedBitmap& Frame)
{
    // A copy of its own, so the effect can draw the next frame at once.
    TLedBitmap Copy(Frame.Image().copy());
    bool WasEmpty;
    {
        std::lock_guard<std::mutex> Guard(FMailboxLock);
        WasEmpty = !FMailboxFull;
        FMailboxFull = true;
        FMailboxGeneration = Generation;
        FMailboxFrame = std::move(Copy);
    }
    // One queued call per filled mailbox: a full one already has its call
    // on the way, which will take the newer frame.
    if (WasEmpty)
        QMetaObject::invokeMethod(this, [this] { DeliverFrame(); }, Qt::QueuedConnection);
}

void AnimatorImage::PostFinished(std::uint64_t Generation)
{
    QMetaObject::invokeMethod(this, [this, Generation] { DeliverFinished(Generation); }, Qt::QueuedConnection);
}

void AnimatorImage::DeliverFrame()
{
    TLedBitmap Frame;
    {
        std::lock_guard<std::mutex> Guard(FMailboxLock);
        if (!FMailboxFull)
            return;
        FMailboxFull = false;
        const bool Current = FPlaying && FMailboxGeneration == FGeneration;
        std::swap(Frame, FMailboxFrame);
        if (!Current)
            return;
    }
    const TFrameEvent Handler = OnFrame; // the handler may stop or even free the player
    if (!Handler)
        return;
    try {
        Handler(0, Frame, PartIndex);
    } catch (...) {
        // A failing handler loses this frame only.
    }
}

void AnimatorImage::DeliverFinished(std::uint64_t Generation)
{
    if (!FPlaying || Generation != FGeneration)
        return;
    if (FPlayback) {
        // The thread posted its end as its last act: the join is immediate.
        FPlayback->Thread.join();
        FPlayback.reset();
    }
    FPlaying = false;
    const TFinishedEvent Handler = OnFinished;
    if (!Handler)
        return;
    try {
        Handler(this);
    } catch (...) {
        // Nothing may leave an event handler.
    }
}
