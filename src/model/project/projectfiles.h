// The files a project keeps in its folder beside the project file (colour
// files, the files of picture items with their companions, background
// pictures): bringing them along when the project is saved into another
// folder, giving a copied region files of its own, and telling which of
// them cannot be read or lie outside the folder.
//
// Runs on the user-interface thread.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

class TLedFactoryList;
class TRegionInfo;
class TSqlConnection;

class TProjectFiles
{
public:
    // Copies every file that the rows in ADb name relative to AFromFolder
    // (both folders absolute, ending in "/") to the same relative name in
    // AToFolder, companions included. A different file of that name, or of
    // one of its companions' names, already in AToFolder is left alone: the
    // copy and its companions get a free name and the rows are changed to
    // it. Files are written through TSafeFileWriter (so an open
    // TFileReplaceJournal can undo them). Returns each copied file's old
    // absolute name with its new one. Throws EFileWriteError or ESqlError.
    static QHash<QString, QString> CopyInto(TSqlConnection& ADb, const QString& AFromFolder,
                                            const QString& AToFolder);

    // Points the colour files and item files of the regions of AScreens that
    // AMoved names (old absolute name to new) at their new files.
    static void Rebase(TLedFactoryList& AScreens, const QHash<QString, QString>& AMoved);

    // Gives ACopy, a fresh copy of the region ASource, files of its own: the
    // colour files of the copy are forgotten (it writes its own at its next
    // save), and the files of its RTF and table items and every file an
    // item owns (TRtfRegion::OwnsFile), with their companions, are copied
    // to free names in the project folder; the copy's items own them. A file
    // that cannot be copied is logged and stays shared (and is then never
    // deleted while both items name it).
    static void SeparateCopiedRegion(const TRegionInfo& ASource, TRegionInfo& ACopy);

    // The content of AScreens that cannot be read, one text each for the
    // user naming the file and why: the pictures of picture backgrounds
    // ("screen / program (dynamic background): why"), the items of picture
    // regions ("screen / program / region: why",
    // TPictureRegionInfo::UnreadableItems) and the colour files of texts and
    // items whose runs were not loaded (UnreadColorFile, in the same form).
    // Pictures are judged from their headers; nothing is decoded or changed.
    static QStringList UnreadableItems(const TLedFactoryList& AScreens);

    // The files the rows in ADb name that lie outside the project folder
    // (absolute, each once, in the order of the columns), which a copy of
    // the folder leaves behind. Throws ESqlError.
    static QStringList NamedOutside(TSqlConnection& ADb);
};
