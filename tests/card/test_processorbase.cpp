// The send-and-wait loop that every link shares, over a link of the tests'
// own whose replies come exactly when the test says.
#include "card/protocol/links/processorbase.h"
#include "cardframes.h"

#include <gtest/gtest.h>

namespace {

// A link that writes nowhere; its reply comes in just after the first wait
// has given up, before the sender resends.
class LateReplyLink : public ProcessorBase
{
public:
    explicit LateReplyLink(QByteArray AReply) : FReply(std::move(AReply)) {}
    void Create(const ProtocolParameterInfo&, int) override {}
    int Waits = 0;

protected:
    void WriteBytes(const QByteArray&) override {}
    bool WaitForReply(int) override
    {
        if (++Waits == 1)
            DataReceived(FReply);
        return false;
    }

private:
    QByteArray FReply;
};

TEST(ProcessorBase, AReplyAcceptedAfterTheWaitGaveUpIsKept)
{
    const QByteArray Request = "SGB0001000000200013CLEAR_CONTENTSGE00";
    LateReplyLink Link(CardFrames::Reply(5020, "0"));
    const auto Result = Link.Send(Request);
    EXPECT_EQ(Result->Status, ResultCodeType::Success);
    EXPECT_EQ(Result->ReplyCode, 5020);
    EXPECT_EQ(Result->ReplyData, "0");
    // The resend would have thrown the reply away: it is not written.
    EXPECT_EQ(Link.WriteCount(), 1);
    EXPECT_EQ(Link.Waits, 1);
}

} // namespace
