// The font database filled on a worker at start while this thread measures
// text, as the main window does.
#include "common/text/fontsetup.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <gtest/gtest.h>

TEST(FontSetup, TheFontDatabaseLoadedAheadServesThisThreadAlike)
{
    const QFont Font = QGuiApplication::font();
    std::future<void> Ahead = FontSetup::LoadFontDatabaseAhead();
    const QFontMetrics During(Font);
    const int HeightDuring = During.height();
    const int WidthDuring = During.horizontalAdvance(QStringLiteral("File Edit View"));
    Ahead.get();

    EXPECT_FALSE(QFontDatabase::families().isEmpty());
    const QFontMetrics After(Font);
    EXPECT_GT(HeightDuring, 0);
    EXPECT_EQ(After.height(), HeightDuring);
    EXPECT_EQ(After.horizontalAdvance(QStringLiteral("File Edit View")), WidthDuring);
    // Another call after the first finds the database filled and ends.
    FontSetup::LoadFontDatabaseAhead().get();
}
