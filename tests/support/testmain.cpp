// Test programs run headless: an offscreen GUI application (fonts and
// painting work, no window is ever shown) with the program's font aliases.
// Programs that test widgets are compiled with LEDSIGN_TEST_WIDGETS and get a
// widget application instead.
#include "common/apppaths.h"
#include "common/fontsetup.h"

#ifdef LEDSIGN_TEST_WIDGETS
#include <QApplication>
#else
#include <QGuiApplication>
#endif
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    FontSetup::InstallFontAliases(QStringLiteral(LEDSIGN_DATA_DIR));
#ifdef LEDSIGN_TEST_WIDGETS
    QApplication App(argc, argv);
#else
    QGuiApplication App(argc, argv);
#endif
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
