// The bytes a link receives from a card: the frame parser looks for a reply,
// and the reply's body goes through every reader of reply bodies (card
// information, display status, colony status, numbers and texts). The first
// two input bytes pick the request code; the rest arrives in two pieces
// split where the third byte says.
#include "card/protocol/frameparser.h"
#include "card/protocol/protocolhelper.h"
#include "model/colony/colonycardinfo.h"
#include "model/screen/controlcardinfo.h"
#include "model/screen/displayinfo.h"
#include "render/pictures/resourcehelper.h"

#include "card/cardframes.h"
#include "fuzzsupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::StartApplication();
    FuzzSupport::WriteSeedsAndExitWhenAsked([](const FuzzSupport::TSeedWriter& Seed) {
        const auto Code = [](int ACode) { return QByteArray(1, char(ACode >> 8)) + char(ACode & 0xFF) + char(8); };
        Seed(QStringLiteral("status"), Code(20) + CardFrames::Reply(5020, "0"));
        Seed(QStringLiteral("cardinfo"), Code(1) + "noise" + CardFrames::Reply(5001, "PM8S,c3,g5,W1024,H256,D4096,i6"));
        Seed(QStringLiteral("display"),
             Code(3) + CardFrames::Reply(3, "N1-0-0-0-0-0-0-0-0-0-0-0-0-0-2024-05-06-07-08-09,F0-0-0-0-1-1-1-1-1-1-1-"
                                            "1-1-1-2025-01-01-00-00-00"));
        Seed(QStringLiteral("colony"), Code(0xFFFF) + CardFrames::Reply(82, "PM4S,W256,H64,t3,B12,A1,D4096,x9,R=1"));
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    if (Size < 3)
        return 0;
    const int Code = (Data[0] << 8 | Data[1]) == 0xFFFF ? -1 : (Data[0] << 8 | Data[1]);
    const QByteArray Stream = FuzzSupport::Bytes(Data + 3, Size - 3);
    const qsizetype Split = qMin<qsizetype>(Data[2], Stream.size());
    FrameParser Parser;
    Parser.Begin(Code);
    FrameParser::TOutcome Outcome = Parser.Feed(QByteArrayView(Stream).first(Split));
    if (Outcome != FrameParser::TOutcome::Accepted)
        Outcome = Parser.Feed(QByteArrayView(Stream).sliced(Split));
    if (Outcome != FrameParser::TOutcome::Accepted)
        return 0;
    const QByteArray& Body = Parser.ReplyData();
    const QString Text = ProtocolHelper::BytesToString(Body);
    TControlCardInfo Card;
    Card.ParseReply(Text);
    TDisplayInfo Display;
    Display.ParseStatusText(Text);
    TColonyCardInfo Colony;
    try {
        Colony.ParseStatusText(Text);
    } catch (const EConvertError&) { // a value that is no number, as documented
    }
    qint64 Number = 0;
    ProtocolHelper::BytesToInt(Body, Number);
    ProtocolHelper::DecodeText(Body);
    ProtocolHelper::FindReplyItem(Body, QStringLiteral("R"));
    return 0;
}
