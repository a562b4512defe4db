// A manual-reset event shared between threads: the sender of a card request
// waits on it and the receive thread sets it when the answer arrives.
#pragma once

#include <condition_variable>
#include <mutex>

class ManualResetEvent
{
public:
    explicit ManualResetEvent(bool InitialState = false) : FSignalled(InitialState) {}

    void Set();
    void Reset();
    bool IsSet() const;

    // Waits until the event is set or TimeoutMs milliseconds have passed;
    // returns whether it is set. On the thread of the application object the
    // wait keeps the Qt event loop running (so the user interface stays
    // responsive), sleeping briefly between polls; on any other thread it is a
    // plain blocking wait. A negative TimeoutMs makes one check. A successful
    // wait leaves the event set.
    bool WaitOne(int TimeoutMs);

private:
    mutable std::mutex FMutex;
    std::condition_variable FCondition;
    bool FSignalled;
};
