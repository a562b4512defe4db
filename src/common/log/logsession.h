// Keeps both logs running for its own lifetime: the diagnostic log starts
// first and stops last, the text log runs in between. Start-up code and tests
// hold one, so the stop (and the writing of every queued line) cannot be
// forgotten. Beside the start, a worker deletes the log folder's files older
// than a week (Dbg::PurgeOldLogs): a folder of many logs does not hold up the
// start.
#pragma once

#include <thread>

class TLogSession
{
public:
    // Dbg::Start, then TLogHandler::Start, then the purge on its worker.
    TLogSession();
    // Waits for the purge, then TLogHandler::Stop (waits for the queued
    // lines), then Dbg::Stop.
    ~TLogSession();

    TLogSession(const TLogSession&) = delete;
    TLogSession& operator=(const TLogSession&) = delete;

private:
    std::thread FPurge;
};
