// The files a project keeps in its folder beside the project file (colour
// files, the files of picture items with their companions, background
// pictures), as its rows name them: listing them (for an export or an
// import, which carry them with the project file), bringing them along when
// the project is saved into another folder, giving a copied region files of
// its own, and telling which of them cannot be read or lie outside the
// folder.
//
// Runs on the user-interface thread.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

class TFolderMaker;
class TLedFactoryList;
class TRegionInfo;
class TSqlConnection;

class TProjectFiles
{
public:
    // Copies every file that the rows in ADb name in AFromFolder (both
    // folders absolute, ending in "/"; the files of NamedInside) to
    // the same relative name in AToFolder, companions included. A different
    // file of that name (or of a companion's, also one the source does not
    // have) already in AToFolder is left alone: the copy and its companions
    // get a free name, which no other file of the copy takes either, and the
    // rows are changed to it; every row is changed once, from its own old
    // name to its own new one. A named file that is not in AFromFolder (gone,
    // or no regular file) cannot be brought along: the rows name it by its
    // full name in AFromFolder from then on, so that it is found again once
    // it is back there, and ANotCarried (when given) gets that name. A file
    // whose name leads out of AFromFolder through a link is outside the
    // folder: it is not copied, and the rows name it by its full name, as
    // they name any file outside; a row that names a file outside by a name
    // that leads out of AFromFolder ("../x", as older files have them)
    // names it by its full name from then on too (AFromFolder followed by
    // that name), which leads to it from any folder. Files are written
    // through TSafeFileWriter (so an open TFileReplaceJournal can undo
    // them); the folders made for them are made through AFolders (when
    // given), so that a caller whose save fails can remove them. Returns
    // each file's old absolute name (cleaned) with the name the rows give
    // it now: a copy's, or a full name for a file not brought along and
    // for a file outside. Throws EFileWriteError or ESqlError.
    // With AMovedAlong (the project file was moved by another program, and
    // its files may have moved with it, its folder renamed), a named file
    // that is not in AFromFolder but lies at its name in AToFolder moved
    // along: the rows keep naming it there, and it is neither copied nor
    // returned.
    static QHash<QString, QString> CopyInto(TSqlConnection& ADb, const QString& AFromFolder,
                                            const QString& AToFolder, QStringList* ANotCarried = nullptr,
                                            TFolderMaker* AFolders = nullptr, bool AMovedAlong = false);

    // The files of a project in its folder AFolder (absolute, ending in "/")
    // as the rows in ADb name them: each by its path relative to the folder
    // ("/" between folders, cleaned), once, in the order of the columns (the
    // colour files of texts, the files of items, each followed by those of
    // its companions that are there, the colour files of items, background
    // pictures). The names of files that are not there are listed as well
    // (a copy tells them). A file of the folder that a row names by its full
    // name (an older file named background pictures so) is listed by its
    // path in the folder too, and AByFullName (when given) is set: a copy of
    // the project file names it where it was until MakeRelative. Names of
    // no file (library pictures, the flags that backgrounds of other modes
    // keep there) and names that lead out of the folder are not listed:
    // a file is in the folder where it really lies, so a name spelled "../",
    // a full name elsewhere and a name in the folder that leads out through
    // a link (to a file or through a linked folder) are outside it, and a
    // full name that reaches the folder by another path is in it. AOutside
    // (when given) gets the files the rows name outside AFolder, as
    // NamedOutside gives them, from the same reading of the rows. Throws
    // ESqlError.
    // ALostToACopy (when given) gets those of the files outside that the
    // rows name relative to AFolder ("../", a link in it that leads out): a
    // copy of the project file in another folder no longer finds them.
    static QStringList NamedInside(TSqlConnection& ADb, const QString& AFolder, QStringList* AOutside = nullptr,
                                   bool* AByFullName = nullptr, QStringList* ALostToACopy = nullptr);

    // Makes the rows in ADb that name a file in the folder AFolder (absolute,
    // ending in "/") by its full name name it by its path relative to the
    // folder (where it really lies, as NamedInside judges it): every save
    // does so for the folder of the file it writes, so that a project moved
    // with its folder finds its files, and the copy of a project file (an
    // export, an import) whose files are copied to the same paths in its
    // folder names its own. Throws ESqlError.
    static void MakeRelative(TSqlConnection& ADb, const QString& AFolder);

    // Points the colour files, item files and background pictures of the
    // regions and programs of AScreens that AMoved names (old absolute name,
    // relative names taken from the project folder, to new: CopyInto) at
    // the names the rows give them, so that they lead to the same files
    // once the project folder is the new one. Called while the project
    // folder is still the old one.
    static void Rebase(TLedFactoryList& AScreens, const QHash<QString, QString>& AMoved);

    // Gives ACopy, a fresh copy of the region ASource read from rows without
    // its colour files, colour runs and files of its own: the copy's text
    // and items take the runs ASource has (random runs coloured anew), their
    // colour files are forgotten (the copy writes its own at its next
    // save), and the files of its RTF and table items and every file an
    // item owns (TRtfRegion::OwnsFile), with their companions, are copied
    // to free names in the project folder; the copy's items own them. A file
    // that cannot be copied, or that does not really lie in the project
    // folder (a link there that leads out, a file elsewhere), is logged and
    // stays shared (and is then never deleted while both items name it).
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
    // (absolute, each once, in the order of the columns; a name that leads
    // out of the folder by "../" as the full name it gives; a link in the
    // folder that leads out by its full name and where it leads), which a copy of
    // the project's files in its folder (NamedInside) leaves behind. Throws
    // ESqlError.
    static QStringList NamedOutside(TSqlConnection& ADb);
};
