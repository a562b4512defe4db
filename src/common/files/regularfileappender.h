// Opens the files the program appends to (its logs) only when their name
// holds a regular file or nothing. Whatever else has the name is never
// opened: a named pipe would hold the program until a reader came, a device
// would take lines without end. It is moved aside instead, as a damaged file
// is, and a new file takes the name, so the log goes on.
#pragma once

#include <QString>

class QFile;

class TRegularFileAppender
{
public:
    TRegularFileAppender() = delete;

    struct TResult
    {
        bool Opened = false;
        // Where what had the name was moved to (TSafeFileWriter::FreeKeptName);
        // empty when nothing was moved.
        QString SetAsideAs;
        // Why what had the name was moved aside, or why the file is not
        // open, in the user's words; empty when a regular file was opened.
        QString Reason;
    };

    // Opens AFileName for appending in AFile, creating it empty (with the
    // usual mode) when nothing has the name; a link to a regular file is
    // followed. A folder, a device, a named pipe, a socket or a link to
    // nothing under the name is moved aside first; when it cannot be moved,
    // nothing is opened. Never waits on what the name holds. AFile is open
    // only when the result's Opened is true; it was closed before. It is
    // opened on a handle: its fileName() is not AFileName.
    static TResult Open(const QString& AFileName, QFile& AFile);
};
