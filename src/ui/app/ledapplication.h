// The program's application object. Its event delivery catches every
// exception an event handler lets out, writes it to the error log (TErrorLog)
// and goes on: nothing is shown to the user and the program keeps running.
#pragma once

#include <QApplication>
#include <functional>

class TLedApplication : public QApplication
{
    Q_OBJECT

public:
    TLedApplication(int& Argc, char** Argv);

    bool notify(QObject* Receiver, QEvent* Event) override;

    // Runs Deliver; an exception it throws is written to the error log with
    // the class name of Receiver (may be null) and false is returned.
    // Otherwise Deliver's result.
    static bool NotifyGuarded(QObject* Receiver, const std::function<bool()>& Deliver);
};
