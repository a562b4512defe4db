// What every link shares: the send-and-wait loop with its resends, the
// result record, the event the receive side sets and the reply parser. A
// link adds opening, closing and the raw write, and hands every received
// chunk to DataReceived.
#pragma once

#include "card/protocol/frameparser.h"
#include "card/protocol/links/iprocessor.h"
#include "common/core/manualresetevent.h"

#include <QMutex>
#include <atomic>
#include <functional>

class ProcessorBase : public IProcessor
{
public:
    // A request is written at most this many times (once and three resends).
    static constexpr int MaxWrites = 4;

    ProcessorBase();

    std::unique_ptr<TProtocolResult> Send(const QByteArray& Frame) override;
    std::unique_ptr<TProtocolResult> SendNamed(const QByteArray& Frame, const QString& Text, qint32 Value) override;
    bool Open() override { return false; }
    void Close() override {}
    void Cancel() override;
    void SetTimeout(int TimeoutMs) override { FTimeout.store(TimeoutMs); }
    int Timeout() const { return FTimeout.load(); }

    // How many times the last request went out (for diagnostics and tests).
    int WriteCount() const { return FWriteCount.load(); }
    // Whether the last request's reply was taken.
    bool ReplyAccepted() const;

protected:
    bool Cancelled() const { return FCancelled.load(); }

    // Hands the frame's bytes to the link; raising counts as a failure to
    // send (the request ends with OpenPortFail).
    virtual void WriteBytes(const QByteArray& Frame) = 0;
    // One wait of Send for the receive side: whether the event was set
    // within TimeoutMs. A reply may still arrive just after it gave up.
    virtual bool WaitForReply(int TimeoutMs) { return FEvent.WaitOne(TimeoutMs); }
    // Whether a reply, a failed check or a cancel ended the current wait.
    bool WaitEnded() const { return FEvent.IsSet(); }

    // Feeds received bytes to the parser; returns true while more are needed
    // and false when the exchange is over (a reply, or a frame that failed a
    // check). Sets the event itself when it returns false. Callable from the
    // link's receive thread.
    bool DataReceived(QByteArrayView Bytes);
    // As DataReceived for a link whose every chunk is a whole message (a
    // datagram): bytes left over from earlier chunks are dropped first. When
    // the message is the reply, Text and Value become SenderText and
    // SenderValue, and OnAccepted (when given) runs before the sender wakes.
    bool MessageReceived(QByteArrayView Bytes, const QString& SenderText, qint32 SenderValue,
                         const std::function<void()>& OnAccepted = {});
    // Ends the exchange with Status (and ErrorText) and wakes the sender.
    void Finish(ResultCodeType Status, const QString& ErrorText = QString());
    // Whether a reply or a failure already ended the current exchange.
    bool ExchangeOver() const;

private:
    // Resets the event, sets the status to UnauthorizedAccessReplyPacket and,
    // unless cancelled, writes the frame. First starts a new request. A
    // resend is skipped (false) when a reply ended the exchange with success
    // meanwhile: that reply stays the request's answer.
    bool Write(const QByteArray& Frame, bool First);
    bool HandleOutcome(FrameParser::TOutcome Outcome);

    mutable QMutex FMutex; // guards the result and the parser
    TProtocolResult FResult;
    FrameParser FParser;
    bool FExchangeOver = false;
    bool FReplyAccepted = false;
    ManualResetEvent FEvent;
    std::atomic<int> FTimeout{6000};
    std::atomic<bool> FCancelled{false};
    std::atomic<int> FWriteCount{0};
};
