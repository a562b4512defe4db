// Saves the project's screen list into a project file and opens a project
// file into a screen list, through the data module of a project (see dm.h),
// whose open file it reads, writes and replaces. A project file is the
// project database: a save writes every screen's rows afresh under new IDs,
// an open rebuilds the screens from the rows. The project controller makes
// one on its document's data module for its open, save and save-as commands
// and shows the message of the exceptions it raises.
//
// Both operations are all or nothing: a save that fails leaves the target
// file as it was (or absent), an open that fails leaves the screen list and
// the open project as they were.
//
// Runs on the user-interface thread. Both operations report to AProgress
// before each screen (a milestone) and before each program and region (an
// item); a caller whose window must keep painting serves its events there,
// and must then keep the user from starting another project operation
// meanwhile.
#pragma once

#include "common/core/workprogress.h"

#include <QString>
#include <QStringList>

class TLedFactoryList;
class Tdm;

class TProjectHandler
{
public:
    // Works on ADataModule (not owned; it must outlive the handler).
    explicit TProjectHandler(Tdm& ADataModule) : FDataModule(ADataModule) {}

    // Writes AScreens into AFileName, replacing the file's project as a whole:
    // - AFileName is the open project file (the same name): its tables are
    //   emptied and written again inside one transaction;
    // - any other file (missing, or an existing file of any content): the
    //   project is written, through a connection of its own, into a new file
    //   beside it, which then replaces it; the open project's connection is
    //   not used for that.
    // Missing folders are created. Each screen gets a new ScreenInfo ID in
    // list order; after the commit every screen's post-save hook runs and
    // the database stays open on AFileName. The screens in memory keep
    // their IDs.
    // A file in another folder than the project folder takes the project's
    // files along (TProjectFiles::CopyInto) and the regions then name the
    // copies; making that folder the project folder is the caller's choice,
    // as for an opened project. A file the rows name that is not in the
    // project folder cannot be taken along: the regions and the rows name it
    // where it was (by its full name), and NotCarried lists it.
    // Every file the screens write meanwhile (colour files, item files) is
    // replaced only when the whole save succeeds.
    // Raises ELedException with the text of "Comm.CreateDirFail" + "\r\n>>" +
    // folder when the folder cannot be made, or "Comm.SaveProjectFail" +
    // "\r\n>>" + folder + "\r\n" + the reason when anything else fails (the
    // reason also goes to the text log); the target file, the files of the
    // regions and the open project are then as they were. A folder that
    // takes no new files, or an open project's file that may not be written,
    // is the reason "Comm.ProjectFolderNotWritable" or
    // "Comm.ProjectFileNotWritable" with the file's name, found before
    // anything is written. What the database refuses is told in the user's
    // words where its code has them (disk full, disk error, the file in use
    // by another program, read-only and why: moved away, an unfinished write
    // to undo, a write-ahead log; damaged, out of memory), followed on the
    // next line by the database's own text.
    // Another program's doings are left alone: a journal beside a file to be
    // replaced (its write in progress) stays and the file is not replaced
    // ("Comm.ProjectJournalInTheWay" with the journal's name); a file it
    // holds under its lock (a write begun) is not replaced either (the file
    // in use, as for a save into the open file); a file it puts in place of
    // the one just written stays, and the save fails with
    // "Comm.ProjectFileChanged". A save into the open file whose name another
    // program gave to a file of its own while the rows were written fails
    // with "Comm.ProjectFileReplaced": the save is not in the file under the
    // name, and the files of the regions stay as they were. A save into the
    // open file that another program (another copy of this one, say) has
    // written into since this program opened it (OpenProject, a save into
    // another file) or last read it again fails with
    // "Comm.ProjectFileWrittenElsewhere" naming the file, before anything is
    // written: the project in memory lacks what the other program wrote. The
    // saves of this program alone never count: it may save as often as it
    // likes.
    // A GPRS password the secret store cannot keep does not stop the save:
    // the project is saved without it, and the returned list has one text
    // for the user per password not kept (its module and the reason; also
    // in the text log). Empty when everything was kept.
    QStringList SaveProject(TLedFactoryList& AScreens, const QString& AFileName, const TWorkProgress& AProgress = {});

    // Opens AFileName as the project database and appends its screens to
    // AScreens in the order of their IDs (the list gives each its change
    // notifier). The file is read through a connection of its own, which
    // becomes the open project only when the whole project was read; the
    // open project's file is read through its own connection, and what
    // other programs wrote into it is then taken as read by the next save.
    // Screens saved as clones are not added: their rows are
    // removed from the file. Raises ELedException with the text of
    // "Comm.OpenProjectFail" + "\r\n>>" + the file + "\r\n" + the reason
    // (the file is missing, may not be read, is no project file, has another
    // key, is cut short or damaged, another program holds it under its lock)
    // when it does not open or its screens
    // cannot be read (the details go to the text log); AScreens and the open
    // project are then as they were.
    void OpenProject(TLedFactoryList& AScreens, const QString& AFileName, const TWorkProgress& AProgress = {});

    // Raises the exception OpenProject would raise when AFileName does not
    // open as a project; looks without writing anything to it (see
    // Tdm::CheckProjectFile) and leaves the open project alone.
    void CheckProjectFile(const QString& AFileName) const;

    // The files of the project file AFileName in its folder, as its rows
    // name them (TProjectFiles::NamedInside, relative to that folder), and
    // in AOutside (when given) those they name outside that folder
    // (TProjectFiles::NamedOutside). AByFullName (when given) tells whether
    // a row names one of the listed files by its full name (an older file):
    // a copy of the file then needs NameFilesRelative. The open project's
    // file is read through its connection; another file through a connection
    // of its own that only reads (an older file is not brought up to date,
    // nothing is written to it). Raises the exception OpenProject would raise
    // when its rows cannot be read.
    // ALostToACopy as for TProjectFiles::NamedInside.
    QStringList NamedFiles(const QString& AFileName, QStringList* AOutside = nullptr, bool* AByFullName = nullptr,
                           QStringList* ALostToACopy = nullptr) const;

    // Makes the rows of ACopy, a copy of a project file of the folder
    // AFolder whose files were copied beside it at the same paths, name the
    // files of AFolder they name by full name by their paths in the folder
    // (TProjectFiles::MakeRelative), so that the copy names its own files.
    // Only those rows change, in one transaction, through a connection of
    // its own. ACopy may be the new file of a copy that is to take the name
    // ATarget (TSafeFileWriter::CopyFile's ABeforeReplace): the failure then
    // names ATarget, as the user knows the file. Throws EFileWriteError
    // naming the file and why when they cannot be changed; the file is then
    // as it was.
    void NameFilesRelative(const QString& ACopy, const QString& AFolder, const QString& ATarget = QString()) const;

    // The files the last SaveProject of this handler could not take along
    // into another folder (full names in the project folder), which the
    // saved project names where they were; empty when it took all.
    const QStringList& NotCarried() const { return FNotCarried; }

private:
    Tdm& FDataModule;
    QStringList FNotCarried;
};
