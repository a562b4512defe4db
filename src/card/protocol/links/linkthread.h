// A thread with its own event loop on which a link's socket or serial port
// lives: the object is created, used and destroyed on that thread only.
// Other threads hand it work with Run (waits for the result) or Post.
#pragma once

#include <QObject>
#include <QThread>
#include <memory>
#include <type_traits>

class LinkThread
{
public:
    LinkThread() = default;
    // Stops the thread (see Stop).
    ~LinkThread();
    LinkThread(const LinkThread&) = delete;
    LinkThread& operator=(const LinkThread&) = delete;

    // Starts the thread; does nothing when it runs.
    void Start(const QString& Name);
    // Destroys the context's children on the thread, then ends its event
    // loop and waits for it. Never call it from the thread itself.
    void Stop();
    bool IsRunning() const { return FThread && FThread->isRunning(); }

    // The object that lives on the thread: parent of what the link creates there.
    QObject* Context() const { return FContext; }

    // Runs Function on the thread and returns its result; on the thread
    // itself it runs at once. The thread must run.
    template <typename F>
    auto Run(F Function) -> std::invoke_result_t<F>
    {
        using R = std::invoke_result_t<F>;
        if (QThread::currentThread() == FThread.get())
            return Function();
        if constexpr (std::is_void_v<R>) {
            QMetaObject::invokeMethod(FContext, std::move(Function), Qt::BlockingQueuedConnection);
        } else {
            R Result{};
            QMetaObject::invokeMethod(FContext, std::move(Function), Qt::BlockingQueuedConnection, &Result);
            return Result;
        }
    }
    // Queues Function to run on the thread.
    template <typename F>
    void Post(F Function)
    {
        QMetaObject::invokeMethod(FContext, std::move(Function), Qt::QueuedConnection);
    }

private:
    std::unique_ptr<QThread> FThread;
    QObject* FContext = nullptr; // deleted on the thread when it ends
};
