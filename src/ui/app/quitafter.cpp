#include "ui/app/quitafter.h"

#include <QApplication>
#include <QDialog>
#include <QWidget>

namespace
{

constexpr int KRetryMs = 50;

} // namespace

TQuitAfter::TQuitAfter(int AMilliseconds, QObject* AParent)
    : QObject(AParent)
{
    FTimer.setSingleShot(true);
    connect(&FTimer, &QTimer::timeout, this, &TQuitAfter::Fire);
    FTimer.start(qMax(0, AMilliseconds));
}

void TQuitAfter::Fire()
{
    FRequested = true;
    // A modal dialog runs a loop of its own: it is ended first, whatever
    // it asked. A widget that refuses to go is left to the next try.
    QWidget* Last = nullptr;
    while (QWidget* Modal = QApplication::activeModalWidget()) {
        if (Modal == Last)
            break;
        Last = Modal;
        if (auto* Dialog = qobject_cast<QDialog*>(Modal))
            Dialog->done(QDialog::Rejected);
        else
            Modal->close();
    }
    // Ends the main loop once it runs; before that the start-up looks at
    // Requested.
    QCoreApplication::exit(0);
    FTimer.start(KRetryMs);
}
