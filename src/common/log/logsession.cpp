/*
 * Starts the diagnostic log, then the text log and a purge worker; teardown joins the worker, then
 * stops both logs in reverse.
 */
#include "common/log/logsession.h"

#include "common/log/dbg.h"
#include "common/log/loghandler.h"
#include "common/config/apppaths.h"

#include <QDateTime>

TLogSession::TLogSession()
{
    Dbg::Start();
    TLogHandler::Start();
    FPurge = std::thread([Folder = AppPaths::LogFolder()] { Dbg::PurgeOldLogs(Folder, QDateTime::currentDateTime()); });
}

TLogSession::~TLogSession()
{
    // A std::thread still joinable when destroyed calls std::terminate, so the purge is joined
    // first.
    FPurge.join();
    TLogHandler::Stop();
    Dbg::Stop();
}
