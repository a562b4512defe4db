/*
 * Runs the font send on a worker thread. run() makes a ProtocolManager on the worker, publishes it
 * under FManagerLock so Cancel can reach it, calls SendFont and withdraws the pointer before
 * emitting Finished. SendFont asks the card for its information first, since the font file is then
 * built for the card model held in the screen copy, and only then builds and sends the buffer,
 * reporting each step. An exception from any step becomes one failure report.
 */
#include "card/protocol/ledsenddatathread.h"

#include "card/files/tcfbinaryfile.h"
#include "card/protocol/protocolmanager.h"
#include "common/buffers/ibuffer.h"
#include "common/text/languagehandler.h"
#include "model/screen/cardmodelinfo.h"
#include "model/screen/monitorinfo.h"

#include <QMutexLocker>

namespace {

// The text under AKey in the current language, with ADefault as the fallback.
QString Message(const char* AKey, const QString& ADefault)
{
    return GLanguageHandler()->GetMessage(QString::fromLatin1(AKey), ADefault);
}

// "Comm.SendDataFileFail" around AReason.
QString FailText(const QString& AReason)
{
    return GLanguageHandler()->GetMessageFmt(QStringLiteral("Comm.SendDataFileFail"),
                                             QStringLiteral("发送失败，错误原因：%s。"), {AReason});
}

} // namespace

TLedSendDataThread::TLedSendDataThread(const TMonitorInfo& AScreen, const QString& AFontName, int AFontSize,
                                       QObject* AParent)
    : QThread(AParent), FScreen(std::make_unique<TMonitorInfo>()), FFontName(AFontName), FFontSize(AFontSize)
{
    // The worker's copy leaves the shared colour filter alone.
    FScreen->SetDrivesColorFilter(false);
    FScreen->Assign(AScreen);
    FScreen->SetNameSuffix(AScreen.NameSuffix());
}

TLedSendDataThread::~TLedSendDataThread()
{
    // Cancelling first keeps wait() from lasting through the full reply waits of a request in
    // progress.
    Cancel();
    wait();
}

void TLedSendDataThread::Cancel()
{
    const QMutexLocker Locker(&FManagerLock);
    if (FManager)
        FManager->Cancel();
}

void TLedSendDataThread::run()
{
    // Local to run(), so it lives only as long as the worker's work; FManager points at it only
    // inside the locked window.
    ProtocolManager Manager;
    Manager.SetMillisecondsPerSecond(FMillisecondsPerSecond);
    {
        const QMutexLocker Locker(&FManagerLock);
        FManager = &Manager;
    }
    bool Success = false;
    try {
        Success = SendFont(Manager);
    } catch (const std::exception& E) {
        Q_EMIT Report(FailText(QString::fromUtf8(E.what())));
    }
    {
        const QMutexLocker Locker(&FManagerLock);
        // Withdrawn before Manager leaves scope, so a late Cancel can never reach a destroyed
        // manager.
        FManager = nullptr;
    }
    // Also emitted after an exception, then with Success false.
    Q_EMIT Finished(Success);
}

bool TLedSendDataThread::SendFont(ProtocolManager& AManager)
{
    Q_EMIT Report(Message("Comm.ProtocolTestStart", QStringLiteral("正在连接控制卡，请稍候...")));
    const ProtocolManager::TResult Info = AManager.GetControlCardInfo(*FScreen);
    // A missing result and a non-success status both end the send before any font is built.
    if (!Info || Info->Status != ResultCodeType::Success) {
        // A card that did not answer is named with the link it was asked over.
        Q_EMIT Report(Info && Info->Unanswered()
                          ? FailText(NoAnswerText(*FScreen->CommunicationParameter()))
                          : Message("Comm.ProtocolFail", QStringLiteral("操作失败，请检查串口或网络是否正常。")));
        return false;
    }
    Q_EMIT Report(Message("Comm.MakingDotMatrixFontFile", QStringLiteral("正在生成LED点阵字体文件缓冲...")));
    // The card model read here is what GetControlCardInfo just stored in the copy.
    TCFBinaryFile Font(FFontName, FFontSize, GetCardModelName(FScreen->GetCardModelInfo()));
    const std::unique_ptr<IBuffer> Buffer = Font.Build();
    Q_EMIT Report(Message("Comm.SendingDotMatrixFontFile", QStringLiteral("正在发送LED点阵字体文件...")));
    const ProtocolManager::TResult Sent =
        AManager.SendFileBuffer(*FScreen, FontFileCode, *Buffer, TCFBinaryFile::FileName());
    if (!Sent || Sent->Status != ResultCodeType::Success) {
        // The reason is chosen in order: the result's own error text, then the no-answer text
        // naming the link, then the generic failure text.
        QString Reason = Message("Comm.ProtocolFail", QStringLiteral("操作失败，请检查串口或网络是否正常。"));
        if (Sent && !Sent->ErrorText.isEmpty())
            Reason = Sent->ErrorText;
        else if (Sent && Sent->Unanswered())
            Reason = NoAnswerText(*FScreen->CommunicationParameter());
        Q_EMIT Report(FailText(Reason));
        return false;
    }
    Q_EMIT Report(Message("Comm.SendDotMatrixFontFileSuccess", QStringLiteral("LED点阵字体文件发送成功")));
    return true;
}
