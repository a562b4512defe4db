// Writes files new-then-replace: the content goes into a new file beside the
// target, which is flushed, checked, synced to disk and only then renamed
// over the target. A failure at any step removes the new file and leaves the
// target as it was. Every file the program writes goes through here.
//
// While a TFileReplaceJournal is open on the thread, each replaced or removed
// target is kept aside until the journal commits, so that a save of many
// files can be undone as a whole. A replacement that fails there gives the
// target its old file back; where even that fails, the failure still names
// only its own reason, and the journal tells where the old file is once it
// ends (TFileReplaceJournal::Stranded, Rollback).
#pragma once

#include "common/core/ledexception.h"
#include "common/files/regularfilereader.h"

#include <QByteArray>
#include <QFileDevice>
#include <QString>
#include <functional>

class TRealFolder;

// A file that could not be written, replaced or removed; the message names
// the file and the reason.
class EFileWriteError : public ELedException
{
public:
    using ELedException::ELedException;

    // The unfinished new file that the failed write could not remove (its
    // folder turned read-only, the disk was pulled); empty when none is left.
    const QString& LeftBehind() const { return FLeftBehind; }
    void SetLeftBehind(const QString& AFileName) { FLeftBehind = AFileName; }

private:
    QString FLeftBehind;
};

class TSafeFileWriter
{
public:
    // The steps of a write, named to the failure hook.
    // Restore: a journal putting an old file back (TFileReplaceJournal).
    enum class TStep { Open, Write, Flush, Sync, Replace, Remove, Restore };
    // Called before each step with the target's name; returning true makes the
    // step fail as a full disk would (Replace: the rename onto the target
    // fails, once an open journal has kept the old file aside). For tests;
    // empty in the program.
    using TFailureHook = std::function<bool(TStep, const QString& ATarget)>;

    // Writes AData as the whole new content of AFileName (missing folders are
    // not made). The new file keeps the mode of a regular file it replaces
    // (a link to one followed), else has the usual mode of a new file.
    // Throws EFileWriteError; AFileName is then unchanged (and the new file
    // removed, else named by LeftBehind).
    static void WriteFile(const QString& AFileName, const QByteArray& AData);

    // Makes the finished file ANewFile (written by someone else, closed, in the
    // folder of ATarget) the file ATarget: syncs it, then renames it over
    // ATarget. Throws EFileWriteError; ATarget is then unchanged and ANewFile
    // is left for the caller to remove.
    static void ReplaceWith(const QString& ANewFile, const QString& ATarget);

    // Called with the finished new file of a copy before it replaces its
    // target (CopyFile), and with the mode the copy is to get (the
    // source's): a caller that changes the copy (the rows of a project
    // file) or the mode it gets (a project file the user goes on editing)
    // does it there, while the new file is still writable and nothing has
    // been replaced. Throws EFileWriteError to fail the copy.
    using TBeforeReplace = std::function<void(const QString& ANewFile, QFileDevice::Permissions& AMode)>;

    // Throws EFileWriteError naming AFileName when it is a file the user made
    // read-only (its owner write permission off; a link to one followed).
    // A replace takes the place of such a file all the same wherever its
    // folder may be written, so a writer that must leave it alone asks here
    // first; a name without a file passes.
    static void RefuseReadOnly(const QString& AFileName);

    // Copies the file ASource to ATarget, new-then-replace. Only a regular
    // file of at most AMaxBytes is read (TRegularFileReader): a folder, a
    // device, a named pipe or a larger file under ASource fails the copy at
    // once, and a file that grows past AMaxBytes while it is copied fails it
    // there. With AWithin, only a file that really lies in that folder is
    // read: ASource is judged by where it lies (TRealFolder::RelativeOf) and
    // the file judged is what is read (TRegularFileReader::OpenJudged), so a
    // link out of the folder, also one put in its place meanwhile, fails the
    // copy. The copy gets the source's mode (as ABeforeReplace leaves it)
    // once its content is written and synced and ABeforeReplace has run, so
    // that any file the user can read can be copied, a read-only one too.
    // Throws EFileWriteError naming the reason; ATarget is then unchanged
    // (the new file as for WriteFile).
    static void CopyFile(const QString& ASource, const QString& ATarget,
                         qint64 AMaxBytes = TRegularFileReader::KNoLimit, const TBeforeReplace& ABeforeReplace = {},
                         TRealFolder* AWithin = nullptr);

    // Copies AContent, the whole content of a file that is not read by name
    // here (one a connection of this program holds open, THeldFiles, read
    // through that connection), to ATarget as CopyFile copies a file:
    // new-then-replace, ABeforeReplace run on the finished new file, and
    // AMode (the source's, as ABeforeReplace leaves it) given to it last.
    // Throws EFileWriteError as CopyFile; ATarget is then unchanged.
    static void CopyContent(const QByteArray& AContent, QFileDevice::Permissions AMode, const QString& ATarget,
                            const TBeforeReplace& ABeforeReplace = {});

    // Renames whatever has the name AFrom (a file, a folder, a link, a named
    // pipe: it is never opened) to ATo, a name in the same folder that
    // nothing has (FreeKeptName). Throws EFileWriteError when it stays.
    static void MoveEntry(const QString& AFrom, const QString& ATo);

    // Removes AFileName when it exists (inside a journal it is kept aside
    // until the journal commits). Throws EFileWriteError when it stays.
    static void Remove(const QString& AFileName);

    // Makes the entries of AFolder (files replaced, renamed or removed in
    // it) durable. Throws EFileWriteError when the system reports that they
    // could not be written; a system that cannot sync folders passes.
    static void SyncFolder(const QString& AFolder);

    // Whether anything has the name APath: a file, a folder, a pipe, a link
    // (to nothing, too). Looked at once, without following a link; a name
    // the system refuses to look at (no permission) counts as taken.
    static bool NameTaken(const QString& APath);

    // A hidden name beside ATarget at which no file exists yet, for a new
    // file that is to replace ATarget: ".<name>.<8 hex digits>.new".
    static QString NewSiblingName(const QString& ATarget);
    // The same for the old file of ATarget while a journal keeps it aside:
    // ".<name>.<8 hex digits>.old", so that a user who finds it can tell it
    // from a new one.
    static QString OldSiblingName(const QString& ATarget);
    // A name beside AFileName for keeping a damaged copy of it that no file
    // or folder has yet: AFileName + ".bad", else ".bad2", ".bad3", ... so
    // that a later damage never replaces the copy of an earlier one.
    static QString FreeKeptName(const QString& AFileName);

    static void SetFailureHook(TFailureHook AHook);

    // Raises EFileWriteError naming ATarget when the hook fails AStep.
    static void CheckFailurePoint(TStep AStep, const QString& ATarget);
};
