// Messages that list files or items: however long the list, the message
// names the first ten and says how many more, so that it fits the screen and
// its buttons stay reachable; the day's log then has the whole list.
#pragma once

#include <QString>
#include <QStringList>

class QObject;

class TListMessage
{
public:
    // Lines a message names at most; the others are counted.
    static constexpr int LinesAtMost = 10;

    // What a list's lines are, for the line that counts the others.
    enum class TOf { Files, Items };

    // The first LinesAtMost of ALines and, when there are more, a line that
    // says how many more (of files or of items, as AOf says).
    static QStringList FirstLines(const QStringList& ALines, TOf AOf = TOf::Files);
    // AHeading (when not empty) with FirstLines(ALines) below it, one a
    // line. When lines are left out, AHeading and every line of ALines go to
    // the day's log. Empty when ALines is empty.
    static QString Text(const QString& AHeading, const QStringList& ALines, TOf AOf = TOf::Files);
    // Shows Text(AHeading, ALines) as a warning of AOwner under ACaption;
    // nothing when ALines is empty.
    static void WarnWithLines(QObject* AOwner, const QString& ACaption, const QString& AHeading,
                              const QStringList& ALines, TOf AOf = TOf::Files);
};
