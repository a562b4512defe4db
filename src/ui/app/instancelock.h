// Marks a running copy of the editor with a lock file. Taking the file writes
// the holder's details and waits for the disk to have them, which the
// start-up need not wait for: it is taken on a pool worker. The file goes
// when the object does.
//
// Whether the file was taken is not looked at by the start-up: a second copy
// starts and runs as well.
#pragma once

#include <QLockFile>
#include <QString>

#include <future>

class TInstanceLock
{
public:
    // Starts taking AFileName.
    explicit TInstanceLock(const QString& AFileName);
    // Waits for the worker, then gives the file up (when it was taken).
    ~TInstanceLock();
    TInstanceLock(const TInstanceLock&) = delete;
    TInstanceLock& operator=(const TInstanceLock&) = delete;

    // Whether the file was taken (waits for the worker).
    bool Held();

private:
    QLockFile FLock;
    std::future<bool> FTaken;
};
