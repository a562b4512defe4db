// The writer of the text log: callers queue finished lines, and a thread of
// its own appends them to the file of the local day on which each line is
// written ("yyyymmdd.log" in the log folder), so no caller waits for the disk.
#pragma once

#include <QByteArray>
#include <QDate>
#include <QFile>
#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

class TLogThread
{
public:
    // Gives the local date that decides which day file a line goes to.
    using TDayClock = std::function<QDate()>;

    // Opens the current day's file in LogFolder (ending in "/"); the writer
    // thread runs only once Start is called. Clock defaults to the local date.
    explicit TLogThread(const QString& LogFolder, TDayClock Clock = {});
    // Stops the writer (writing every queued line first) and closes the file.
    ~TLogThread();

    TLogThread(const TLogThread&) = delete;
    TLogThread& operator=(const TLogThread&) = delete;

    // Queues Line (the exact bytes to write). Callable from any thread, before
    // or after Start; never touches the disk. A line added after the writer has
    // ended is dropped.
    void Add(const QByteArray& Line);
    // Starts the writer thread; does nothing when it runs or has run already.
    void Start();
    // Asks the writer to end and waits for it. The writer first writes every
    // line that was queued before it ended; when it was never started, Stop
    // writes them on the calling thread. Safe to call more than once.
    void Stop();

    // The path of the day file opened last; read it only while the writer is
    // not running.
    QString FilePath() const { return FFilePath; }

private:
    // The writer loop: waits for lines, writes all queued lines per pass,
    // leaves once stopping with an empty queue.
    void Execute();
    // Closes the open file and opens (or creates) the current day's file,
    // positioned at its end; on failure no file is open. What is no regular
    // file under its name is set aside first (TRegularFileAppender), and
    // the new file's first line names where it went.
    void OpenDayFile();
    void WriteLines(const std::deque<QByteArray>& Lines);

    QDate FCurrentDay;
    QString FLogFolder;
    TDayClock FClock;
    QString FFilePath;
    QFile FFile;

    std::mutex FLock; // guards FQueue, FStopping and FFinished
    std::condition_variable FWake;
    std::deque<QByteArray> FQueue;
    bool FStopping = false;
    bool FFinished = false;
    std::thread FThread;
};
