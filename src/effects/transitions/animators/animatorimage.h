// Plays one transition of a previewed region on a frame thread of its own and
// hands every frame to its owner. A region has one player for its content
// (Create) and its control one for each of the four strips of its running
// border (CreatePart). The owner picks the transition, gives the first page
// and, for content, a callback that yields further pages; the player creates
// the effect, paces the frames, holds a completed page for the stay time and
// reports the end of the transition.
//
// Hand-over: frames advance at the play's own pace (Delay between frames,
// StayTime on a held page), but the owner is handed at most what a screen
// can show: a frame is handed over when a refresh of the display (every
// 1 / HandOverRate seconds of the play's time) falls while it is the current
// frame, and always when it is held or is the last frame of the play. The
// frames in between are drawn (the transitions build each frame on the one
// before) without being handed over, one after the other without a pause;
// the thread sleeps only until the time of the next frame it hands over, so
// nothing is shown earlier than its time. A thread that falls behind its
// time shifts the rest of the play later rather than skip frames.
//
// Threads: the player is a QObject living on the thread that creates it (the
// user-interface thread); every operation and field below belongs to that
// thread. The frame thread copies each frame it hands over into a one-frame
// mailbox and posts a queued call; OnFrame and OnFinished therefore always
// run on the user-interface thread, from its event loop, which takes the
// mailbox at most HandOverRate times a second (a frame that arrives sooner
// waits for its turn, and a newer one replaces it meanwhile). Nothing ever
// waits for the user-interface thread, so Stop and the destructor cannot
// deadlock. One frame thread serves a player's plays one after the other
// and ends when it has had none for two seconds.
//
// Transitions are found through the class registry: RegisterTransitions()
// (transitions.h) must have run before Play.
#pragma once

#include "effects/transitions/animatetype.h"
#include "effects/transitions/effect.h"

#include <QObject>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class QTimer;

class AnimatorImage : public QObject
{
    Q_OBJECT

public:
    // (Sender, always 0; the frame; PartIndex). The frame is the player's
    // copy, valid during the call; copy it (cheap, implicitly shared) to keep it.
    using TFrameEvent = std::function<void(int Sender, const TLedBitmap& Frame, int PartIndex)>;
    using TFinishedEvent = std::function<void(AnimatorImage* Player)>;

    // Player for a region's content: PartIndex -1, Delay := Speed, StayTime := StayTime.
    AnimatorImage(int Speed, int StayTime, QObject* Parent = nullptr);
    static std::unique_ptr<AnimatorImage> Create(int Speed, int StayTime);
    // Player for border strip PartIndex (0 to 3): Delay and StayTime 0.
    static std::unique_ptr<AnimatorImage> CreatePart(int PartIndex);
    // Tells a running frame thread to end and waits for it (it never waits
    // for the user-interface thread, so this is short); frames and the end of
    // a play not yet delivered are dropped.
    ~AnimatorImage() override;

    // -1 for a region's content, 0 to 3 for a border strip.
    const int PartIndex;
    // Seconds to hold a frame that shows a complete page.
    int StayTime = 0;
    // True after construction; cleared by owners whose pages are frames to run
    // on without holding (GIF pictures, flash text). The last page of a play
    // is held once even then.
    bool HoldPages = true;
    // Milliseconds between frames. For content it holds the speed the owner
    // set, which Play turns into the pause: above 20 it stays, 6 to 20 become
    // Delay - 5, 5 or less become 1 (Play writes the result back here, so the
    // owner sets its speed before every Play). Border strips keep it as set.
    int Delay = 0;
    // Frames per second handed to OnFrame at most; 0 (the default): the
    // refresh rate of the primary screen, 60 when it is not known. Read by Play.
    int HandOverRate = 0;
    TFrameEvent OnFrame;
    // Called once when a play's transition has ended by itself (the effect
    // yielded its last frame). Not called for a play that Stop, a new Play or
    // the destructor ended. IsPlaying() is already false in the call, so the
    // handler may start the next transition.
    TFinishedEvent OnFinished;

    // Starts a transition; a running one is stopped first (as by Stop).
    // FirstPage stays the caller's: the effect gets a copy. OnNextPage is the
    // effect's page callback (see Effect::TNextPageEvent: called on the frame
    // thread, must be thread-safe, must not wait for the user-interface
    // thread); leave it empty for border strips. BorderPart plays no part.
    // Width and Height give the output size in pixels.
    // FirstPage nullptr: no thread starts and OnFinished is called at once,
    // before Play returns. A Type without a registered class (Auto) raises
    // EClassNotFound ("Class Auto not found"); the player is idle afterwards.
    void Play(AnimateType Type, const TLedBitmap* FirstPage, Effect::TNextPageEvent OnNextPage, bool BorderPart,
              int Width, int Height);
    // Ends the current play at once: the frame thread is told to terminate
    // (a hold or pause ends within milliseconds) and no frame of it reaches
    // OnFrame once Stop has returned; OnFinished is not called for it. Stop
    // waits a few milliseconds for the thread; a thread still inside the page
    // callback finishes that one call in the background and makes no further
    // one (the destructor waits for it). Nothing on an idle player.
    void Stop();
    // True from Play until Stop or until the play's end is delivered.
    bool IsPlaying() const { return FPlaying; }
    // The primary screen's refresh rate in frames per second; 60 without a
    // screen or when the screen does not know it.
    static int DisplayRefreshRate();

private:
    struct TPlayback;
    struct TWorker;

    AnimatorImage(int APartIndex, int Speed, int StayTime, QObject* Parent);
    // Frame thread.
    void RunWorker(TWorker& AWorker);
    void RunPlayback(TPlayback& Playback);
    void PostFrame(std::uint64_t Generation, const TLedBitmap& Frame);
    void PostFinished(std::uint64_t Generation);
    // User-interface thread.
    void DeliverFrame();
    void DeliverFinished(std::uint64_t Generation);
    // Signals the current playback to end and retires it. AKeepLastFrame:
    // a frame of a play that ended by itself, still waiting in the mailbox,
    // is delivered all the same (the next play replaces it).
    void EndPlayback(bool AKeepLastFrame = false);
    // Lets the frame thread end after its current play (a new one is made
    // for the next play).
    void RetireWorker();
    // Joins retired threads that have ended; with Wait, every one.
    void ReapRetired(bool Wait);

    bool FPlaying = false;
    // Incremented by every Play and Stop; a frame or an end of another value is stale.
    std::uint64_t FGeneration = 0;
    std::shared_ptr<TPlayback> FPlayback;
    std::shared_ptr<TWorker> FWorker;
    std::vector<std::shared_ptr<TWorker>> FRetired;

    // The generation of the play whose end was delivered last, until Stop:
    // its last frame may still be delivered.
    std::uint64_t FFinishedGeneration = 0;
    // The pace of delivering the mailbox: when the last frame went to
    // OnFrame, and the timer that delivers a frame that came sooner.
    std::chrono::steady_clock::time_point FLastDelivery;
    std::chrono::microseconds FDeliveryPeriod{0};
    QTimer* FDeliveryTimer = nullptr;
    // When the next refresh comes that no frame was handed over for: written
    // by the frame thread at every hand-over, read by the next play's thread
    // (a play cut off hands nothing more over, so two never write at once),
    // so that back-to-back plays keep to the rate together.
    std::atomic<std::int64_t> FNextRefresh{0};

    // The one-frame mailbox, shared with the frame thread.
    std::mutex FMailboxLock;
    bool FMailboxFull = false;
    std::uint64_t FMailboxGeneration = 0;
    TLedBitmap FMailboxFrame;
};
