// "--quit-after" ends the program also while a message box waits for an
// answer at start, before the main event loop runs.
#include "ui/app/quitafter.h"

#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

TEST(QuitAfter, EndsAModalBoxShownBeforeTheEventLoop)
{
    TQuitAfter Quit(20);
    EXPECT_FALSE(Quit.Requested());
    QMessageBox Box(QMessageBox::Question, QStringLiteral("t"), QStringLiteral("?"), QMessageBox::Yes | QMessageBox::No);
    // Only a fault leaves the box to this fallback.
    QTimer::singleShot(5000, &Box, [&Box] { Box.done(QMessageBox::Yes); });
    QElapsedTimer Clock;
    Clock.start();
    const int Result = Box.exec();
    EXPECT_LT(Clock.elapsed(), 4000);
    EXPECT_NE(Result, int(QMessageBox::Yes));
    EXPECT_TRUE(Quit.Requested());
}
