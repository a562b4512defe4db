// A folder as it really lies on the disk, and whether a file named under it
// really lies in it: a name is judged by where its folders lead and, when
// the file itself is a link, where that leads, never by how it is spelled.
// A project's files are its own only when they lie in its folder so: a link
// in the folder to a file elsewhere (a key in the home folder, a private
// folder) is a file outside the folder.
//
// The real path of each sub-folder is looked up once; a file costs one look
// at its own entry. Runs on one thread.
#pragma once

#include <QHash>
#include <QString>

class TRealFolder
{
public:
    // AFolder: absolute, with or without its last "/".
    explicit TRealFolder(const QString& AFolder);

    // The folder as named, ending in "/".
    const QString& Folder() const { return FFolder; }
    // Its real path (every link resolved), ending in "/"; empty when there
    // is no such folder.
    const QString& RealPath() const { return FReal; }

    // Whether the file ARelative ("/" between folders, cleaned, not spelled
    // leading out by "..") really lies in the folder. A name that nothing
    // has, or a link that leads nowhere, holds nothing that could be read:
    // it is judged by the nearest of its folders that is there. AOutsideAt
    // (when given) gets the real path of a file that lies outside, else is
    // emptied. AJudgedAt (when given) gets the real path at which the file
    // was judged, no link in it (a reader opens that path, not the name:
    // TRegularFileReader::OpenJudged); empty where the folder is not there.
    bool Holds(const QString& ARelative, QString* AOutsideAt = nullptr, QString* AJudgedAt = nullptr);

    // The path relative to the folder at which the file of the full name
    // APath lies in it, judged as Holds judges it (a name spelled through
    // another path to the folder, a linked folder, counts); empty when it
    // does not lie in it. AOutsideAt and AJudgedAt as for Holds.
    QString RelativeOf(const QString& APath, QString* AOutsideAt = nullptr, QString* AJudgedAt = nullptr);

    // The real path of APath when something is there (links resolved), else
    // that of the nearest folder of it that is there followed by the rest
    // of the name; without "/" at its end.
    static QString RealPathOf(const QString& APath);
    // Whether the real path APath lies in (or is) the real folder AFolder
    // (ending in "/").
    static bool IsIn(const QString& APath, const QString& AFolder);

private:
    // The real path of the sub-folder ARelativeFolder ("" for the folder
    // itself), looked up once.
    QString RealFolderOf(const QString& ARelativeFolder);

    QString FFolder;
    QString FReal;
    QHash<QString, QString> FRealFolders;
    // The real paths (ending in "/") of folders elsewhere, by their full
    // names, for RelativeOf.
    QHash<QString, QString> FRealOfFolders;
};
