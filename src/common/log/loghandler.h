// The text log: one timestamped line per call, in a file per local day in
// the log folder. TLogHandler::Log is the only entry point for callers; it
// formats the line and queues it for the writer thread (TLogThread).
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

class TLogHandler
{
public:
    // Starts the writer on AppPaths::LogFolder() and opens today's file.
    // Does nothing when the log runs already.
    static void Start();
    // Stops accepting lines, then waits until the writer has written every
    // line queued so far and ended. Does nothing when the log is not running.
    static void Stop();
    static bool IsRunning();

    // Queues "[yyyy-mm-dd hh:mm:ss.zzz]" (local time of the call) + Text +
    // CR LF. Callable from any thread; never touches the disk. Before Start
    // and after Stop the line is dropped.
    static void Log(const QString& Text);

    // The bytes of one log line (UTF-8, the system code page here).
    static QByteArray FormatLine(const QDateTime& At, const QString& Text);
};
