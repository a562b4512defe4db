// Makes the files that TSafeFileWriter replaces or removes while it is open
// one undoable change: every old file is kept aside under a hidden name
// ending in ".old" (TSafeFileWriter::OldSiblingName) until Commit; a journal destroyed without Commit puts every old file back and
// removes the files that were new (Rollback does the same and tells what it
// could not put back). A replacement whose rename fails gives its target
// its old file back at once (PutBack): a commit never deletes an old file
// that no new one has replaced. Where that fails too, what is true of the
// old file is known only when the journal ends: whoever ends it tells the
// user from Rollback's result, or from Stranded before a Commit.
//
// Journals nest: an inner one hands what it kept to the outer one on Commit
// (and undoes its own files otherwise). Runs on one thread; the journal is
// that thread's only.
#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <vector>

class TFileReplaceJournal
{
public:
    TFileReplaceJournal();
    ~TFileReplaceJournal();
    TFileReplaceJournal(const TFileReplaceJournal&) = delete;
    TFileReplaceJournal& operator=(const TFileReplaceJournal&) = delete;

    // Keeps every change: the kept old files are deleted (an outermost journal)
    // or handed to the outer journal. Returns the kept old files left under
    // their hidden names, in the order they were kept aside: those that could
    // not be deleted (the folder turned read-only, the disk was pulled), and
    // those whose replacement failed and that could not take their names back
    // (PutBack), which are never deleted. Nothing after an earlier Commit or
    // Rollback.
    QStringList Commit();

    // A file that could not be put back as it was (its folder turned
    // read-only, the disk was pulled): Target holds the journal's new file
    // (or nothing), and its old file, when it had one, is still under the
    // hidden name Kept (else Kept is empty).
    struct TNotRestored
    {
        QString Target;
        QString Kept;
    };
    // Undoes every change now, as the destructor does without Commit: the
    // files that could not be put back, in the order they were changed.
    // Nothing after a Commit or an earlier Rollback.
    std::vector<TNotRestored> Rollback();

    // The targets whose replacement failed and whose old file could not
    // take its name back at once (PutBack), in the order they were changed,
    // each with the hidden name that holds its old file now. A Commit
    // leaves them so; a Rollback tries again and tells what it could not
    // put back. Asked before the journal ends, for a journal that commits.
    std::vector<TNotRestored> Stranded() const;

    // AFiles (from Rollback or Stranded) one line each in the user's words:
    // the target with the hidden name that holds what it held, or, where
    // it had nothing, with the new file that could not be removed.
    static QStringList NotRestoredLines(const std::vector<TNotRestored>& AFiles);

    // ATarget, changed through this journal, is no longer the journal's to
    // undo: another program has put a file of its own there. Its old file,
    // when one was kept aside, goes as on Commit (one that could not be put
    // back stays), and neither Commit nor Rollback touches ATarget any more.
    // Nothing for a target the journal has not changed.
    void Forget(const QString& ATarget);

    // The journal open on this thread; null when none is.
    static TFileReplaceJournal* Current();

    // For TSafeFileWriter: ATarget, which nothing had, has just been made
    // (a new file took its name without replacing anything); undoing the
    // journal removes it.
    void NoteNew(const QString& ATarget);

    // What TSafeFileWriter is about to do to a target.
    enum class TChange {
        // Rename a new file over it.
        Replace,
        // Remove it.
        Remove,
    };
    // For TSafeFileWriter: ATarget is about to be changed. The first time in
    // this journal, an existing ATarget is renamed aside and the change is
    // recorded; later, this journal's own newer ATarget is removed before a
    // removal, and left for the rename of a replacement to replace. False
    // when that fails, with the system's reason in AReason (when given).
    bool KeepAside(const QString& ATarget, TChange AChange, QString* AReason = nullptr);

    // For TSafeFileWriter: the rename that was to replace ATarget, just kept
    // aside for it (KeepAside), has failed, and ATarget is to be as it was:
    // the old file takes its name again and the change is no longer the
    // journal's. A target that held the journal's own newer file still holds
    // it, and stays the journal's. False when the old file cannot take its
    // name back (its folder turned read-only): it then stays under the
    // hidden name AKept (when given), which Commit and Forget never delete
    // (Commit names it) and Rollback puts back.
    bool PutBack(const QString& ATarget, QString* AKept = nullptr);

private:
    struct TEntry
    {
        QString Target;
        QString Kept; // empty when there was no old file
        // The replacement failed and Kept could not take its name back.
        bool Stranded = false;
    };
    std::vector<TEntry> FEntries;
    // The targets of FEntries, to find one among thousands at once.
    QSet<QString> FTargets;
    // The target the last KeepAside for a replacement recorded (the last of
    // FEntries), until its rename is known to have failed; empty when that
    // KeepAside recorded nothing.
    QString FReplacing;
    TFileReplaceJournal* FOuter;
    bool FDone = false;
};
