/*
 * Scans an accumulating buffer for the reply to one request. Begin sets the expected code and
 * clears all state. Feed appends bytes and tries each start marker in turn through CheckFrameAt,
 * which classifies the frame found there. The first frame classed Reply is copied out and the
 * buffer emptied; otherwise the buffer is trimmed to the first incomplete frame, or to a tail that
 * may start a marker.
 */
#include "card/protocol/frameparser.h"

#include "card/protocol/protocolhelper.h"

namespace {

// The value of Count decimal digits at Data, or -1 when any is no digit.
int ReadDigits(const char* Data, int Count)
{
    // For example, "0123" with Count 4 gives 123, and "01a3" gives -1.
    int Value = 0;
    for (int Index = 0; Index < Count; ++Index) {
        const char C = Data[Index];
        if (C < '0' || C > '9')
            return -1;
        Value = Value * 10 + (C - '0');
    }
    return Value;
}

} // namespace

void FrameParser::Begin(int RequestCode)
{
    FRequestCode = RequestCode;
    FBuffer.clear();
    FReplyCode = 0;
    FReplyData.clear();
}

FrameParser::TCheck FrameParser::CheckFrameAt(qsizetype Start, qsizetype& Length) const
{
    using H = ProtocolHelper;
    const qsizetype Available = FBuffer.size() - Start;
    if (Available < H::FrameOverhead)
        return TCheck::Incomplete;
    const char* Frame = FBuffer.constData() + Start;
    // A reply runs from the card to us: "0000" then "0001".
    if (QByteArrayView(Frame + 3, 8) != QByteArrayView("00000001"))
        return TCheck::Bad;
    const int Code = ReadDigits(Frame + 11, H::WordLength);
    const int BodyLength = ReadDigits(Frame + 15, H::WordLength);
    if (Code < 0 || BodyLength < 0)
        return TCheck::Bad;
    // The whole frame length: for instance a body of 20 bytes needs 20 + FrameOverhead bytes
    // before any further check can run.
    Length = BodyLength + H::FrameOverhead;
    if (Available < Length)
        return TCheck::Incomplete;
    const qsizetype EndAt = H::HeaderLength + BodyLength;
    if (QByteArrayView(Frame + EndAt, H::MarkerLength) != QByteArrayView(H::EndMarker))
        return TCheck::Bad;
    // The two checksum characters follow the end marker and cover every byte from the frame start
    // through the end marker.
    if (QByteArrayView(Frame + EndAt + H::MarkerLength, 2)
        != H::ChecksumText(QByteArrayView(Frame, EndAt + H::MarkerLength)))
        return TCheck::Bad;
    if (!H::IsValidMessageCode(quint16(Code)))
        return TCheck::Bad;
    // With request code 30, only 30 or 30 + ReplyCodeOffset is a reply; any other code is a sound
    // frame of another message.
    if (FRequestCode >= 0 && Code != FRequestCode && Code != FRequestCode + H::ReplyCodeOffset)
        return TCheck::Foreign;
    return TCheck::Reply;
}

FrameParser::TOutcome FrameParser::Feed(QByteArrayView Bytes)
{
    FBuffer.append(Bytes);
    bool Rejected = false;
    qsizetype FirstIncomplete = -1;
    qsizetype From = 0;
    for (;;) {
        const qsizetype Start = FBuffer.indexOf(ProtocolHelper::StartMarker, From);
        if (Start < 0)
            break;
        qsizetype Length = 0;
        switch (CheckFrameAt(Start, Length)) {
        case TCheck::Reply:
            // Read again at the offset CheckFrameAt already found to hold valid digits.
            FReplyCode = quint16(ReadDigits(FBuffer.constData() + Start + 11, ProtocolHelper::WordLength));
            FReplyData = FBuffer.mid(Start + ProtocolHelper::HeaderLength,
                                     Length - ProtocolHelper::FrameOverhead);
            // Bytes after the reply are dropped as well.
            FBuffer.clear();
            return TOutcome::Accepted;
        case TCheck::Incomplete:
            // Keep it, but a later start marker may still hold a whole reply
            // (this one may be noise with a made-up length).
            if (FirstIncomplete < 0)
                FirstIncomplete = Start;
            From = Start + 1;
            break;
        case TCheck::Bad:
            Rejected = true;
            // Moving one byte on finds a marker hidden inside the bad frame.
            From = Start + 1;
            break;
        case TCheck::Foreign:
            // A foreign frame passed every check, so its length is trusted and it is skipped
            // whole.
            From = Start + Length;
            break;
        }
    }
    if (FirstIncomplete >= 0) {
        // Later start markers stay in the buffer too and are rescanned on the next Feed.
        FBuffer.remove(0, FirstIncomplete);
    } else {
        // Only the tail that may begin a start marker is worth keeping.
        const qsizetype Keep = qMin<qsizetype>(FBuffer.size(), ProtocolHelper::MarkerLength - 1);
        FBuffer.remove(0, FBuffer.size() - Keep);
    }
    // Rejected is reported even when an incomplete frame was also found, so the caller may resend.
    return Rejected ? TOutcome::Rejected : TOutcome::NeedMore;
}
