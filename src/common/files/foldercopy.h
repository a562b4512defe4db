// Copies a folder's whole tree into another folder: every sub-folder with its
// files, at the same paths relative to the folder. The tree is listed first
// and copied after, so that a destination inside the source (a project
// exported into a sub-folder of its own folder) never copies itself.
//
// Links: a link to a file is copied as the file it leads to (only a regular
// file is read: TSafeFileWriter::CopyFile). A link to a folder outside the
// tree is copied as that folder. A link that leads back into the folders
// being copied (the tree, a folder that holds it, a linked folder on the way
// down, or the destination) is not followed, so that no link leads the copy
// round a loop; it is named instead. A named pipe, a device, a socket, a link
// to nothing and a folder that cannot be read are named, never waited on.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class TFolderCopy
{
public:
    // Lists the tree of ASourceFolder for a copy into ADestFolder; nothing is
    // written yet. When both are the same folder there is nothing to copy.
    TFolderCopy(const QString& ASourceFolder, const QString& ADestFolder);

    // The files the copy writes, by their paths relative to the source
    // folder ("/" between folders), folder by folder in name order.
    QStringList Files() const;
    // Those of Files() that something in the destination has the name of
    // already, which the copy replaces.
    QStringList Replaced() const;

    // Makes the destination and every folder of the tree there, then copies
    // every file, each new-then-replace, but for ALeaveOut (relative paths of
    // files the caller has copied itself). Returns one line per failure, in
    // the user's words and naming the entry: an entry the listing could not
    // take, a folder that cannot be made (its files are not tried), a file
    // that cannot be copied (the destination keeps what it held). Empty
    // when everything was copied.
    QStringList Copy(const QStringList& ALeaveOut = {}) const;

private:
    struct TEntry
    {
        QString Relative;
        bool Folder = false;
    };

    // Adds the entries of the folder at ARelative (empty or ending in "/")
    // of the source; AChain holds the real paths of the folders being copied
    // on the way down: the source folder and each linked folder followed.
    void List(const QString& ARelative, QStringList& AChain);

    QString FSource;
    QString FDest;
    // Real paths (links resolved) of the two folders.
    QString FRealSource;
    QString FRealDest;
    QList<TEntry> FEntries;
    // What the listing could not take, as Copy tells it.
    QStringList FFailures;
};
