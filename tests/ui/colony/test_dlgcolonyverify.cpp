// The login to a colony server of the tests' own on loopback UDP.
#include "card/cardpeer.h"
#include "common/core/messageboxes.h"
#include "common/core/recordingmessageboxes.h"
#include "ui/colony/dlgcolonyverify.h"

#include <QEventLoop>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <gtest/gtest.h>

namespace {

// Runs the login and the event loop until the dialog has handled the reply.
bool LoginAndWait(TDlgColonyVerify& Dialog)
{
    QEventLoop Loop;
    bool Reported = false;
    QObject::connect(&Dialog, &TCardDialog::WorkerReported, &Loop, [&] {
        Reported = true;
        Loop.quit();
    });
    Dialog.Login();
    if (Dialog.WorkerRunning())
        Loop.exec();
    return Reported;
}

class ColonyVerify : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Boxes = std::make_shared<TRecordingMessageBoxes>();
        MessageBoxes::Install(Boxes);
    }
    void TearDown() override { MessageBoxes::Install(nullptr); }

    // A server that answers is waited for longer than CTest's timeout per
    // try: only its answer ends the login, however busy the machine.
    static constexpr int KAnsweredTimeout = 600;
    // A silent server is given up after a fraction of a second a try (at
    // 100 ms a second; its failure being what the case tells).
    static constexpr int KGivenUpTimeout = 1;

    // A dialog aimed at Port with APassword typed in, waiting ATimeout
    // seconds a try.
    void Aim(TDlgColonyVerify& Dialog, quint16 Port, const QString& APassword, int ATimeout = KAnsweredTimeout)
    {
        ColonyClientInfo Client;
        Client.Ip = QStringLiteral("127.0.0.1");
        Client.Port = Port;
        Client.TimeoutSeconds = ATimeout;
        Dialog.SetClient(Client);
        Dialog.edtPassword()->setText(APassword);
    }

    std::shared_ptr<TRecordingMessageBoxes> Boxes;
};

} // namespace

TEST_F(ColonyVerify, ServerAnswerDecidesTheOutcome)
{
    struct TCase
    {
        QByteArray Answer;
        bool Accepted;
        QString Warning; // default text of the warning shown, empty for none
    };
    const std::vector<TCase> Cases{{"R0,", true, {}},
                                   {"R1,", false, QStringLiteral("密码不正确。")},
                                   {"R2,", false, QStringLiteral("服务器处理失败。")},
                                   {"R7,", false, {}}};
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Answer.toStdString());
        UdpCardPeer Server([&](const CardFrames::TRequest& R) -> std::vector<TPeerAnswer> {
            return {{CardFrames::Reply(R.Code + 5000, Case.Answer)}};
        });
        Boxes->ClearRequests();
        TDlgColonyVerify Dialog;
        Aim(Dialog, Server.Port(), QStringLiteral("s3cret"));
        ASSERT_TRUE(LoginAndWait(Dialog));
        ASSERT_EQ(Server.Count(), 1);
        EXPECT_EQ(Server.Requests()[0].Code, 84);
        EXPECT_EQ(Server.Requests()[0].Body, "Ps3cret,");
        EXPECT_EQ(Dialog.result() == QDialog::Accepted, Case.Accepted);
        EXPECT_EQ(Dialog.Client().Password, QStringLiteral("s3cret"));
        EXPECT_EQ(Dialog.Client().Port, Server.Port());
        ASSERT_EQ(Boxes->Requests().size(), Case.Warning.isEmpty() ? 0 : 1);
        if (!Case.Warning.isEmpty()) {
            EXPECT_EQ(Boxes->Requests()[0].Text, Case.Warning);
        }
        // After any answer the dialog is usable again.
        EXPECT_TRUE(Dialog.btnOK()->isEnabled());
    }
}

TEST_F(ColonyVerify, EmptyFieldsAndAnUnreachableServerWarnWithoutClosing)
{
    TDlgColonyVerify Dialog;
    Aim(Dialog, 9, QStringLiteral("  "));
    Dialog.Login();
    EXPECT_FALSE(Dialog.WorkerRunning());
    Dialog.edtPassword()->setText(QStringLiteral("pw"));
    Dialog.edtServerIp()->setText(QStringLiteral(" "));
    Dialog.Login();
    EXPECT_FALSE(Dialog.WorkerRunning());
    ASSERT_EQ(Boxes->Requests().size(), 2);
    EXPECT_EQ(Boxes->Requests()[0].Text, QStringLiteral("服务器密码不能为空！"));
    EXPECT_EQ(Boxes->Requests()[1].Text, QStringLiteral("服务器地址不能为空！"));

    UdpCardPeer Silent([](const CardFrames::TRequest&) { return std::vector<TPeerAnswer>{}; });
    Aim(Dialog, Silent.Port(), QStringLiteral("pw"), KGivenUpTimeout);
    TCardDialog::SetMillisecondsPerSecond(100);
    Boxes->ClearRequests();
    ASSERT_TRUE(LoginAndWait(Dialog));
    TCardDialog::SetMillisecondsPerSecond(0);
    EXPECT_NE(Dialog.result(), QDialog::Accepted);
    ASSERT_EQ(Boxes->Requests().size(), 1);
    EXPECT_EQ(Boxes->Requests()[0].Text, QStringLiteral("连接集群服务器失败。"));
}
