// Copies a given set of files of one folder into another folder, each at the
// same path relative to the folder (sub-folders made as needed), and nothing
// else of the folder: a project file with the files its rows name, for an
// export or an import. Nothing walks the folders: only the named paths are
// looked at.
//
// A file is read only where it really lies in the source folder (a link that
// leads out of it is not followed, TRealFolder), and what is read is the file
// judged so (TSafeFileWriter::CopyFile), not one put in its place since. The
// copy never changes what it copies from: where the destination overlaps the
// source folder (one lies in the other, or a folder of the destination leads
// into the source), a target that is a file of the set, or the file one of
// them leads to, is told (Overlaps) before anything is written, and the
// caller refuses.
//
// Each file is written new-then-replace (TSafeFileWriter::CopyFile), so that
// an open TFileReplaceJournal can undo the copy; a target that already holds
// the same bytes is not written again.
//
// Runs on one thread.
#pragma once

#include "common/core/workprogress.h"
#include "common/files/foldermaker.h"
#include "common/files/realfolder.h"
#include "common/files/safefilewriter.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

class TFileSetCopy
{
public:
    // A copy of AFiles (paths relative to ASourceFolder, "/" between
    // folders, none spelled leading out of it) from ASourceFolder into
    // ADestFolder. Looks at the targets (which files hold something else
    // already, which are files of the source); nothing is written yet.
    // AGiven holds the content of files of the set that are not to be read
    // by name (the open project's file, which a connection of this program
    // holds open, THeldFiles, read through that connection): they are
    // compared with their targets and copied from that content, with the
    // mode of their source.
    TFileSetCopy(const QString& ASourceFolder, const QStringList& AFiles, const QString& ADestFolder,
                 const QHash<QString, QByteArray>& AGiven = {});

    // Whether both folders are one (reached by any path): every file is where
    // the copy would put it, and there is nothing to copy.
    bool SameFolder() const { return FSameFolder; }
    // The same for any two folders, before a copy is made.
    static bool IsSameFolder(const QString& AFolder, const QString& AOther);
    // The files to copy, as given.
    const QStringList& Files() const { return FFiles; }
    // Those of Files() whose target something else has already (a file of
    // other bytes, a folder, a pipe, a link to nothing), which the copy
    // replaces, in the order of Files(). A file that is not in the source
    // folder replaces nothing. Empty for SameFolder().
    const QStringList& Replaced() const { return FReplaced; }
    // The files of the source (relative to it) that the copy would replace
    // with other bytes, because the destination overlaps the source: a copy
    // that would change what it copies from, which is not to be made. Empty
    // for SameFolder() and for folders apart.
    const QStringList& Overlaps() const { return FOverlaps; }

    // Copies the file ARelative (one of Files()), making its folder in the
    // destination where needed; ABeforeReplace as for
    // TSafeFileWriter::CopyFile. Throws EFileWriteError naming the file and
    // why (a file not in the source folder or leading out of it, one that
    // cannot be read, a folder that cannot be made, a target that cannot be
    // written); the target is then as it was (where a journal kept its old
    // file aside and cannot put it back, the journal tells where it is:
    // TFileReplaceJournal::Stranded, Rollback).
    // A target that holds the same bytes already is not written, unless
    // AAlways (ABeforeReplace changes the copy).
    void CopyFile(const QString& ARelative, const TSafeFileWriter::TBeforeReplace& ABeforeReplace = {},
                  bool AAlways = false) const;
    // Copies every file of Files() but those of ALeaveOut (copied by the
    // caller), reporting one step to AProgress after each. Returns one line
    // per file that could not be copied, naming it and why (its target keeps
    // what it held, as for CopyFile). Empty when everything was copied.
    QStringList Copy(const TWorkProgress& AProgress = {}, const QStringList& ALeaveOut = {}) const;

    // Removes the folders this copy made, deepest first, as far as they are
    // empty: after a copy that is undone.
    void RemoveMadeFolders() const;

private:
    // Looks for targets of the set that are files of the source.
    void FindOverlaps(const QSet<QString>& AOverlappingFolders);

    QString FSource;
    QString FDest;
    QStringList FFiles;
    bool FSameFolder = false;
    QStringList FReplaced;
    QStringList FOverlaps;
    // The files whose target holds their bytes already.
    QSet<QString> FInPlace;
    // The content of the files not read by name.
    QHash<QString, QByteArray> FGiven;
    mutable TRealFolder FRealSource;
    mutable TFolderMaker FFolders;
};
