#include "card/protocol/links/processorbase.h"

#include "card/protocol/protocolhelper.h"
#include "common/core/ledexception.h"
#include "common/log/loghandler.h"

namespace {

// Statuses that end the waits at once: a reply, or a failure no resend mends.
bool EndsWaiting(ResultCodeType Status)
{
    switch (Status) {
    case ResultCodeType::Success:
    case ResultCodeType::SocketError:
    case ResultCodeType::ColonyNotExists:
    case ResultCodeType::ColonyOffline:
    case ResultCodeType::ColonyBusy:
        return true;
    default:
        return false;
    }
}

// The message code of a frame we built, -1 when it has none.
int FrameCode(const QByteArray& Frame)
{
    if (Frame.size() < ProtocolHelper::HeaderLength)
        return -1;
    bool Ok = false;
    const int Code = Frame.mid(11, ProtocolHelper::WordLength).toInt(&Ok);
    return Ok ? Code : -1;
}

} // namespace

ProcessorBase::ProcessorBase()
{
    FResult.Status = ResultCodeType::UnauthorizedAccessReplyPacket;
}

std::unique_ptr<TProtocolResult> ProcessorBase::SendNamed(const QByteArray& Frame, const QString& Text, qint32 Value)
{
    {
        QMutexLocker Lock(&FMutex);
        FResult.Text = Text;
        FResult.Value = Value;
    }
    return Send(Frame);
}

std::unique_ptr<TProtocolResult> ProcessorBase::Send(const QByteArray& Frame)
{
    FWriteCount.store(0);
    try {
        Write(Frame, true);
        for (int Tries = 1;; ++Tries) {
            const bool Woken = WaitForReply(Timeout());
            ResultCodeType Status;
            {
                QMutexLocker Lock(&FMutex);
                Status = FResult.Status;
            }
            if (Woken && EndsWaiting(Status))
                break;
            if (Tries >= MaxWrites || Cancelled())
                break;
            if (!Write(Frame, false))
                break;
        }
    } catch (const std::exception& Error) {
        const QString Message = QString::fromUtf8(Error.what());
        {
            QMutexLocker Lock(&FMutex);
            FResult.Status = ResultCodeType::OpenPortFail;
            FResult.ErrorText = Message;
        }
        TLogHandler::Log(Message);
    }
    try {
        Close();
    } catch (const std::exception& Error) {
        TLogHandler::Log(QString::fromUtf8(Error.what()));
    }
    FCancelled.store(false);
    QMutexLocker Lock(&FMutex);
    return FResult.Clone();
}

void ProcessorBase::Cancel()
{
    FCancelled.store(true);
    FEvent.Set();
}

bool ProcessorBase::Write(const QByteArray& Frame, bool First)
{
    {
        QMutexLocker Lock(&FMutex);
        // A reply (or a final notice) that came in after the last wait gave
        // up is the answer; resending would throw it away.
        if (!First && FExchangeOver && EndsWaiting(FResult.Status))
            return false;
        // The event is reset under the lock: a reply racing this write sets
        // it again afterwards and still counts.
        FEvent.Reset();
        if (First) {
            FParser.Begin(FrameCode(Frame));
            FResult.ReplyCode = 0;
            FResult.ReplyData.clear();
            FResult.ErrorText.clear();
            FReplyAccepted = false;
        }
        FExchangeOver = false;
        FResult.Status = ResultCodeType::UnauthorizedAccessReplyPacket;
    }
    if (Cancelled()) {
        FEvent.Set();
        return true;
    }
    FWriteCount.fetch_add(1);
    WriteBytes(Frame);
    return true;
}

bool ProcessorBase::HandleOutcome(FrameParser::TOutcome Outcome)
{
    switch (Outcome) {
    case FrameParser::TOutcome::Accepted:
        FResult.ReplyCode = FParser.ReplyCode();
        FResult.ReplyData = FParser.ReplyData();
        FResult.Status = ResultCodeType::Success;
        FExchangeOver = true;
        FReplyAccepted = true;
        FEvent.Set();
        return false;
    case FrameParser::TOutcome::Rejected:
        // The status stays; the sender wakes and resends at once, and a
        // sound reply arriving meanwhile is still taken.
        FEvent.Set();
        return false;
    case FrameParser::TOutcome::NeedMore:
        break;
    }
    return true;
}

bool ProcessorBase::DataReceived(QByteArrayView Bytes)
{
    QMutexLocker Lock(&FMutex);
    if (FExchangeOver)
        return false;
    return HandleOutcome(FParser.Feed(Bytes));
}

bool ProcessorBase::MessageReceived(QByteArrayView Bytes, const QString& SenderText, qint32 SenderValue,
                                    const std::function<void()>& OnAccepted)
{
    QMutexLocker Lock(&FMutex);
    if (FExchangeOver)
        return false;
    FParser.Clear();
    const FrameParser::TOutcome Outcome = FParser.Feed(Bytes);
    if (Outcome == FrameParser::TOutcome::Accepted) {
        FResult.Text = SenderText;
        FResult.Value = SenderValue;
        // Before the sender wakes: it may read what the link takes from it.
        if (OnAccepted)
            OnAccepted();
    }
    return HandleOutcome(Outcome);
}

void ProcessorBase::Finish(ResultCodeType Status, const QString& ErrorText)
{
    {
        QMutexLocker Lock(&FMutex);
        FResult.Status = Status;
        if (!ErrorText.isEmpty())
            FResult.ErrorText = ErrorText;
        FExchangeOver = true;
    }
    FEvent.Set();
}

bool ProcessorBase::ExchangeOver() const
{
    QMutexLocker Lock(&FMutex);
    return FExchangeOver;
}

bool ProcessorBase::ReplyAccepted() const
{
    QMutexLocker Lock(&FMutex);
    return FReplyAccepted;
}
