// Ends the program a given time after start (the "--quit-after" option of
// scripted runs), also while a message box or another modal dialog is shown:
// every modal dialog is rejected, then the event loops are told to end. It
// keeps trying at short intervals until the program is gone, so a box shown
// later ends too.
//
// Runs on the user-interface thread.
#pragma once

#include <QObject>
#include <QTimer>

class TQuitAfter : public QObject
{
    Q_OBJECT

public:
    // Starts counting AMilliseconds (0 or less: at the first event served).
    explicit TQuitAfter(int AMilliseconds, QObject* AParent = nullptr);

    // True once the time has run out: a start-up that is not yet in the
    // event loop must stop by itself then.
    bool Requested() const { return FRequested; }

private:
    void Fire();

    QTimer FTimer;
    bool FRequested = false;
};
