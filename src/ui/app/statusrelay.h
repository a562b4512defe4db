// Relays the short status codes that card work posts to the main window's
// status bar, and gives the status bar text of each code.
//
// PostStatus is safe from any thread: it emits StatusPosted, which a receiver
// on another thread gets through a queued connection.
#pragma once

#include <QObject>
#include <QString>

class TStatusRelay : public QObject
{
    Q_OBJECT

public:
    explicit TStatusRelay(QObject* Parent = nullptr);

    // Announces a status code through StatusPosted and returns at once.
    void PostStatus(int Code);
    // The status bar text of Code, in the current language. IsError is set
    // for the codes shown in red (3 and 5). Code 0 gives an empty text (clear
    // the panel); a code that is not a status code gives an empty text with
    // Known false (the panel stays as it is).
    static QString GetStatusText(int Code, bool* IsError = nullptr, bool* Known = nullptr);

Q_SIGNALS:
    void StatusPosted(int Code);
};

// The one relay, created on first use; never null.
TStatusRelay* GStatusRelay();
