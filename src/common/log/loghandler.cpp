#include "common/log/loghandler.h"

#include "common/config/apppaths.h"
#include "common/log/logthread.h"

#include <memory>
#include <mutex>

namespace {

// Guards GLogThread: Log adds under it, so once Stop has taken the writer
// away no caller can reach it any more.
std::mutex GHandlerLock;
std::unique_ptr<TLogThread> GLogThread;

} // namespace

void TLogHandler::Start()
{
    std::lock_guard Lock(GHandlerLock);
    if (GLogThread)
        return;
    GLogThread = std::make_unique<TLogThread>(AppPaths::LogFolder());
    GLogThread->Start();
}

void TLogHandler::Stop()
{
    std::unique_ptr<TLogThread> Thread;
    {
        std::lock_guard Lock(GHandlerLock);
        Thread = std::move(GLogThread);
    }
    // Waiting outside the lock keeps callers of Log from blocking meanwhile.
    if (Thread)
        Thread->Stop();
}

bool TLogHandler::IsRunning()
{
    std::lock_guard Lock(GHandlerLock);
    return GLogThread != nullptr;
}

void TLogHandler::Log(const QString& Text)
{
    const QByteArray Line = FormatLine(QDateTime::currentDateTime(), Text);
    std::lock_guard Lock(GHandlerLock);
    if (GLogThread)
        GLogThread->Add(Line);
}

QByteArray TLogHandler::FormatLine(const QDateTime& At, const QString& Text)
{
    const QString Line = QLatin1Char('[') + At.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"))
                         + QLatin1Char(']') + Text + QStringLiteral("\r\n");
    return Line.toUtf8();
}
