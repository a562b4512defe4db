// The worker of a USB export: builds a screen's card files from a working
// copy of the screen it owns (TLedFactory::MakeWorkingCopy; or is given them
// built) and writes them into a folder (the root of a removable disk or a
// folder the user chose) under both extensions of each file, so that cards
// of either word order find their variant: "ALL.scf"/"ALL.scx",
// "ALL.sef"/"ALL.sex" (when the screen has a scan extension file), "ALL.rcf"
// (big-endian dot words)/"ALL.rcx" (little-endian), "ALL.dcf"/"ALL.dcx".
// The build reports Building after each program and region, and a cancel
// stops it there; nothing is written then. Content left out (regions, items
// that cannot be read) is named in the message of a written export, which
// then does not read as a plain success (LeftOut).
//
// Each file is written new beside the old one, synced and then put in its
// place; the earlier files of these eight names (matched without regard to
// case) that the new set does not replace are removed, and no other file of
// the folder is touched. The old files are kept aside until every new file
// and the folder are on the disk: the first step that fails (its reason is
// in the message) or a cancel leaves the earlier export as it was. When the
// old files cannot be put back (the folder turned read-only midway), the
// message says that the folder now holds a mixed set and names the files
// that are not as they were with the hidden names (".ALL.scf.<hex>.old")
// their old files are kept under, and names an unfinished new file
// (".ALL.rcf.<hex>.new") that could not be removed. A successful export
// whose old files kept aside cannot be removed afterwards says so and names
// the hidden copies left. It always ends with Completed. Cancel may come from any thread; the destructor cancels and
// waits.
#pragma once

#include "card/send/screenfileset.h"
#include "common/files/filereplacejournal.h"

#include <QStringList>
#include <QVariantList>
#include <QThread>
#include <atomic>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class TLedFactory;

class TExportFilesThread : public QThread
{
    Q_OBJECT

public:
    enum TCode
    {
        Written = 0,
        Failed = 1,
        Cancelled = 2
    };

    // AFolder: the target folder (with or without a trailing "/"); AFiles:
    // the files, built.
    TExportFilesThread(const QString& AFolder, TScreenFileSet AFiles, QObject* Parent = nullptr);
    // The files are built first from AScreen, a working copy owned from now
    // on, with ASettings.
    TExportFilesThread(const QString& AFolder, std::unique_ptr<TLedFactory> AScreen,
                       TScreenFileSet::TBuildSettings ASettings, QObject* Parent = nullptr);
    ~TExportFilesThread() override;

    void Cancel() { FCancelled = true; }
    // What the built content went without; read it once the worker ended.
    const QStringList& LeftOut() const { return FFiles.LeftOut; }

    // The eight names, in writing order.
    static QStringList FileNames();
    // The files to write with their bytes, in writing order.
    static std::vector<std::pair<QString, QByteArray>> FilesToWrite(const TScreenFileSet& AFiles);
    // The section of the export's texts.
    static QString Text(const QString& Key, const QString& Default);
    static QString TextFmt(const QString& Key, const QString& Default, const QVariantList& Args);
    // What the user is told of files an undone export could not put back,
    // each with the hidden name its old file is kept under (ending in
    // ".old"), joined by the language's list separator; empty when there are
    // none.
    static QString MixedSetText(const std::vector<TFileReplaceJournal::TNotRestored>& AFiles);
    // What the user is told of the unfinished new file AFile that a failed
    // write left in the folder; empty for none.
    static QString NewFileLeftText(const QString& AFile);
    // What the user is told of the old files AFiles (their hidden names,
    // ending in ".old") that a successful export kept aside and could not
    // remove, joined by the language's list separator; empty for none.
    static QString OldCopiesLeftText(const QStringList& AFiles);
    // Tells whether the listed name and the written one are the same file.
    using TSameFile = std::function<bool(const QString& AListed, const QString& AWritten)>;
    // Of AListed (the names a folder holds), our earlier files that the set
    // just written (AWritten) does not replace and that are to go. Names
    // match without regard to case, as on the FAT disks the cards read: an
    // old "all.SCF" there is the very file just written as "ALL.scf" and is
    // never removed. Only where ASameFile tells them apart (a folder that
    // keeps both spellings) does such an earlier file go.
    static QStringList EarlierFilesToRemove(const QStringList& AListed, const QStringList& AWritten,
                                            const TSameFile& ASameFile);

Q_SIGNALS:
    // Code: a TCode; Message: the text to show.
    void Completed(int Code, const QString& Message);
    // ADone of ACount programs and regions are built.
    void Building(int ADone, int ACount);

protected:
    void run() override;

private:
    // Writes the set as one change (see above); returns early on a cancel,
    // raises EFileWriteError on a failure, the earlier files then put back.
    // AMixedSet: MixedSetText of the files that could not be put back;
    // ACopiesLeft: OldCopiesLeftText of the old files a written set left.
    void WriteFiles(QString& AMixedSet, QString& ACopiesLeft) const;
    // Removes our earlier files of the folder (EarlierFilesToRemove).
    void RemoveEarlierFiles(const QStringList& AWritten) const;

    // Builds FFiles from FScreen; the failure text, empty when built (a
    // cancel leaves it empty too).
    QString BuildFiles();

    QString FFolder;
    std::unique_ptr<TLedFactory> FScreen;
    TScreenFileSet::TBuildSettings FSettings;
    TScreenFileSet FFiles;
    std::atomic<bool> FCancelled{false};
};
