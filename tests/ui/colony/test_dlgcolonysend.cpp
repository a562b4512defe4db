// The colony server's card list from a server of the tests' own on loopback UDP.
#include "card/cardpeer.h"
#include "common/core/messageboxes.h"
#include "common/core/recordingmessageboxes.h"
#include "model/colony/colonycardinfo.h"
#include "model/colony/gprscolonycardgroupsinfo.h"
#include "ui/colony/colonycardlistmodel.h"
#include "ui/colony/dlgcolonysend.h"

#include <QComboBox>
#include <QEventLoop>
#include <gtest/gtest.h>

namespace {

// Every case records warnings instead of showing them, and uninstalls the recorder afterwards.
class ColonySend : public ::testing::Test
{
protected:
    void SetUp() override { MessageBoxes::Install(Boxes); }
    void TearDown() override { MessageBoxes::Install(nullptr); }

    // Loads the list that a server answering AReply gives.
    std::unique_ptr<TDlgColonySend> Load(const QByteArray& AReply)
    {
        // The server answers any request with code R.Code + 5000 and AReply as the body. Load then
        // checks that exactly one request, of code 82, was made.
        UdpCardPeer Server([AReply](const CardFrames::TRequest& R) -> std::vector<TPeerAnswer> {
            return {{CardFrames::Reply(R.Code + 5000, AReply)}};
        });
        // The client is aimed at the server's own loopback port.
        ColonyClientInfo Client;
        Client.Ip = QStringLiteral("127.0.0.1");
        Client.Port = Server.Port();
        Client.Password = QStringLiteral("pw");
        // Longer than CTest's timeout per try: only the server's answer
        // ends the request.
        Client.TimeoutSeconds = 600;
        auto Dialog = std::make_unique<TDlgColonySend>(Client);
        QEventLoop Loop;
        // The loop ends on the worker's report. It is run only while a worker is running, because
        // a load that never started one would leave exec waiting with nothing to end it.
        QObject::connect(Dialog.get(), &TCardDialog::WorkerReported, &Loop, &QEventLoop::quit);
        Dialog->LoadCards();
        if (Dialog->WorkerRunning())
            Loop.exec();
        EXPECT_EQ(Server.Count(), 1);
        EXPECT_EQ(Server.Requests().front().Code, 82);
        return Dialog;
    }

    std::shared_ptr<TRecordingMessageBoxes> Boxes = std::make_shared<TRecordingMessageBoxes>();
};

} // namespace

TEST_F(ColonySend, RepeatedIdsAreDroppedAndEveryCardGetsARow)
{
    // Records are split at ';'. The second "A1" repeats an id and is dropped, the empty record
    // yields nothing, and "C3" has width "x" and is dropped, leaving A1 and B2. Fields go by their
    // first letter: W width, H height, B brightness, U capacity.
    const auto Dialog = Load("SA1,W64,H32,MM4S,B-1;SA1,W128,H32;;SB2,W256,H16,U4096,C3;SC3,Wx,H8");
    ASSERT_EQ(Dialog->Cards().CardCount(), 2);
    const TColonyCardInfo* First = Dialog->FindCard(QStringLiteral("A1"));
    ASSERT_NE(First, nullptr);
    EXPECT_EQ(First->Width, 64);
    EXPECT_EQ(First->Height, 32);
    EXPECT_EQ(First->BrightValue, -1);
    EXPECT_EQ(Dialog->FindCard(QStringLiteral("B2"))->Capacity, 4096);
    // A record with a value that is not a number is left out whole.
    EXPECT_EQ(Dialog->FindCard(QStringLiteral("C3")), nullptr);
    // Each kept card gets one row, in the order read, so B2 is row 1.
    EXPECT_EQ(Dialog->Rows().rowCount(), 2);
    EXPECT_EQ(Dialog->Rows().Cell(1, TColonyCardListModel::ColDeviceId), QStringLiteral("B2"));
    EXPECT_EQ(Dialog->cmbCloneScreens()->count(), 2);
    EXPECT_TRUE(Boxes->Requests().isEmpty());

    // Checking a row in the model writes through to the card itself, and the other card stays
    // unselected.
    Dialog->Rows().SetChecked(1, true);
    EXPECT_TRUE(Dialog->FindCard(QStringLiteral("B2"))->Selected);
    EXPECT_FALSE(First->Selected);
}

TEST_F(ColonySend, ABlankListWarns)
{
    // A reply of spaces only counts as an empty list: no card, and one warning.
    const auto Dialog = Load("   ");
    EXPECT_EQ(Dialog->Cards().CardCount(), 0);
    ASSERT_EQ(Boxes->Requests().size(), 1);
    EXPECT_EQ(Boxes->Requests()[0].Text, QStringLiteral("集群服务器上还没有记录控制卡列表。"));
}

TEST_F(ColonySend, IdsAreCutTo14Characters)
{
    // An 18-digit id is kept as its first 14 characters, and "W1" alone makes a valid record.
    const auto Dialog = Load("S123456789012345678,W1");
    ASSERT_EQ(Dialog->Cards().CardCount(), 1);
    EXPECT_NE(Dialog->FindCard(QStringLiteral("12345678901234")), nullptr);
}

TEST_F(ColonySend, ChineseTextInTheListIsRead)
{
    // "SA1,M控制卡,W64,H32;SB2,W128": the server writes UTF-8.
    const auto Dialog = Load("SA1,M\xE6\x8E\xA7\xE5\x88\xB6\xE5\x8D\xA1,W64,H32;SB2,W128");
    ASSERT_EQ(Dialog->Cards().CardCount(), 2);
    // The bytes of the model name are read as UTF-8, and the record after it is still parsed.
    EXPECT_EQ(Dialog->FindCard(QStringLiteral("A1"))->Model, QStringLiteral("控制卡"));
    EXPECT_EQ(Dialog->FindCard(QStringLiteral("B2"))->Width, 128);
    EXPECT_TRUE(Boxes->Requests().isEmpty());
}
