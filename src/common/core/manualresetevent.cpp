/*
 * The event is a flag under a mutex plus a condition variable. Set wakes every waiter. WaitOne
 * uses a plain timed wait off the application thread, and on that thread a loop that serves Qt
 * events between short waits.
 */
#include "common/core/manualresetevent.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <chrono>

void ManualResetEvent::Set()
{
    {
        std::lock_guard Lock(FMutex);
        FSignalled = true;
    }
    // Waiters are notified after the lock is released, so a woken waiter can take the mutex at
    // once.
    FCondition.notify_all();
}

void ManualResetEvent::Reset()
{
    std::lock_guard Lock(FMutex);
    FSignalled = false;
}

bool ManualResetEvent::IsSet() const
{
    std::lock_guard Lock(FMutex);
    return FSignalled;
}

bool ManualResetEvent::WaitOne(int TimeoutMs)
{
    QCoreApplication* App = QCoreApplication::instance();
    const bool OnEventThread = App && QThread::currentThread() == App->thread();
    // With a negative timeout, the event thread first serves pending events, so a Set made by one
    // of them is seen by the single check.
    if (TimeoutMs < 0) {
        if (OnEventThread)
            QCoreApplication::processEvents();
        return IsSet();
    }
    if (!OnEventThread) {
        std::unique_lock Lock(FMutex);
        return FCondition.wait_for(Lock, std::chrono::milliseconds(TimeoutMs), [this] { return FSignalled; });
    }
    // Keep the event loop running while waiting; wake up at least every few
    // milliseconds to let it work, without spinning.
    const QDeadlineTimer Deadline(TimeoutMs);
    for (;;) {
        // Events are served while the mutex is not held, so a handler that calls Set cannot
        // deadlock here.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::unique_lock Lock(FMutex);
        const qint64 Left = Deadline.remainingTime();
        // Each slice lies between 0 and 5 ms. For example, with 12 ms left the waits run 5, 5 and
        // then 2 ms before the deadline expires.
        const auto Slice = std::chrono::milliseconds(qBound<qint64>(qint64(0), Left, qint64(5)));
        if (FCondition.wait_for(Lock, Slice, [this] { return FSignalled; }))
            return true;
        // The flag is read under the lock after expiry, so a Set that arrives at the very end
        // still counts.
        if (Deadline.hasExpired())
            return FSignalled;
    }
}
