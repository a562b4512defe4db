// Test programs run headless: an offscreen GUI application (fonts and
// painting work, no window is ever shown) with the program's font aliases.
#include "common/apppaths.h"
#include "common/fontsetup.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    FontSetup::InstallFontAliases(QStringLiteral(LEDSIGN_DATA_DIR));
    QGuiApplication App(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
