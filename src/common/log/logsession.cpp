#include "common/log/logsession.h"

#include "common/log/dbg.h"
#include "common/log/loghandler.h"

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
