// The error log of unhandled exceptions: one text file per day,
// "logs/YYYYMMDD.txt" in the program folder, to which every exception that
// reached the event loop appends a block of seven lines (separator, time,
// class, where it happened, message, text form, separator).
//
// Runs on the user-interface thread (the exception hook).
#pragma once

#include <QDateTime>
#include <QString>

class TErrorLog
{
public:
    // The separator line that opens and closes each block (33 "=").
    static QString Separator();
    // Program log folder + When's date as "yyyyMMdd" + ".txt".
    static QString FileNameFor(const QDateTime& When);
    // The block written for one exception, lines ended by "\r\n":
    //   separator, "Time:HH:MM:SS:ZZZ", "ClassName:" ExceptionClass,
    //   "UnitName:" Where (the class of the object whose event raised it),
    //   "Message:" Message, "ToString:" ExceptionClass + ": " + Message,
    //   separator.
    static QString FormatBlock(const QDateTime& When, const QString& ExceptionClass, const QString& Where,
                               const QString& Message);
    // Appends the block to the file of When's day, creating the folder and
    // the file when missing; what is no regular file under its name is set
    // aside first (TRegularFileAppender; named in the text log). False when
    // the file cannot be written (the caller goes on; the failure goes to
    // the text log).
    static bool Append(const QDateTime& When, const QString& ExceptionClass, const QString& Where,
                       const QString& Message);
};
