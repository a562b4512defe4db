/*
 * Runs one stage of a send on its own thread, and the constructor chosen fixes which stage. A
 * query asks the card for its control-card information through the owned ProtocolManager. A
 * transfer builds and sends the files of a working copy with settings read beforehand. run
 * dispatches to RunQuery or RunTransfer, turns any exception into a failure text, replaces a
 * failure with the cancel text when the user stopped it, and ends with Completed. Screen gives
 * whichever copy the stage owns, so the caller can read back the card's answer or the timing set
 * during the transfer.
 */
#include "card/send/senddatathread.h"

#include "card/files/cardfilemessages.h"
#include "common/text/languagehandler.h"
#include "common/text/textformat.h"
#include "model/screen/controlcardinfo.h"
#include "model/screen/displayinfo.h"
#include "model/screen/ledfactory.h"
#include "model/screen/monitorinfo.h"

#include <QDateTime>
#include <exception>

// In the query stage this takes a parameter copy and leaves FWorkingCopy null, which is how Screen
// picks FScreen.
TSendDataThread::TSendDataThread(std::unique_ptr<TMonitorInfo> AScreen, QObject* Parent)
    : QThread(Parent), FStage(TStage::Query), FScreen(std::move(AScreen))
{
}

// In the transfer stage this owns a whole working copy and the build settings, so nothing of the
// editor's screen is read while it runs.
TSendDataThread::TSendDataThread(std::unique_ptr<TLedFactory> AScreen, TScreenFileSet::TBuildSettings ASettings,
                                 QObject* Parent)
    : QThread(Parent), FStage(TStage::Transfer), FWorkingCopy(std::move(AScreen)), FSettings(std::move(ASettings))
{
    // The manager reports from this worker's thread; forwarded as it comes.
    connect(&FManager, &ProtocolManager::Progress, this, &TSendDataThread::Progress, Qt::DirectConnection);
}

TSendDataThread::~TSendDataThread()
{
    // Cancel comes before wait so that the manager is told to stop before the destructor blocks on
    // the thread.
    Cancel();
    wait();
}

TMonitorInfo& TSendDataThread::Screen() const
{
    return FWorkingCopy ? *FWorkingCopy->MonitorInfo() : *FScreen;
}

void TSendDataThread::Cancel()
{
    // The build watch reads this flag during the content build, and run reads it to tell a cancel
    // from a failure.
    FCancelled = true;
    FManager.Cancel();
}

QString TSendDataThread::Text(const QString& Key, const QString& Default)
{
    return GLanguageHandler() ? GLanguageHandler()->GetMessage(Key, Default) : Default;
}

QString TSendDataThread::TextFmt(const QString& Key, const QString& Default, const QVariantList& Args)
{
    if (GLanguageHandler())
        return GLanguageHandler()->GetMessageFmt(Key, Default, Args);
    QString Result;
    // Without a language handler the default is formatted directly; when the arguments do not fit,
    // the unformatted default is returned rather than nothing.
    return TryFormatText(Default, Args, Result) ? Result : Default;
}

QString TSendDataThread::SendFailText(const QString& AReason)
{
    return TextFmt(QStringLiteral("Comm.SendDataFileFail"), QStringLiteral("发送失败，错误原因：%s。"), {AReason});
}

QString TSendDataThread::ResultText(const TProtocolResult& AResult) const
{
    // The link's own error comes first, then a missing answer, and only then the card's status
    // code.
    if (!AResult.ErrorText.isEmpty())
        return AResult.ErrorText;
    if (AResult.Unanswered())
        return NoAnswerText(*Screen().CommunicationParameter());
    // A card may answer with any status, 4 included: the user's own cancel
    // is told by the worker, not by the status.
    return TextFmt(QStringLiteral("Comm.ReplyStatus"), QStringLiteral("控制卡无应答或应答状态 %d"),
                   {int(AResult.Status)});
}

void TSendDataThread::run()
{
    QString Failure;
    try {
        Failure = FStage == TStage::Query ? RunQuery() : RunTransfer();
    } catch (const std::exception& Error) {
        Failure = SendFailText(QString::fromUtf8(Error.what()));
    } catch (...) {
        // Exceptions that are not std::exception still end as a failure, with an empty reason,
        // instead of leaving the thread.
        Failure = SendFailText(QString());
    }
    // Whatever step the user stopped, the send ended because of it.
    if (!Failure.isEmpty() && (FManager.IsCancelled() || FCancelled))
        Failure = SendFailText(Text(QStringLiteral("Comm.SendCancelled"), QStringLiteral("发送已取消")));
    if (!Failure.isEmpty())
        Q_EMIT Status(Failure);
    // This is reached on every path, so Completed fires once per run; a success emits no Status
    // here.
    Q_EMIT Completed(!Failure.isEmpty(), Failure);
}

QString TSendDataThread::RunQuery()
{
    Q_EMIT Status(Text(QStringLiteral("Comm.ProtocolTestStart"), QStringLiteral("正在连接控制卡，请稍候...")));
    const auto Result = FManager.GetControlCardInfo(Screen());
    if (Result->Succeeded())
        return {};
    // A link that could not be opened says why (the port's name and the
    // system's reason), a card that did not answer names the link it was
    // asked over; anything else leaves the general advice.
    if (!Result->ErrorText.isEmpty())
        return SendFailText(Result->ErrorText);
    if (Result->Unanswered())
        return SendFailText(NoAnswerText(*Screen().CommunicationParameter()));
    return Text(QStringLiteral("Comm.ProtocolFail"), QStringLiteral("操作失败，请检查串口或网络是否正常。"));
}

QString TSendDataThread::RunTransfer()
{
    TMonitorInfo& Screen = this->Screen();

    Q_EMIT Status(Text(QStringLiteral("Comm.MakingMonitorFile"), QStringLiteral("正在生成屏参文件...")));
    // This throws on a refused board type or a file that cannot be built, and run turns that into
    // the failure text.
    FFiles.BuildParameterFiles(Screen, FSettings);
    Q_EMIT Status(Text(QStringLiteral("Comm.SendingMonitorFile"), QStringLiteral("正在发送屏参文件...")));
    // The files go in a fixed order: SCF, the optional SEF, DCF, then the time and the content.
    // Each step stops the transfer at its first failure.
    auto Result = FManager.SendFile(Screen, ProtocolManager::FileScreenPara, FFiles.Scf, QStringLiteral("ALL.SCF"));
    if (!Result->Succeeded()) {
        const QString Reason = TextFmt(
            QStringLiteral("Comm.SendDisplayParamsFail"),
            QStringLiteral("屏体参数设置错误，您当前使用的是 %s 控制卡，请检查宽度、高度及其他参数是否超出有效范围"),
            {Screen.ControlCardInfo()->Model()});
        // A refused SCF is put down to the screen parameters rather than the link, naming the card
        // model.
        return SendFailText(Reason);
    }

    if (FFiles.HasSef()) {
        Q_EMIT Status(Text(QStringLiteral("Comm.SendingMonitorExFile"), QStringLiteral("正在发送屏参扩展文件...")));
        Result = FManager.SendFile(Screen, ProtocolManager::FileExtraPara, FFiles.Sef, QStringLiteral("ALL.SEF"));
        if (!Result->Succeeded())
            return SendFailText(ResultText(*Result));
    }

    Q_EMIT Status(Text(QStringLiteral("Comm.SendingMonitorControlFile"), QStringLiteral("正在发送显示控制文件...")));
    Result = FManager.SendFile(Screen, ProtocolManager::FileExtraPara, FFiles.Dcf, QStringLiteral("ALL.DCF"));
    if (!Result->Succeeded())
        return SendFailText(ResultText(*Result));

    // The timing is set on the working copy before it is sent, so the caller reads it back even
    // when sending the time fails.
    Screen.DisplayInfo()->SetTiming(QDateTime::currentDateTime());
    Q_EMIT Status(Text(QStringLiteral("Comm.SendingTiming"), QStringLiteral("正在校时...")));
    Result = FManager.SendDateTime(Screen);
    if (!Result->Succeeded())
        return SendFailText(ResultText(*Result));

    Q_EMIT Status(Text(QStringLiteral("Comm.MakingDataFile"), QStringLiteral("正在生成内容数据...")));
    TBuildWatch Watch;
    Watch.Cancelled = &FCancelled;
    Watch.Progress = [this](int ADone, int ACount) { Q_EMIT Building(ADone, ACount); };
    // Content is built only after the parameter files and the time have reached the card. A cancel
    // during the build stops it through Watch.Cancelled.
    FFiles.BuildContent(*FWorkingCopy, FSettings, &Watch);

    // For example, a capacity of 1,000,000 against a ContentSize of 1,200,000 fails, while equal
    // sizes pass. This text is returned without the SendFailText wrapper.
    if (qint64(Screen.ControlCardInfo()->Capacity()) < FFiles.ContentSize)
        return Text(QStringLiteral("Comm.DataFileOutofCapacity"),
                    QStringLiteral("发送失败，发送的内容大小超出卡得剩余容量。"));

    Q_EMIT Status(Text(QStringLiteral("Comm.SendingDataFile"), QStringLiteral("内容数据准备完毕，开始发送...")));
    Result = FManager.SendFiles(Screen, ProtocolManager::FileContent, FFiles.Content);
    if (!Result->Succeeded())
        return SendFailText(ResultText(*Result));

    // What the card did not get is told, and the send then ends as one that
    // went without it rather than as a plain success.
    if (!FFiles.LeftOut.isEmpty()) {
        Q_EMIT Status(CardFileMessages::RegionsLeftOut(FFiles.LeftOut));
        Q_EMIT Status(Text(QStringLiteral("Comm.SendDataFileSuccessWithout"),
                           QStringLiteral("发送完成，但没有包含上面列出的内容。")));
        // This counts as a success even though content was left out; the two Status lines above
        // are its only report here.
        return {};
    }
    Q_EMIT Status(Text(QStringLiteral("Comm.SendDataFileSuccess"), QStringLiteral("发送成功。")));
    return {};
}
