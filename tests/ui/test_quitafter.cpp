// "--quit-after" ends the program also while a message box waits for an
// answer at start, before the main event loop runs.
#include "ui/app/quitafter.h"

#include <QMessageBox>
#include <gtest/gtest.h>

TEST(QuitAfter, EndsAModalBoxShownBeforeTheEventLoop)
{
    TQuitAfter Quit(20);
    EXPECT_FALSE(Quit.Requested());
    QMessageBox Box(QMessageBox::Question, QStringLiteral("t"), QStringLiteral("?"), QMessageBox::Yes | QMessageBox::No);
    // Nothing else ends the box: one the quit leaves open is stopped by
    // CTest's timeout.
    const int Result = Box.exec();
    EXPECT_NE(Result, int(QMessageBox::Yes));
    EXPECT_TRUE(Quit.Requested());
}
