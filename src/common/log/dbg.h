// The diagnostic log: name and value pairs written to a file of their own per
// program start ("yyyymmdd-hhnnss.app.log" in the log folder). Old "*.log"
// files of the folder are purged by the log session (TLogSession), so both
// logs age out together.
#pragma once

#include <QDateTime>
#include <QString>

class Dbg
{
public:
    // Creates the log folder (with missing parents) when needed and opens the
    // file named after the current local time; what is no regular file under
    // that name is set aside first (TRegularFileAppender), and a line of
    // the file names where it went. Returns whether the file is open; when
    // it is not, logging does nothing. Does nothing and returns true when the
    // log runs already.
    static bool Start();
    // The same with the file named after ANow (local time).
    static bool Start(const QDateTime& ANow);
    // Closes the file; later calls log nothing.
    static void Stop();
    static bool IsEnabled();
    // The path of the open file; empty when the log is not running.
    static QString FilePath();

    // Write one line "[yyyy-mm-dd hh:mm:ss.zzz] Name = Value" (CR and LF
    // inside Value shown as \r and \n). Callable from any thread.
    static void LogString(const QString& Name, const QString& Value);
    static void LogInteger(const QString& Name, int Value);

    // Deletes each "*.log" file in Folder whose last-write time plus seven days
    // is earlier than Now; a file that cannot be deleted stays. Returns the
    // number of files deleted.
    static int PurgeOldLogs(const QString& Folder, const QDateTime& Now);
};
