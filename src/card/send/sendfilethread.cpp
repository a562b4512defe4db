/*
 * Runs one terminal's part of a group send on its own thread: run reports Sending, then Transfer
 * sends the screen-parameter file and, only if that succeeds, the content files through the
 * thread's own protocol manager, and the outcome goes out through Status and Completed. A
 * std::exception thrown during the transfer is logged and leaves the outcome Offline.
 */
#include "card/send/sendfilethread.h"

#include "common/log/loghandler.h"
#include "model/screen/monitorinfo.h"

#include <exception>

TSendFileThread::TSendFileThread(std::unique_ptr<TMonitorInfo> AScreen, QByteArray AScf,
                                 std::vector<TCardFileData> AFiles, QObject* Parent)
    : QThread(Parent), FScreen(std::move(AScreen)), FScf(std::move(AScf)), FFiles(std::move(AFiles))
{
    // Registering the enum lets Status and Completed carry it through queued connections to
    // receivers on other threads.
    qRegisterMetaType<TColonySendStatus>();
    // Without a screen the id is an empty string.
    FId = FScreen ? FScreen->NameSuffix() : QString();
}

TSendFileThread::~TSendFileThread()
{
    // Cancel comes before wait, so a request in progress is asked to stop before the destructor
    // blocks on the thread.
    Cancel();
    wait();
}

void TSendFileThread::Cancel()
{
    FManager.Cancel();
}

TColonySendStatus TSendFileThread::FailureStatus(const TProtocolResult& AResult)
{
    return AResult.Status == ResultCodeType::SocketError ? TColonySendStatus::ConnectFail
                                                         : TColonySendStatus::Offline;
}

TColonySendStatus TSendFileThread::Transfer()
{
    if (!FScreen)
        return TColonySendStatus::Offline;
    const auto Scf = FManager.SendFile(*FScreen, ProtocolManager::FileScreenPara, FScf, QStringLiteral("ALL.SCF"));
    if (!Scf->Succeeded())
        return FailureStatus(*Scf);
    const auto Content = FManager.SendFiles(*FScreen, ProtocolManager::FileContent, FFiles);
    // A content failure gives ScreenParamFail whatever its cause; only the parameter file's
    // failure is split into ConnectFail and Offline.
    return Content->Succeeded() ? TColonySendStatus::Success : TColonySendStatus::ScreenParamFail;
}

void TSendFileThread::run()
{
    Q_EMIT Status(FId, TColonySendStatus::Sending);
    TColonySendStatus Outcome = TColonySendStatus::Offline;
    try {
        Outcome = Transfer();
    } catch (const std::exception& Error) {
        TLogHandler::Log(QString::fromUtf8(Error.what()));
    }
    Q_EMIT Status(FId, Outcome);
    Q_EMIT Completed(this, Outcome);
}
