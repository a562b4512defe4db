#include "common/log/logthread.h"

#include "common/files/regularfileappender.h"
#include "common/log/loghandler.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

TLogThread::TLogThread(const QString& LogFolder, TDayClock Clock)
    : FLogFolder(LogFolder), FClock(std::move(Clock))
{
    if (!FClock)
        FClock = [] { return QDate::currentDate(); };
    OpenDayFile();
}

TLogThread::~TLogThread()
{
    Stop();
    FFile.close();
}

void TLogThread::Add(const QByteArray& Line)
{
    {
        std::lock_guard Lock(FLock);
        if (FFinished)
            return;
        FQueue.push_back(Line);
    }
    FWake.notify_one();
}

void TLogThread::Start()
{
    std::lock_guard Lock(FLock);
    if (FThread.joinable() || FFinished || FStopping)
        return;
    FThread = std::thread([this] { Execute(); });
}

void TLogThread::Stop()
{
    bool Started;
    {
        std::lock_guard Lock(FLock);
        FStopping = true;
        Started = FThread.joinable();
    }
    FWake.notify_one();
    if (Started)
        FThread.join();
    else
        Execute(); // never started: write what was queued here and end
}

void TLogThread::Execute()
{
    for (;;) {
        std::deque<QByteArray> Lines;
        {
            std::unique_lock Lock(FLock);
            FWake.wait(Lock, [this] { return FStopping || !FQueue.empty(); });
            if (FQueue.empty()) {
                // Stopping and nothing left: no line may be added any more.
                FFinished = true;
                return;
            }
            Lines.swap(FQueue);
        }
        // The file is written outside the lock, so callers never wait for it.
        WriteLines(Lines);
    }
}

void TLogThread::WriteLines(const std::deque<QByteArray>& Lines)
{
    // A file that could not be opened is tried again, so a folder that was
    // missing for a moment does not cost every line until the next day.
    if (!FFile.isOpen())
        OpenDayFile();
    for (const QByteArray& Line : Lines) {
        if (Line.isEmpty())
            continue;
        if (FClock() != FCurrentDay)
            OpenDayFile();
        if (FFile.isOpen())
            FFile.write(Line); // a failed write loses the line without a report
    }
    if (FFile.isOpen())
        FFile.flush();
}

void TLogThread::OpenDayFile()
{
    if (FFile.isOpen())
        FFile.close();
    // Only the last level is created here; the start-up creates the full path.
    if (!QFileInfo(FLogFolder).isDir())
        QDir().mkdir(FLogFolder);
    const QDate Day = FClock();
    FFilePath = FLogFolder + Day.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".log");
    // Append keeps an existing file and creates a missing one empty; what is
    // no regular file under the name is set aside, never opened.
    const TRegularFileAppender::TResult Opened = TRegularFileAppender::Open(FFilePath, FFile);
    if (Opened.Opened && !Opened.SetAsideAs.isEmpty()) {
        FFile.write(TLogHandler::FormatLine(QDateTime::currentDateTime(),
                                            QStringLiteral("The day log %1 was no regular file (%2); it is kept as %3")
                                                .arg(FFilePath, Opened.Reason, Opened.SetAsideAs)));
    }
    FCurrentDay = Day;
}
