// Messages that list files or items: however long the list, the message
// shows at most ten lines of it and says how many more, so that it fits the
// screen and its buttons stay reachable; the day's log then has the whole
// list. An item may hold several lines (a screen with the pictures it left
// out): each of its lines counts.
#pragma once

#include <QString>
#include <QStringList>

class QObject;

class TListMessage
{
public:
    // Lines of a list a message shows at most; the items left out are counted.
    static constexpr int LinesAtMost = 10;

    // What a list's items are, for the line that counts the others.
    enum class TOf { Files, Items };

    // The lines of the first items of AItems that fit in LinesAtMost lines,
    // one a line (an item's own line breaks, CR LF, LF or CR, split it), and
    // when items are left out a line that says how many (as files or as
    // items, as AOf says). An item taller than LinesAtMost shows the lines
    // that are still free, and the count line says how many of its lines are
    // left out as well.
    static QStringList FirstLines(const QStringList& AItems, TOf AOf = TOf::Files);
    // AHeading (when not empty) with FirstLines(AItems) below it, one a line.
    // The heading is not part of the list: its lines are not counted. When
    // lines are left out, AHeading and every item of AItems go to the day's
    // log. Empty when AItems is empty.
    static QString Text(const QString& AHeading, const QStringList& AItems, TOf AOf = TOf::Files);
    // Shows Text(AHeading, AItems) as a warning of AOwner under ACaption;
    // nothing when AItems is empty.
    static void WarnWithLines(QObject* AOwner, const QString& ACaption, const QString& AHeading,
                              const QStringList& AItems, TOf AOf = TOf::Files);
};
