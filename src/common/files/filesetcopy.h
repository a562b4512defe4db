// Copies a given set of files of one folder into another folder, each at the
// same path relative to the folder (sub-folders made as needed), and nothing
// else of the folder: a project file with the files its rows name, for an
// export or an import. Nothing walks the folders: only the named paths are
// looked at.
//
// Each file is written new-then-replace (TSafeFileWriter::CopyFile), so that
// an open TFileReplaceJournal can undo the copy; a target that already holds
// the same bytes is not written again.
//
// Runs on one thread.
#pragma once

#include "common/core/workprogress.h"

#include <QSet>
#include <QString>
#include <QStringList>

class TFileSetCopy
{
public:
    // A copy of AFiles (paths relative to ASourceFolder, "/" between
    // folders, none leading out of it) from ASourceFolder into ADestFolder.
    // Looks at the targets (which files hold something else already); nothing
    // is written yet.
    TFileSetCopy(const QString& ASourceFolder, const QStringList& AFiles, const QString& ADestFolder);

    // Whether both folders are one (reached by any path): every file is where
    // the copy would put it, and there is nothing to copy.
    bool SameFolder() const { return FSameFolder; }
    // The files to copy, as given.
    const QStringList& Files() const { return FFiles; }
    // Those of Files() whose target something else has already (a file of
    // other bytes, a folder, a pipe, a link to nothing), which the copy
    // replaces, in the order of Files(). A file that is not in the source
    // folder replaces nothing. Empty for SameFolder().
    const QStringList& Replaced() const { return FReplaced; }

    // Copies the file ARelative (one of Files()), making its folder in the
    // destination where needed. Throws EFileWriteError naming the file and
    // why (a file not in the source folder, one that cannot be read, a folder
    // that cannot be made, a target that cannot be written); the target is
    // then as it was.
    void CopyFile(const QString& ARelative) const;
    // Copies every file of Files() but those of ALeaveOut (copied by the
    // caller), reporting one step to AProgress after each. Returns one line
    // per file that could not be copied, naming it and why (its target keeps
    // what it held). Empty when everything was copied.
    QStringList Copy(const TWorkProgress& AProgress = {}, const QStringList& ALeaveOut = {}) const;

    // Removes the folders this copy made, deepest first, as far as they are
    // empty: after a copy that is undone.
    void RemoveMadeFolders() const;

private:
    QString FSource;
    QString FDest;
    QStringList FFiles;
    bool FSameFolder = false;
    QStringList FReplaced;
    // The files whose target holds their bytes already.
    QSet<QString> FInPlace;
    // The folders the copy made, in the order it made them, and the
    // folders of targets it found or made.
    mutable QStringList FMadeFolders;
    mutable QSet<QString> FFoldersThere;
};
