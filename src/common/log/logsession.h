// Keeps both logs running for its own lifetime: the diagnostic log starts
// first and stops last, the text log runs in between. Start-up code and tests
// hold one, so the stop (and the writing of every queued line) cannot be
// forgotten.
#pragma once

class TLogSession
{
public:
    // Dbg::Start, then TLogHandler::Start.
    TLogSession();
    // TLogHandler::Stop (waits for the queued lines), then Dbg::Stop.
    ~TLogSession();

    TLogSession(const TLogSession&) = delete;
    TLogSession& operator=(const TLogSession&) = delete;
};
