// The start-up benchmark's yardstick: a plain Qt main window with a menu bar
// and a tree, shown maximized and closed after "--quit-after MS" the way the
// editor is (the time is counted from before the window is made).
#include <QAction>
#include <QApplication>
#include <QCommandLineParser>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QTreeWidget>

int main(int argc, char** argv)
{
    QApplication App(argc, argv);
    QCommandLineParser Parser;
    const QCommandLineOption QuitAfter(QStringLiteral("quit-after"), QStringLiteral("Close after the given milliseconds."),
                                       QStringLiteral("ms"));
    Parser.addOption(QuitAfter);
    Parser.process(App);
    bool Requested = false;
    QTimer Quit;
    Quit.setSingleShot(true);
    QObject::connect(&Quit, &QTimer::timeout, [&Requested] {
        Requested = true;
        QCoreApplication::exit(0);
    });
    if (Parser.isSet(QuitAfter))
        Quit.start(Parser.value(QuitAfter).toInt());

    QMainWindow Window;
    for (const char* Title : {"File", "Edit", "View", "Help"}) {
        QMenu* Menu = Window.menuBar()->addMenu(QString::fromLatin1(Title));
        for (const char* Item : {"New", "Open", "Save", "Close"})
            Menu->addAction(QString::fromLatin1(Item));
    }
    auto* Tree = new QTreeWidget;
    Tree->setHeaderHidden(true);
    auto* Screen = new QTreeWidgetItem(Tree, {QStringLiteral("Screen 1")});
    auto* Program = new QTreeWidgetItem(Screen, {QStringLiteral("Program 1")});
    new QTreeWidgetItem(Program, {QStringLiteral("Region 1")});
    Tree->expandAll();
    Window.setCentralWidget(Tree);
    Window.showMaximized();
    return Requested ? 0 : App.exec();
}
