/*
 * Starts debug output and then the log handler for the object's lifetime, and stops them in
 * reverse order.
 */
#include "common/logsession.h"

#include "common/dbg.h"
#include "common/loghandler.h"

TLogSession::TLogSession()
{
    Dbg::Start();
    TLogHandler::Start();
}

TLogSession::~TLogSession()
{
    TLogHandler::Stop();
    Dbg::Stop();
}
