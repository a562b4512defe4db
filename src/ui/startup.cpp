#include "ui/startup.h"

#include "common/apppaths.h"
#include "common/fontsetup.h"
#include "common/loghandler.h"
#include "common/logsession.h"
#include "ui/qtmessageboxes.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QLabel>
#include <QMainWindow>
#include <QTimer>

int TStartup::Run(int argc, char** argv)
{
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
    Parser.process(App);

    AppPaths::AppFolder();
    TLogSession Logs;
    TLogHandler::Log(QStringLiteral("ledsign %1 started in %2").arg(QStringLiteral(LEDSIGN_VERSION), AppPaths::AppFolder()));
    MessageBoxes::Install(std::make_shared<TQtMessageBoxes>());

    QMainWindow Window;
    Window.setWindowTitle(QStringLiteral("ledsign %1").arg(QStringLiteral(LEDSIGN_VERSION)));
    auto* Label = new QLabel(QStringLiteral("ledsign %1").arg(QStringLiteral(LEDSIGN_VERSION)), &Window);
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
