// Finds the reply to one request in the bytes a link receives. Bytes before
// a start marker are skipped; a frame that fails a check, or a sound frame
// of another message, is passed over and the search goes on at the next
// start marker, so noise never hides a later reply. Not thread-safe: its
// processor guards it.
#pragma once

#include <QByteArray>
#include <QByteArrayView>

class FrameParser
{
public:
    enum class TOutcome
    {
        NeedMore, // no reply yet
        Accepted, // the reply is in ReplyCode and ReplyData
        Rejected, // no reply yet, but a frame failed a check (worth a resend)
    };

    // Starts a new request of RequestCode: a reply must carry it or it plus
    // 5000. A negative code accepts every code a reply may carry. Forgets
    // the bytes received so far.
    void Begin(int RequestCode);
    // Forgets the bytes received so far.
    void Clear() { FBuffer.clear(); }
    // Adds received bytes and looks for the reply.
    TOutcome Feed(QByteArrayView Bytes);

    quint16 ReplyCode() const { return FReplyCode; }
    const QByteArray& ReplyData() const { return FReplyData; }
    // Bytes kept for a frame still incomplete.
    qsizetype Pending() const { return FBuffer.size(); }

private:
    enum class TCheck { Incomplete, Bad, Foreign, Reply };
    TCheck CheckFrameAt(qsizetype Start, qsizetype& Length) const;

    QByteArray FBuffer;
    int FRequestCode = -1;
    quint16 FReplyCode = 0;
    QByteArray FReplyData;
};
