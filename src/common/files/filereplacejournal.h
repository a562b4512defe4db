// Makes the files that TSafeFileWriter replaces or removes while it is open
// one undoable change: every old file is kept aside under a hidden name
// ending in ".old" (TSafeFileWriter::OldSiblingName) until Commit; a journal destroyed without Commit puts every old file back and
// removes the files that were new (Rollback does the same and tells what it
// could not put back).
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
    // or handed to the outer journal. Returns the kept old files that could
    // not be deleted (the folder turned read-only, the disk was pulled): they
    // stay under their hidden names, listed in the order they were kept
    // aside. Nothing after an earlier Commit or Rollback.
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

    // ATarget, changed through this journal, is no longer the journal's to
    // undo: another program has put a file of its own there. Its old file,
    // when one was kept aside, goes as on Commit, and neither Commit nor
    // Rollback touches ATarget any more. Nothing for a target the journal
    // has not changed.
    void Forget(const QString& ATarget);

    // The journal open on this thread; null when none is.
    static TFileReplaceJournal* Current();

    // For TSafeFileWriter: ATarget, which nothing had, has just been made
    // (a new file took its name without replacing anything); undoing the
    // journal removes it.
    void NoteNew(const QString& ATarget);

    // For TSafeFileWriter: ATarget is about to be replaced or removed. The
    // first time in this journal, an existing ATarget is renamed aside and
    // the change is recorded; later, this journal's own newer ATarget is
    // removed. False when that fails, with the system's reason in AReason
    // (when given).
    bool KeepAside(const QString& ATarget, QString* AReason = nullptr);

private:
    struct TEntry
    {
        QString Target;
        QString Kept; // empty when there was no old file
    };
    std::vector<TEntry> FEntries;
    // The targets of FEntries, to find one among thousands at once.
    QSet<QString> FTargets;
    TFileReplaceJournal* FOuter;
    bool FDone = false;
};
