#include "card/protocol/links/linkthread.h"

LinkThread::~LinkThread()
{
    Stop();
}

void LinkThread::Start(const QString& Name)
{
    if (IsRunning())
        return;
    FThread = std::make_unique<QThread>();
    FThread->setObjectName(Name);
    FContext = new QObject();
    FContext->moveToThread(FThread.get());
    FThread->start();
}

void LinkThread::Stop()
{
    if (!FThread)
        return;
    if (FThread->isRunning()) {
        // The children (sockets, ports) are destroyed on their own thread.
        QObject* Context = FContext;
        QMetaObject::invokeMethod(
            Context, [Context] { qDeleteAll(Context->children()); }, Qt::BlockingQueuedConnection);
        FThread->quit();
        FThread->wait();
    }
    // The thread has ended: nothing runs on it any more.
    delete FContext;
    FContext = nullptr;
    FThread.reset();
}
