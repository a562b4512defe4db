/*
 * Runs the whole program. It installs font aliases, sets up the Qt application and command line,
 * starts logging and message boxes, and registers transitions and built-in pictures. It then loads
 * the language texts, the system configuration and the card-model table; if either of the last two
 * fails, it shows a warning and returns 1 before any window appears. Otherwise it shows a main
 * window with a centred label of the title and file version, and returns the event loop's exit
 * code.
 */
#include "ui/startup.h"

#include "common/apppaths.h"
#include "common/common.h"
#include "common/fontsetup.h"
#include "common/languagehandler.h"
#include "common/loghandler.h"
#include "common/logsession.h"
#include "common/systemconfighandler.h"
#include "effects/transitions.h"
#include "model/cardmodelinfohandler.h"
#include "render/resourcehelper.h"
#include "ui/qtmessageboxes.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QLabel>
#include <QMainWindow>
#include <QTimer>

int TStartup::Run(int argc, char** argv)
{
    // The font aliases are installed before the QApplication exists; the executable folder comes
    // from argv[0], or from null when there are no arguments.
    FontSetup::InstallFontAliases(FontSetup::ExecutableFolderFromProcess(argc > 0 ? argv[0] : nullptr));
    QApplication App(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ledsign"));
    QApplication::setApplicationVersion(QStringLiteral(LEDSIGN_VERSION));

    QCommandLineParser Parser;
    Parser.addHelpOption();
    Parser.addVersionOption();
    const QCommandLineOption QuitAfter(QStringLiteral("quit-after"), QStringLiteral("Close after the given milliseconds."),
                                       QStringLiteral("ms"));
    Parser.addOption(QuitAfter);
    // Qt's process() prints the help or version text and ends the process when those options are
    // given, so the code below only runs for a normal start.
    Parser.process(App);

    AppPaths::AppFolder();
    TLogSession Logs;
    TLogHandler::Log(QStringLiteral("ledsign %1 started in %2").arg(QStringLiteral(LEDSIGN_VERSION), AppPaths::AppFolder()));
    MessageBoxes::Install(std::make_shared<TQtMessageBoxes>());
    // Families created by name register their classes once, here.
    RegisterTransitions();
    InstallBuiltInPictures();

    // The language texts come first: every later message is looked up there.
    TLanguageHandler* Texts = TLanguageHandler::CreateGlobal();
    const QString Title = Texts->GetFormCaption(QStringLiteral("TMainForm"), QStringLiteral("LED显示屏编辑软件"));
    // A failed read or creation of the system configuration ends the start at once with exit code
    // 1, after a log line and a warning in the loaded language.
    if (!GSystemConfigHandler()->Init()) {
        TLogHandler::Log(QStringLiteral("The system configuration could not be read or created"));
        ShowWarningBox(nullptr, Texts->GetMessage(QStringLiteral("Comm.InitFail"), QStringLiteral("初始化失败！")), Title);
        return 1;
    }
    // Without card models no screen can be made or sent.
    if (TCardModelInfoHandler::CreateGlobal()->ModelNames().isEmpty()) {
        // An empty list of model names counts as a failed load of the card-model table.
        TLogHandler::Log(QStringLiteral("The card model table could not be loaded"));
        ShowWarningBox(nullptr,
                       Texts->GetText(QStringLiteral("TMainForm"), QStringLiteral("Messages.LoadSystemConfigFail"),
                                      QStringLiteral("加载系统配置失败！")),
                       Title);
        return 1;
    }

    QMainWindow Window;
    Window.setWindowTitle(Title);
    // The label's parent is the window, so it goes when the window on this stack frame does.
    auto* Label = new QLabel(QStringLiteral("%1 %2").arg(Title, TSystemConfigHandler::GetFileVersion()), &Window);
    Label->setAlignment(Qt::AlignCenter);
    Window.setCentralWidget(Label);
    Window.resize(800, 600);
    Window.show();

    if (Parser.isSet(QuitAfter))
        QTimer::singleShot(Parser.value(QuitAfter).toInt(), &Window, &QWidget::close);

    const int ExitCode = App.exec();
    TLogHandler::Log(QStringLiteral("ledsign stopped"));
    return ExitCode;
}
