// The main window's project commands: new, open, save, save as, import,
// export and reset, and the question to save changes. They work on the
// project document the window hands over, which keeps the file's name and
// whether the project changed since it was written.
//
// While a save, an open or the copy of an export or an import runs, nothing
// that changes or saves the project may start (IsWorking): the commands of
// every controller refuse, the tree refuses edits and closing the window
// waits for the next try. The model's loops keep the window painted
// meanwhile without serving user input; a copy shows on the window's
// progress bar how many of its files are done.
//
// Export and import carry a project: its file and the files its rows name
// in its folder (TProjectHandler::NamedFiles), at the same relative paths,
// and nothing else of the folder. Before a file is replaced the user is
// asked, naming it.
//
// Runs on the user-interface thread; owned by the main window.
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <functional>

class QAction;
class TFileSetCopy;
class TMainForm;
class TProjectDocument;

class TProjectController : public QObject
{
    Q_OBJECT

public:
    // What a chooser is asked for (SetFileDialogHook): a file to open, a
    // file to save as, a project file to import, a folder to export into.
    enum class TFileDialogKind { Open, SaveAs, Import, Export };
    // Stands for the dialog: returns the path as the dialog would, empty for
    // Cancel. What comes after the dialog (the project's extension added to
    // a save-as name, and the question before that name is replaced) is
    // applied to its answer as to the dialog's.
    using TFileDialogHook = std::function<QString(TFileDialogKind AKind, const QString& ATitle, const QString& AFilter)>;

    // How a copy of several files made as one went: why it failed (empty when
    // it went through) and the files that are not as they were once it has
    // ended, one line each in the user's words (where what each held is
    // kept): those its undo could not put back, or, where it went through,
    // those whose replacement failed and whose older file stays aside.
    struct TWriteOutcome
    {
        QString Failed;
        QStringList NotPutBack;
    };

    // Makes the project commands as actions of AForm, working on ADocument
    // (both must outlive the controller).
    TProjectController(TMainForm& AForm, TProjectDocument& ADocument);
    ~TProjectController() override;

    // The project commands in menu order (null marks a separator).
    QList<QAction*> MenuActions() const { return FMenuActions; }

    // Opens the last project of the configuration; when there is none, it is
    // missing or it fails to load (the user is told, and a missing one is
    // logged), the default project file becomes the project file and the
    // last project. A project file that exists but did not load is never
    // written: another free name beside the default file is taken instead. A
    // screen list left empty gets one screen from the configured defaults,
    // saved at once. Modified is false after.
    void OpenLastProject();

    // Without changes idYes at once; else asks Yes / No / Cancel. Yes saves:
    // when that save fails, idCancel is returned and the changes stay (the
    // caller must not drop the project). A save that could not keep a GPRS
    // password is no save for a command that closes the project
    // (AProjectCloses): the user is asked whether to go on without it, and
    // No gives idCancel with the project as it was; otherwise the user is
    // told. No keeps the modified flag: it is cleared only where the project
    // is replaced (or the window closes).
    int AskSaveChanges(bool AProjectCloses = true);

    // Writes the screen list into the document's file and makes it the last
    // project; a failure shows its message and the modified flag stays. Nothing while
    // the commands are locked. True when the file was written; the modified
    // flag then stays set only when a GPRS password could not be kept (the
    // user is told which and why).
    bool ActionSaveProjectExecute();
    void ActionSaveAsProjectExecute();
    void ActionOpenProjectExecute();
    void ActionNewProjectExecute();
    void ActionResetExecute();
    void ActionImportProjectExecute();
    void ActionExportProjectExecute();

    // True while the project is being saved, opened, exported or imported.
    bool IsWorking() const { return FWorking > 0; }

    // Replaces the file and folder dialogs (tests).
    void SetFileDialogHook(TFileDialogHook AHook) { FFileDialogHook = std::move(AHook); }

private:
    // Shows the lines a copy of the project's files (export, import)
    // returned, one per file that could not be copied, and below them the
    // files it left aside (ANotPutBack, TWriteOutcome); nothing when every
    // file was copied.
    void ReportCopyFailures(const QStringList& AFailures, const QStringList& ANotPutBack);
    // Asks whether the files AFiles (relative to AFolder) may be replaced,
    // naming them (the first ones, and how many more); true without asking
    // when there are none.
    bool AskToReplace(const QStringList& AFiles, const QString& AFolder);
    // Tells the user that the project was not exported into AFolder, and
    // why; with the files the export's undo could not put back, those
    // instead of the folder being as it was.
    void ReportExportFailed(const QString& AFolder, const TWriteOutcome& AOutcome);
    // After a save-as: tells the user which files the project names that
    // were not there to be taken along (nothing when there are none).
    void ReportNotCarried(const QStringList& AFiles);
    // Copies the project file AName of the import's copy ACopy (from the
    // folder ASourceFolder) to ATarget in the project folder; with
    // ANameRelative, the copy's rows then name the files of ASourceFolder
    // they name by full name by their paths in the folder
    // (TProjectHandler::NameFilesRelative), as the files are copied there;
    // that change is made in the new file before it takes the name, and so
    // is its mode: the source's, writable by its owner (a file of the same
    // bytes found at ATarget is copied anew where its owner may not write
    // it, and left alone otherwise). The
    // open project lets go of its file only when the copy is about to
    // replace it, and takes it back, with what it knew of other programs'
    // writes, when the copy fails. Returns why it failed (empty when it did
    // not); the open project then keeps its file and its connection to it,
    // and ATarget is as it was. Tells the user nothing: the caller does,
    // once its progress is hidden. Where the undo could not put the open
    // project's file back, or the open project could not take it back,
    // the outcome names the file and where what it held is kept; no new
    // file is made under its name.
    TWriteOutcome CopyImportedProjectFile(const TFileSetCopy& ACopy, const QString& AName, const QString& ASourceFolder,
                                    const QString& ATarget, bool ANameRelative);
    // Tells the user that a copy into AFolder was not made because it would
    // replace the files AFiles of the project it copies from.
    void ReportCopyOverlaps(const QString& AFolder, const QStringList& AFiles);
    // Tells the user that the import's project file could not be copied,
    // and why, naming the files the import's undo could not put back.
    void ReportImportFailed(const TWriteOutcome& AOutcome);
    // The heading of the files an undo could not put back.
    QString FilesNotPutBackText() const;
    // AFiles with the system's separators, as the user is shown them.
    static QStringList NativeNames(const QStringList& AFiles);
    // Tells the user once, in one message, which items of the open project
    // cannot be read and why (nothing when all can).
    void ReportUnreadableItems();
    // After an export (AExport) or an import: tells the user which files
    // the project names outside its folder (AFiles), which the copy does not
    // hold.
    void ReportFilesLeftOutside(const QStringList& AFiles, bool AExport = true);
    // Tells the user and the day's log that ALastFile does not exist and
    // which default project is open instead.
    void ReportLastProjectMissing(const QString& ALastFile);
    // Opens FileName; when it opened, the project (canvas, tree, screens)
    // is replaced by it and the first region (or program, or screen) is
    // selected. False, with the message shown, when it fails: the project
    // is then emptied, or kept as it was with AKeepOnFailure. A kept project
    // that had let go of its file takes it back only where the file is (no
    // file is made under its name); where it cannot, it is marked as changed.
    bool LoadProject(const QString& FileName, bool AKeepOnFailure = false);
    // Writes the screen list into AFileName; false after the message. A
    // save that could not keep every GPRS password is still a save:
    // ANotKept then names each module whose password was not kept, and why.
    // ANotCarried (when given) gets the files a save into another folder
    // could not take along (TProjectHandler::NotCarried).
    bool WriteProject(const QString& AFileName, QStringList& ANotKept, QStringList* ANotCarried = nullptr);
    // ActionSaveProjectExecute without telling what ANotKept names.
    bool SaveOpenProject(QStringList& ANotKept);
    // What the user is told of a save into AFileName that did not keep the
    // passwords ANotKept names (the first ones and how many more; the day's
    // log has them all when some are only counted).
    static QString PasswordsNotKeptText(const QString& AFileName, const QStringList& ANotKept);
    // A project always has a screen: one without gets a screen from the
    // configured defaults, saved at once.
    void KeepAScreen();
    // Starts a project that is not on disk yet at the default file (or a
    // free name beside it when that holds another project).
    void StartDefaultProject();
    QString ChooseFile(TFileDialogKind AKind, const QString& ATitle, const QString& AFilter);
    // False (nothing may run) while the project is saved or opened or the
    // current screen previews.
    bool CanRun() const;

    TMainForm& FForm;
    TProjectDocument& FDocument;
    QList<QAction*> FMenuActions;
    int FWorking = 0;
    TFileDialogHook FFileDialogHook;
};
