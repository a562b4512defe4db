// Test programs run headless: an offscreen GUI application (fonts and
// painting work, no window is ever shown) with the program's font aliases.
// Programs that test widgets are compiled with LEDSIGN_TEST_WIDGETS and get a
// widget application instead. Programs that can draw PDF pages are compiled
// with LEDSIGN_PDF_MODULE_DIR, the folder the build puts the PDF drawing
// module in (beside the program, not beside the tests), and programs that
// make card links with LEDSIGN_LINK_MODULE_DIR, the folder of the link module.
//
// Programs compiled with LEDSIGN_TEST_SCREEN_WIDTH and LEDSIGN_TEST_SCREEN_HEIGHT
// get an offscreen screen of that size instead of the platform's 800 x 800,
// so that windows are measured against a screen a user has. A run with
// LEDSIGN_TEST_SCREEN_SIZE set ("1024x600") gets a screen of that size
// instead: a case measures a window against a smaller screen by running
// itself again in a process of its own with it (see freshprocess.h).
//
// The run gets user folders of its own ($XDG_DATA_HOME, $XDG_CONFIG_HOME in
// a temporary folder), so no test touches the user's data or settings.
//
// A program that crashes names the case it crashed in on stderr before it
// ends by the signal: CTest runs many cases in one process, with GoogleTest's
// brief output, which names only the cases that fail.
#include "common/config/apppaths.h"
#include "common/text/fontsetup.h"
#ifdef LEDSIGN_PDF_MODULE_DIR
#include "render/office/pdfpagerenderer.h"
#endif
#ifdef LEDSIGN_LINK_MODULE_DIR
#include "card/protocol/links/linkmodule.h"
#endif

#ifdef LEDSIGN_TEST_SCREEN_WIDTH
#include <QTemporaryFile>
#endif
#ifdef LEDSIGN_TEST_WIDGETS
#include <QApplication>
#else
#include <QGuiApplication>
#endif
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

// The line a crash writes, made before each case: a signal handler can only
// write what is ready.
char GCrashLine[1024];
volatile std::sig_atomic_t GCrashLineLength = 0;

void SetCrashLine(const char* AFormat, const ::testing::TestInfo& AInfo)
{
    GCrashLineLength = 0;
    const int Length = std::snprintf(GCrashLine, sizeof(GCrashLine), AFormat, AInfo.test_suite_name(), AInfo.name());
    GCrashLineLength = Length < 0 ? 0 : std::min<int>(Length, sizeof(GCrashLine) - 1);
}

class TCrashNamer : public ::testing::EmptyTestEventListener
{
    void OnTestStart(const ::testing::TestInfo& AInfo) override
    {
        SetCrashLine("\n*** Crashed in test %s.%s\n", AInfo);
    }
    void OnTestEnd(const ::testing::TestInfo& AInfo) override
    {
        SetCrashLine("\n*** Crashed after test %s.%s had ended\n", AInfo);
    }
};

extern "C" void NameTheCrash(int ASignal)
{
    if (GCrashLineLength > 0)
        (void)!::write(STDERR_FILENO, GCrashLine, size_t(GCrashLineLength));
    // The handler was reset on entry: the signal now ends the program as it would have.
    std::raise(ASignal);
}

void InstallCrashNamer()
{
    struct sigaction Action = {};
    Action.sa_handler = NameTheCrash;
    Action.sa_flags = SA_RESETHAND | SA_NODEFER;
    sigemptyset(&Action.sa_mask);
    for (const int Signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
        sigaction(Signal, &Action, nullptr);
    ::testing::UnitTest::GetInstance()->listeners().Append(new TCrashNamer);
}

#ifdef LEDSIGN_TEST_SCREEN_WIDTH
// The offscreen platform's setting for one screen of the given size: the
// platform reads the configuration file AFile while the application starts.
QByteArray OffscreenPlatformWithScreen(QTemporaryFile& AFile)
{
    int Width = LEDSIGN_TEST_SCREEN_WIDTH;
    int Height = LEDSIGN_TEST_SCREEN_HEIGHT;
    const QList<QByteArray> Asked = qgetenv("LEDSIGN_TEST_SCREEN_SIZE").split('x');
    if (Asked.size() == 2 && Asked[0].toInt() > 0 && Asked[1].toInt() > 0) {
        Width = Asked[0].toInt();
        Height = Asked[1].toInt();
    }
    const QByteArray Config = "{\"screens\": [{\"name\": \"\", \"x\": 0, \"y\": 0, \"width\": "
                              + QByteArray::number(Width) + ", \"height\": " + QByteArray::number(Height)
                              + ", \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1.0}]}";
    if (!AFile.open() || AFile.write(Config) != Config.size() || !AFile.flush())
        return "offscreen";
    return "offscreen:configfile=" + AFile.fileName().toLocal8Bit();
}
#endif

} // namespace

int main(int argc, char** argv)
{
#ifdef LEDSIGN_TEST_SCREEN_WIDTH
    QTemporaryFile ScreenConfig;
    qputenv("QT_QPA_PLATFORM", OffscreenPlatformWithScreen(ScreenConfig));
#else
    qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    // The run's own user folders: what the program keeps for the user (its
    // data folder, its secrets) is never the user's own, also where a test
    // sets no folder of its own, and neither is it for a program a test starts.
    QTemporaryDir UserFolders;
    if (!UserFolders.isValid()) {
        std::fprintf(stderr, "No temporary folder for the run's user folders\n");
        return 1;
    }
    qputenv("XDG_DATA_HOME", QFile::encodeName(UserFolders.filePath(QStringLiteral("data"))));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(UserFolders.filePath(QStringLiteral("config"))));
    FontSetup::InstallFontAliases(QStringLiteral(LEDSIGN_DATA_DIR));
#ifdef LEDSIGN_TEST_WIDGETS
    QApplication App(argc, argv);
#else
    QGuiApplication App(argc, argv);
#endif
#ifdef LEDSIGN_PDF_MODULE_DIR
    TPdfPageRenderer::SetModuleFolder(QStringLiteral(LEDSIGN_PDF_MODULE_DIR));
#endif
#ifdef LEDSIGN_LINK_MODULE_DIR
    LinkModule::SetModuleFolder(QStringLiteral(LEDSIGN_LINK_MODULE_DIR));
#endif
    ::testing::InitGoogleTest(&argc, argv);
    InstallCrashNamer();
    return RUN_ALL_TESTS();
}
