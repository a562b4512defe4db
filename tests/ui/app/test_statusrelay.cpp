/*
 * Checks TStatusRelay from two sides. PostStatus called on a worker thread reaches StatusPosted
 * listeners only through the main event loop, in the order posted. GetStatusText turns a code into
 * its text and reports, through optional out-pointers, whether the code is an error and whether it
 * is known. Code 0 and unknown codes give empty text, and the text comes from the status table or
 * from the selected language file.
 */
#include "common/text/languagehandler.h"
#include "support/englishtexts.h"
#include "support/tempappfolder.h"
#include "ui/app/statusrelay.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

TEST(StatusRelay, PostStatusFromAWorkerArrivesQueuedOnTheMainThread)
{
    TStatusRelay Relay;
    QObject Receiver;
    std::vector<int> Codes;
    std::vector<QThread*> Threads;
    // The connection is queued, so the lambda runs only when the receiver's thread processes
    // events, not inside PostStatus.
    QObject::connect(&Relay, &TStatusRelay::StatusPosted, &Receiver,
                     [&](int Code) {
                         Codes.push_back(Code);
                         Threads.push_back(QThread::currentThread());
                     },
                     Qt::QueuedConnection);

    std::thread Worker([&Relay] {
        Relay.PostStatus(3);
        Relay.PostStatus(0);
    });
    Worker.join();
    // The worker has finished, yet nothing has arrived: delivery waits for the event loop.
    EXPECT_TRUE(Codes.empty());
    QCoreApplication::processEvents();
    EXPECT_EQ(Codes, std::vector<int>({3, 0}));
    for (QThread* Thread : Threads)
        EXPECT_EQ(Thread, QCoreApplication::instance()->thread());
}

TEST(StatusRelay, StatusTexts)
{
    TTempAppFolder Folder;
    struct TCase
    {
        int Code;
        bool IsError;
        bool Known;
    };
    const TCase Cases[] = {{0, false, true},  {1, false, true}, {3, true, true},  {5, true, true},
                           {18, false, true}, {9, false, false}, {-1, false, false}, {20, false, false}};
    for (const TCase& Case : Cases) {
        // Both flags start opposite to the expected value, so a call that leaves them unwritten
        // fails the check.
        bool IsError = !Case.IsError;
        bool Known = !Case.Known;
        const QString Text = TStatusRelay::GetStatusText(Case.Code, &IsError, &Known);
        EXPECT_EQ(IsError, Case.IsError) << Case.Code;
        EXPECT_EQ(Known, Case.Known) << Case.Code;
        // Code 0 is known but has no text; unknown codes such as 9, -1 and 20 have none either.
        if (Case.Code == 0 || !Case.Known) {
            EXPECT_TRUE(Text.isEmpty()) << Case.Code;
        } else {
            EXPECT_FALSE(Text.isEmpty()) << Case.Code; // the built-in default at least
        }
    }
    EXPECT_EQ(TStatusRelay::GetStatusText(9), QString());
}

// Without a language file every code shows the text of the status table
// (code 7 its own: the screen was switched off).
TEST(StatusRelay, DefaultTextsAreThoseOfTheStatusTable)
{
    TTempAppFolder Folder;
    // With no language handler set, the test expects the built-in table texts.
    TLanguageHandler::SetGlobal(nullptr);
    const struct
    {
        int Code;
        const char* Text;
    } Cases[] = {
        {1, "正在连接控制卡，请稍候..."},
        {2, "通讯测试成功！"},
        {3, "通讯测试失败！"},
        {4, "连接控制卡成功。"},
        {5, "操作失败，请检查串口或网络是否正常。"},
        {6, "开屏成功！"},
        {7, "已关屏。"},
        {8, "设置定时开关屏成功。"},
        {16, "参数回读成功。"},
        {17, "连接集群服务器成功。"},
        {18, "连接集群服务器失败。"},
        {19, "正在连接集群服务器，请稍后..."},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(TStatusRelay::GetStatusText(Case.Code).toStdString(), Case.Text) << Case.Code;
}

// The texts come from the selected language file.
TEST(StatusRelay, StatusTextsFollowTheLanguage)
{
    const TEnglishTexts English;
    ASSERT_TRUE(GLanguageHandler()->GetCurrentFile().endsWith(QStringLiteral("en.xml")));

    bool IsError = false;
    // IsError is reused: it is true after code 3 and false after code 4, so each call writes it.
    EXPECT_EQ(TStatusRelay::GetStatusText(3, &IsError), QStringLiteral("Communication test failed."));
    EXPECT_TRUE(IsError);
    EXPECT_EQ(TStatusRelay::GetStatusText(4, &IsError), QStringLiteral("Connected to the controller card."));
    EXPECT_FALSE(IsError);
    EXPECT_EQ(TStatusRelay::GetStatusText(0), QString());
    EXPECT_EQ(TStatusRelay::GetStatusText(9), QString());
}

} // namespace
