// Makes the folders a write needs and remembers those it made, so that a
// write that is undone leaves no folder of its own behind. Runs on one
// thread.
#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

class TFolderMaker
{
public:
    // Whether AFolder (absolute) is known to be there: made by this object
    // or found by an earlier Make.
    bool Knows(const QString& AFolder) const { return FThere.contains(AFolder); }
    // Makes AFolder (absolute) and those of its folders that are missing,
    // outermost first. Throws EFileWriteError naming the folder that cannot
    // be made; the folders made before it stay made (RemoveMade takes them).
    void Make(const QString& AFolder);
    // Removes the folders this object made, deepest first, as far as they
    // are empty; then it knows of none.
    void RemoveMade();

private:
    QStringList FMade;
    QSet<QString> FThere;
};
