#include "effects/transitions/animators/animatorimage.h"

#include "effects/transitions/transitions.h"

#include <QGuiApplication>
#include <QMetaObject>
#include <QScreen>
#include <QTimer>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <thread>

namespace {

// How long Stop waits for a frame thread before leaving it to end in the background.
constexpr std::chrono::milliseconds StopWait(50);
// How long an idle frame thread waits for the next play before it ends.
constexpr std::chrono::milliseconds IdleLinger(2000);
// The refresh rate assumed when the screen does not tell.
constexpr int DefaultRefreshRate = 60;

// Copies ASource into ATarget, into ATarget's own pixels when it has the same
// layout (no allocation).
void CopyFrame(TLedBitmap& ATarget, const TLedBitmap& ASource)
{
    const QImage& From = ASource.Image();
    QImage& To = ATarget.Image();
    if (!To.isNull() && To.size() == From.size() && To.format() == From.format() &&
        To.bytesPerLine() == From.bytesPerLine())
        std::memcpy(To.bits(), From.constBits(), size_t(From.sizeInBytes()));
    else
        To = From.copy();
}

} // namespace

// One play: the effect and the settings taken at Play, shared by the player
// and its frame thread. The player keeps it until the thread is done with it.
struct AnimatorImage::TPlayback
{
    std::uint64_t Generation = 0;
    std::unique_ptr<Effect> PlayEffect;
    int Delay = 0;
    int StayTime = 0;
    bool HoldPages = true;
    // The time between two refreshes of the display.
    std::chrono::microseconds RefreshPeriod{0};

    std::mutex Lock;
    std::condition_variable Wake;
    bool Terminated = false; // guarded by Lock
    bool Ended = false;      // guarded by Lock; the thread's last act for this play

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
    // Waits until Due or until told to terminate; false when told to terminate.
    bool PauseUntil(std::chrono::steady_clock::time_point Due)
    {
        std::unique_lock<std::mutex> Guard(Lock);
        return !Wake.wait_until(Guard, Due, [this] { return Terminated; });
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
};

// The frame thread of a player: it plays one play after the other (the
// transitions of a region follow each other without a new thread each) and
// ends when it has waited IdleLinger for the next one, or when retired.
struct AnimatorImage::TWorker
{
    std::mutex Lock;
    std::condition_variable Wake;
    std::shared_ptr<TPlayback> Next; // guarded by Lock
    bool Retired = false;            // guarded by Lock
    bool Exited = false;             // guarded by Lock
    std::thread Thread;

    // Hands the thread its next play; false when it has ended already.
    bool Assign(std::shared_ptr<TPlayback> APlayback)
    {
        {
            std::lock_guard<std::mutex> Guard(Lock);
            if (Exited || Retired)
                return false;
            Next = std::move(APlayback);
        }
        Wake.notify_all();
        return true;
    }
    // The thread ends after its current play.
    void Retire()
    {
        {
            std::lock_guard<std::mutex> Guard(Lock);
            Retired = true;
        }
        Wake.notify_all();
    }
    bool HasExited()
    {
        std::lock_guard<std::mutex> Guard(Lock);
        return Exited;
    }
};

AnimatorImage::AnimatorImage(int Speed, int StayTime, QObject* Parent) : AnimatorImage(-1, Speed, StayTime, Parent) {}

AnimatorImage::AnimatorImage(int APartIndex, int Speed, int AStayTime, QObject* Parent)
    : QObject(Parent), PartIndex(APartIndex), StayTime(AStayTime), Delay(Speed)
{
    FDeliveryTimer = new QTimer(this);
    FDeliveryTimer->setSingleShot(true);
    FDeliveryTimer->setTimerType(Qt::PreciseTimer);
    connect(FDeliveryTimer, &QTimer::timeout, this, &AnimatorImage::DeliverFrame);
}

int AnimatorImage::DisplayRefreshRate()
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        if (const QScreen* Screen = QGuiApplication::primaryScreen()) {
            const qreal Rate = Screen->refreshRate();
            if (std::isfinite(Rate) && Rate >= 1)
                return qRound(Rate);
        }
    }
    return DefaultRefreshRate;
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
    RetireWorker();
    // The threads never wait for this thread, so joining them ends.
    ReapRetired(true);
}

void AnimatorImage::RetireWorker()
{
    if (!FWorker)
        return;
    FWorker->Retire();
    FRetired.push_back(std::move(FWorker));
}

void AnimatorImage::RunWorker(TWorker& AWorker)
{
    for (;;) {
        std::shared_ptr<TPlayback> Playback;
        {
            std::unique_lock<std::mutex> Guard(AWorker.Lock);
            AWorker.Wake.wait_for(Guard, IdleLinger, [&AWorker] { return AWorker.Retired || AWorker.Next; });
            if (AWorker.Retired || !AWorker.Next) {
                AWorker.Exited = true;
                return;
            }
            Playback = std::move(AWorker.Next);
        }
        RunPlayback(*Playback);
    }
}

void AnimatorImage::Play(AnimateType Type, const TLedBitmap* FirstPage, Effect::TNextPageEvent OnNextPage,
                         bool BorderPart, int Width, int Height)
{
    Q_UNUSED(BorderPart);
    // The last frame of a play that ended by itself stays due until this
    // play's first frame replaces it; a running play is cut off.
    EndPlayback(!FPlaying);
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
    const int Rate = HandOverRate > 0 ? HandOverRate : DisplayRefreshRate();
    Playback->RefreshPeriod = std::chrono::microseconds(std::max(1000000 / std::max(Rate, 1), 1));
    FDeliveryPeriod = Playback->RefreshPeriod;
    Playback->Generation = ++FGeneration;
    if (!FWorker || !FWorker->Assign(Playback)) {
        RetireWorker();
        FWorker = std::make_shared<TWorker>();
        FWorker->Assign(Playback);
        TWorker* Worker = FWorker.get();
        FWorker->Thread = std::thread([this, Worker] { RunWorker(*Worker); });
    }
    FPlayback = std::move(Playback);
    FPlaying = true;
}

void AnimatorImage::Stop()
{
    EndPlayback();
    ReapRetired(false);
}

void AnimatorImage::EndPlayback(bool AKeepLastFrame)
{
    ++FGeneration;
    FPlaying = false;
    if (!AKeepLastFrame) {
        FFinishedGeneration = 0;
        std::lock_guard<std::mutex> Guard(FMailboxLock);
        FMailboxFull = false;
        FMailboxFrame = TLedBitmap();
    }
    if (!FPlayback)
        return;
    std::shared_ptr<TPlayback> Playback = std::move(FPlayback);
    Playback->Terminate();
    // A thread still busy after the wait (inside the page callback) finishes
    // that play in the background and ends; the next play gets a new one.
    if (!Playback->WaitEnded(StopWait))
        RetireWorker();
}

void AnimatorImage::ReapRetired(bool Wait)
{
    for (auto It = FRetired.begin(); It != FRetired.end();) {
        if (Wait || (*It)->HasExited()) {
            (*It)->Thread.join();
            It = FRetired.erase(It);
        } else {
            ++It;
        }
    }
}

void AnimatorImage::RunPlayback(TPlayback& Playback)
{
    using std::chrono::microseconds;
    using TClock = std::chrono::steady_clock;
    // Times below are the play's own, from its first frame: each frame is
    // followed by the pause, a held page by the stay first. A pause below a
    // millisecond counts as one.
    const microseconds Stay = std::chrono::seconds(std::max(Playback.StayTime, 0));
    const microseconds Pause = std::chrono::milliseconds(std::max(Playback.Delay, 1));
    const microseconds Period = Playback.RefreshPeriod;
    TClock::time_point Start = TClock::now();
    // The next refresh no frame was handed over for; the one the previous
    // play was due to serve still counts.
    microseconds NextRefresh = std::max(
        microseconds(0), std::chrono::duration_cast<microseconds>(
                             TClock::time_point(TClock::duration(FNextRefresh.load())) - Start));
    // Waits until the play's time ATime; a thread late for it moves the rest
    // of the play later. False when told to terminate.
    const auto Reach = [&](microseconds ATime) {
        const TClock::time_point Due = Start + ATime;
        const TClock::time_point Now = TClock::now();
        if (Now >= Due) {
            Start += Now - Due;
            return !Playback.IsTerminated();
        }
        return Playback.PauseUntil(Due);
    };
    // Hands AFrame over at its time; it serves every refresh until AUntil.
    const auto HandOver = [&](const TLedBitmap& AFrame, microseconds ATime, microseconds AUntil) {
        if (!Reach(ATime))
            return false;
        PostFrame(Playback.Generation, AFrame);
        if (NextRefresh < AUntil)
            NextRefresh += (AUntil - NextRefresh + Period - microseconds(1)) / Period * Period;
        FNextRefresh.store((Start + NextRefresh).time_since_epoch().count());
        return true;
    };

    try {
        Effect& PlayEffect = *Playback.PlayEffect;
        microseconds Time(0);
        // The last frame drawn, when it was not handed over: the play may end
        // after it, and the last frame always reaches the owner.
        TLedBitmap Unshown;
        bool HasUnshown = false;
        microseconds UnshownTime(0);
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
                // The end, at the time of the frame that would have followed.
                if (HasUnshown && !HandOver(Unshown, UnshownTime, Time))
                    break;
                // A completed page gets its stay once, also when its frames
                // ran on without holding.
                if (PlayEffect.PageComplete && Stay.count() > 0 && ShownFrame && !HeldLastFrame)
                    Time += Stay;
                Reach(Time);
                break;
            }
            if (!Frame) {
                // A failed frame still takes its time (an effect failing for
                // good must not spin the thread).
                Time += Pause;
                if (!Reach(Time))
                    break;
                continue;
            }
            const bool Held = Playback.HoldPages && PlayEffect.PageComplete && Stay.count() > 0;
            const microseconds Until = Time + (Held ? Stay : microseconds(0)) + Pause;
            if (Held || NextRefresh < Until) {
                // A refresh comes while this frame is the current one.
                if (!HandOver(*Frame, Time, Until))
                    break;
                HasUnshown = false;
                // The next page is asked for only once the stay is over (a
                // live region draws it at that moment).
                if (Held && !Reach(Until))
                    break;
            } else {
                CopyFrame(Unshown, *Frame);
                HasUnshown = true;
                UnshownTime = Time;
            }
            ShownFrame = true;
            HeldLastFrame = Held;
            Time = Until;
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
    // At most one frame per refresh: a frame that comes sooner waits in the
    // mailbox (where a newer one may replace it) until its turn.
    const auto Now = std::chrono::steady_clock::now();
    if (Now - FLastDelivery < FDeliveryPeriod) {
        if (!FDeliveryTimer->isActive()) {
            const auto Wait = std::chrono::ceil<std::chrono::milliseconds>(FDeliveryPeriod - (Now - FLastDelivery));
            FDeliveryTimer->start(int(Wait.count()));
        }
        return;
    }
    TLedBitmap Frame;
    {
        std::lock_guard<std::mutex> Guard(FMailboxLock);
        if (!FMailboxFull)
            return;
        FMailboxFull = false;
        const bool Current = (FPlaying && FMailboxGeneration == FGeneration) ||
                             (FFinishedGeneration != 0 && FMailboxGeneration == FFinishedGeneration);
        std::swap(Frame, FMailboxFrame);
        if (!Current)
            return;
    }
    FLastDelivery = Now;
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
    // The thread goes on to the next play or waits for one.
    FPlayback.reset();
    FPlaying = false;
    FFinishedGeneration = Generation;
    const TFinishedEvent Handler = OnFinished;
    if (!Handler)
        return;
    try {
        Handler(this);
    } catch (...) {
        // Nothing may leave an event handler.
    }
}
