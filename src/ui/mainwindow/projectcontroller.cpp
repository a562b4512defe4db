#include "ui/mainwindow/projectcontroller.h"

#include "common/config/apppaths.h"
#include "common/core/common.h"
#include "common/text/languagehandler.h"
#include "common/core/ledexception.h"
#include "common/log/loghandler.h"
#include "common/core/messageboxes.h"
#include "common/config/systemconfighandler.h"
#include "common/files/filereplacejournal.h"
#include "common/files/filesetcopy.h"
#include "common/files/safefilewriter.h"
#include "model/project/projectdocument.h"
#include "model/project/projectfiles.h"
#include "model/project/projecthandler.h"
#include "model/screen/ledfactory.h"
#include "model/screen/ledfactorylist.h"
#include "model/screen/monitorinfo.h"
#include "ui/app/listmessage.h"
#include "ui/app/serveevents.h"
#include "ui/canvas/framemonitor.h"
#include "ui/controls/savetarget.h"
#include "ui/mainwindow/insertcontroller.h"
#include "ui/mainwindow/mainform.h"
#include "ui/mainwindow/projecttree.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QProgressBar>
#include <QTreeWidgetItem>

#include <algorithm>
#include <functional>
#include <optional>

namespace
{

// Path when no file is there; else the first "name_N.ext" beside it that is free.
QString FreeFileName(const QString& Path)
{
    if (!QFileInfo::exists(Path))
        return Path;
    const QFileInfo Info(Path);
    const QString Stem = Info.absolutePath() + QLatin1Char('/') + Info.completeBaseName();
    const QString Suffix = Info.suffix().isEmpty() ? QString() : QLatin1Char('.') + Info.suffix();
    for (int N = 1;; ++N) {
        const QString Candidate = QStringLiteral("%1_%2%3").arg(Stem).arg(N).arg(Suffix);
        if (!QFileInfo::exists(Candidate))
            return Candidate;
    }
}

// Counts a save or an open as running for as long as it lives.
class TWorkingScope
{
public:
    explicit TWorkingScope(int& ACounter) : FCounter(ACounter) { ++FCounter; }
    ~TWorkingScope() { --FCounter; }
    TWorkingScope(const TWorkingScope&) = delete;
    TWorkingScope& operator=(const TWorkingScope&) = delete;

private:
    int& FCounter;
};

// While it lives, a copy of ATotal files runs as a save does: the commands
// are locked (TWorkingScope), the window stays painted without serving
// input, and its progress bar shows how many of the files are done. The bar
// takes the count at every file but is painted only where the events are
// served, at most every KServeEventsIntervalMs: painting it for every file
// would cost more than copying a small file.
class TCopyProgress
{
public:
    TCopyProgress(TMainForm& AForm, int& AWorking, int ATotal)
        : FWorking(AWorking), FPanel(*AForm.PanelLoadProgress()), FBar(*AForm.ProgressBarLoading()),
          FWasHidden(FPanel.isHidden()), FMaximum(FBar.maximum()), FValue(FBar.value())
    {
        FBar.setRange(0, std::max(ATotal, 1));
        FBar.setValue(0);
        FPanel.show();
        ServeEventsWithoutInput();
        FBar.setUpdatesEnabled(false);
        FServed.start();
    }
    ~TCopyProgress()
    {
        FBar.setUpdatesEnabled(true);
        FBar.setRange(0, FMaximum);
        FBar.setValue(FValue);
        FPanel.setHidden(FWasHidden);
    }
    TCopyProgress(const TCopyProgress&) = delete;
    TCopyProgress& operator=(const TCopyProgress&) = delete;

    // One more file is done.
    void Step()
    {
        FBar.setValue(std::min(FBar.value() + 1, FBar.maximum()));
        if (!FServed.hasExpired(KServeEventsIntervalMs))
            return;
        FBar.setUpdatesEnabled(true);
        ServeEventsWithoutInput();
        FBar.setUpdatesEnabled(false);
        FServed.restart();
    }
    // The progress a copy reports its files to.
    TWorkProgress Files()
    {
        return TWorkProgress([this](TWorkProgress::TStep) { Step(); });
    }

private:
    TWorkingScope FWorking;
    QWidget& FPanel;
    QProgressBar& FBar;
    bool FWasHidden;
    int FMaximum;
    int FValue;
    QElapsedTimer FServed;
};

// Runs AWrite, whose files are written new-then-replace, as one write: when
// it throws EFileWriteError, every file it wrote is taken back and every
// file it replaced put back. Returns the failure in the user's words (empty
// when everything was written) and the files that are not as they were once
// the write has ended: those its undo could not put back, or, after a
// write that went through, those whose replacement failed (named by AWrite)
// and whose older file could not take its name back. ACommand names the
// command in the log.
TProjectController::TWriteOutcome WriteAsOne(const QString& ACommand, const std::function<void()>& AWrite)
{
    TProjectController::TWriteOutcome Outcome;
    TFileReplaceJournal Written;
    std::vector<TFileReplaceJournal::TNotRestored> Left;
    try {
        AWrite();
        Left = Written.Stranded();
        for (const QString& Kept : Written.Commit())
            TLogHandler::Log(QStringLiteral("%1: the old file %2 stays under its hidden name").arg(ACommand, Kept));
    } catch (const EFileWriteError& Error) {
        Left = Written.Rollback();
        Outcome.Failed = Error.Message();
    }
    for (const TFileReplaceJournal::TNotRestored& Entry : Left)
        TLogHandler::Log(QStringLiteral("%1: %2 could not be put back as it was (kept as \"%3\")")
                             .arg(ACommand, Entry.Target, Entry.Kept));
    Outcome.NotPutBack = TFileReplaceJournal::NotRestoredLines(Left);
    return Outcome;
}

// Opens the file ALetGo names again as the project of ADocument
// (Tdm::TakeBack: a file that is not there is never made). False, with
// AReason, when it does not open: the project then lives only in the
// window, which shows it as changed, so that closing asks and Save writes
// its file.
bool TakeBackProjectFile(TMainForm& AForm, TProjectDocument& ADocument, const Tdm::TLetGo& ALetGo,
                         QString* AReason = nullptr)
{
    if (ADocument.DataModule().TakeBack(ALetGo, AReason))
        return true;
    ADocument.SetModified(true);
    AForm.UpdateTitle();
    return false;
}

} // namespace

TProjectController::TProjectController(TMainForm& AForm, TProjectDocument& ADocument)
    : FForm(AForm), FDocument(ADocument)
{
    const auto Add = [this](const char* AName, const char* ADefault, const QString& AShortcut, auto AHandler) {
        QAction* Action = FForm.AddAction(QString::fromLatin1(AName), QString::fromUtf8(ADefault), AShortcut);
        connect(Action, &QAction::triggered, this, AHandler);
        FMenuActions.append(Action);
    };
    Add("ActionNewProject", "新建工程", QString(), &TProjectController::ActionNewProjectExecute);
    Add("ActionOpenProject", "打开工程", QString(), &TProjectController::ActionOpenProjectExecute);
    Add("ActionSaveProject", "保存工程", QStringLiteral("Ctrl+S"), [this] { ActionSaveProjectExecute(); });
    Add("ActionSaveAsProject", "工程另存为", QString(), &TProjectController::ActionSaveAsProjectExecute);
    FMenuActions.append(nullptr);
    Add("ActionImportProject", "导入工程", QString(), &TProjectController::ActionImportProjectExecute);
    Add("ActionExportProject", "导出工程", QString(), &TProjectController::ActionExportProjectExecute);
    Add("ActionReset", "恢复默认工程", QString(), &TProjectController::ActionResetExecute);
}

TProjectController::~TProjectController() = default;

bool TProjectController::CanRun() const
{
    return !FForm.CommandsLocked();
}

// Start-up -----------------------------------------------------------------------------

void TProjectController::OpenLastProject()
{
    TSystemConfigHandler* Config = GSystemConfigHandler();
    const QString LastFile = Config->GetLastProjectFileName();
    const bool LastMissing = !LastFile.isEmpty() && !QFileInfo::exists(LastFile);
    bool Loaded = false;
    if (!LastFile.isEmpty() && !LastMissing)
        Loaded = LoadProject(LastFile);

    if (!Loaded) {
        // A file that failed to load stays as it was: the user may still rescue it.
        const QString DefaultFile = Config->GetDefaultProjectFile();
        FDocument.SetFileName(DefaultFile);
        if (QFileInfo::exists(DefaultFile) && !LoadProject(DefaultFile))
            FDocument.SetFileName(FreeFileName(DefaultFile));
        Config->SetLastProjectFileName(FDocument.FileName());
    }
    // Applies the scan set of the first screen again so the screen holds the
    // entry as it is now, where the list holds it; a board type the list no
    // longer holds stays the screen's (a send or an export names it).
    if (TLedFactory* Current = FForm.CurrentScreen()) {
        try {
            Current->MonitorInfo()->RetakeScanSet();
        } catch (const ELedException& E) {
            TLogHandler::Log(QStringLiteral("The scan set of the first screen could not be applied: %1").arg(E.Message()));
        }
    }

    KeepAScreen();
    FDocument.SetModified(false);
    FForm.UpdateTitle();
    if (LastMissing)
        ReportLastProjectMissing(LastFile);
}

void TProjectController::ReportLastProjectMissing(const QString& ALastFile)
{
    const QString Opened = FDocument.FileName();
    TLogHandler::Log(QStringLiteral("The last project %1 does not exist; the default project %2 is open").arg(ALastFile, Opened));
    ShowWarningBox(&FForm,
                   GLanguageHandler()->GetMessageFmt(QStringLiteral("Comm.LastProjectMissing"),
                                                     QStringLiteral("上次的工程文件 %s 不存在，已打开默认工程 %s。"),
                                                     {QDir::toNativeSeparators(ALastFile), QDir::toNativeSeparators(Opened)}),
                   FForm.Title());
}

void TProjectController::KeepAScreen()
{
    if (FDocument.Screens().Count() > 0)
        return;
    FForm.Insert().AddScreen(true, true, false);
    ActionSaveProjectExecute();
}

int TProjectController::AskSaveChanges(bool AProjectCloses)
{
    if (!FDocument.Modified())
        return idYes;
    const int Answer = ShowQuestionBoxEx(&FForm,
                                         FForm.Text(QStringLiteral("Comm.ProjectChangedPrompt"), QStringLiteral("工程内容也改变，保存吗？")),
                                         FForm.Title(), true, true);
    if (Answer == idYes) {
        // A save that fails keeps the project and its changes: the caller stops.
        QStringList NotKept;
        if (!SaveOpenProject(NotKept))
            return idCancel;
        if (!NotKept.isEmpty()) {
            const QString Told = PasswordsNotKeptText(FDocument.FileName(), NotKept);
            if (!AProjectCloses) {
                ShowWarningBox(&FForm, Told, FForm.Title());
                return idYes;
            }
            // The passwords live only in the open project: it closes only
            // when the user lets them go.
            const QString Question =
                Told + QStringLiteral("\r\n\r\n") +
                FForm.Text(QStringLiteral("Comm.GoOnWithoutPasswordsPrompt"), QStringLiteral("不保存这些密码，继续吗？"));
            return ShowQuestionBox(&FForm, Question, FForm.Title()) == idYes ? idYes : idCancel;
        }
    }
    // No leaves the changes marked: they are dropped with the project when
    // the command replaces it, and a command that replaces nothing (a
    // cancelled choice, a file that does not open) leaves them to be asked
    // for again.
    return Answer;
}

bool TProjectController::LoadProject(const QString& FileName, bool AKeepOnFailure)
{
    // The file is read into a list of its own first: a file that does not
    // open can leave the open project as it was. Its rows name the project's
    // files relative to its own folder, which is the project folder while
    // it is read; the open project's folder comes back when it does not open.
    TLedFactoryList Loaded;
    Loaded.SetViewOwner(FForm.FrameMonitor()->PanelProgramMonitor());
    GSystemConfigHandler()->SetProjectFolderOverride(TProjectDocument::ProjectFolderOf(FileName));
    try {
        TWorkingScope Working(FWorking);
        TProjectHandler(FDocument.DataModule()).OpenProject(Loaded, FileName, ServingEventsProgress());
    } catch (const ELedException& E) {
        FDocument.ApplyProjectFolder();
        TLogHandler::Log(QStringLiteral("The project %1 could not be opened: %2").arg(FileName, E.Message()));
        ShowWarningBox(&FForm, E.Message(), FForm.Title());
        if (AKeepOnFailure) {
            // The open project's file stays the connected one; a project
            // that had let go of its file takes it back where it is, and
            // never makes one anew under its name.
            if (!FDocument.FileName().isEmpty() && FDocument.Screens().Count() > 0 &&
                FDocument.DataModule().DatabaseFileName() != FDocument.FileName())
                TakeBackProjectFile(FForm, FDocument, {FDocument.FileName(), true});
        } else {
            FForm.FreeScreens();
        }
        return false;
    }
    FForm.FreeScreens();
    FDocument.SetFileName(FileName);
    TLedFactoryList& Screens = FDocument.Screens();
    while (Loaded.Count() > 0)
        Screens.Add(Loaded.ExtractAt(0));
    TProjectTree* Tree = FForm.ProjectTree();
    Tree->Rebuild();
    if (Screens.Count() > 0) {
        // The first region of the first program, else that program, else the screen.
        QTreeWidgetItem* Node = Tree->topLevelItem(0);
        if (Node->childCount() > 0) {
            Node = Node->child(0);
            if (Node->childCount() > 0)
                Node = Node->child(0);
        }
        Tree->SelectNode(Node);
        if (!FForm.CurrentScreen())
            FForm.SetCurrentScreen(Screens.GetItem(0));
    }
    FDocument.SetModified(false);
    ReportUnreadableItems();
    return true;
}

void TProjectController::ReportUnreadableItems()
{
    TListMessage::WarnWithLines(&FForm, FForm.Title(),
                                FForm.Text(QStringLiteral("Comm.ItemsUnreadable"), QStringLiteral("以下内容无法读取，不能显示：")),
                                TProjectFiles::UnreadableItems(FDocument.Screens()));
}

QStringList TProjectController::NativeNames(const QStringList& AFiles)
{
    QStringList Names;
    for (const QString& Name : AFiles)
        Names << QDir::toNativeSeparators(Name);
    return Names;
}

void TProjectController::StartDefaultProject()
{
    // The default file may hold another project the user did not choose to
    // replace: a free name beside it is taken then.
    FDocument.SetFileName(FreeFileName(GSystemConfigHandler()->GetDefaultProjectFile()));
    FDocument.SetModified(false);
}

// Commands -----------------------------------------------------------------------------

QString TProjectController::ChooseFile(TFileDialogKind AKind, const QString& ATitle, const QString& AFilter)
{
    const auto Dialog = [&]() -> QString {
        if (FFileDialogHook)
            return FFileDialogHook(AKind, ATitle, AFilter);
        const QString Folder = GSystemConfigHandler()->GetProjectFolder();
        switch (AKind) {
        case TFileDialogKind::Open:
        case TFileDialogKind::Import:
            return QFileDialog::getOpenFileName(&FForm, ATitle, Folder, AFilter);
        case TFileDialogKind::SaveAs:
            return QFileDialog::getSaveFileName(&FForm, ATitle, Folder, AFilter);
        case TFileDialogKind::Export:
            return QFileDialog::getExistingDirectory(&FForm, ATitle, Folder);
        }
        return QString();
    };
    // The dialog asked about the name as typed; the extension added to it
    // names another file, which is asked about before it is replaced.
    if (AKind == TFileDialogKind::SaveAs)
        return SaveTarget::FromDialog(&FForm, Dialog(), QStringLiteral(".ledprj"), ATitle);
    return Dialog();
}

bool TProjectController::WriteProject(const QString& AFileName, QStringList& ANotKept, QStringList* ANotCarried)
{
    try {
        TWorkingScope Working(FWorking);
        TProjectHandler Handler(FDocument.DataModule());
        ANotKept = Handler.SaveProject(FDocument.Screens(), AFileName, ServingEventsProgress());
        if (ANotCarried)
            *ANotCarried = Handler.NotCarried();
    } catch (const ELedException& E) {
        TLogHandler::Log(QStringLiteral("The project %1 could not be saved: %2").arg(AFileName, E.Message()));
        ShowWarningBox(&FForm, E.Message(), FForm.Title());
        return false;
    }
    return true;
}

QString TProjectController::PasswordsNotKeptText(const QString& AFileName, const QStringList& ANotKept)
{
    const QString Text = GLanguageHandler()->GetMessageFmt(
        QStringLiteral("Comm.ProjectSavedPasswordsNotKept"),
        QStringLiteral("工程已保存到 %s，但下列密码没有保存，关闭工程后将会丢失："),
        {QDir::toNativeSeparators(AFileName)});
    return TListMessage::Text(Text, ANotKept, TListMessage::TOf::Items);
}

bool TProjectController::ActionSaveProjectExecute()
{
    QStringList NotKept;
    if (!SaveOpenProject(NotKept))
        return false;
    if (!NotKept.isEmpty())
        ShowWarningBox(&FForm, PasswordsNotKeptText(FDocument.FileName(), NotKept), FForm.Title());
    return true;
}

bool TProjectController::SaveOpenProject(QStringList& ANotKept)
{
    if (!CanRun() || !WriteProject(FDocument.FileName(), ANotKept))
        return false;
    GSystemConfigHandler()->SetLastProjectFileName(FDocument.FileName());
    // A password that was not kept lives only in the open project: it stays
    // marked as changed, so that closing it asks first.
    FDocument.SetModified(!ANotKept.isEmpty());
    FForm.UpdateTitle();
    return true;
}

void TProjectController::ActionSaveAsProjectExecute()
{
    if (!CanRun())
        return;
    if (FDocument.Screens().Count() == 0) {
        ShowInfoBox(&FForm, FForm.Text(QStringLiteral("Comm.ProjectNull"), QStringLiteral("没有内容可保存！")), FForm.Title());
        return;
    }
    QString FileName = ChooseFile(TFileDialogKind::SaveAs,
                                  FForm.WindowText(QStringLiteral("dlgSave.SaveAsProject.Title"), QStringLiteral("另存工程为...")),
                                  GSystemConfigHandler()->GetProjectFileFilter());
    // The open file chosen under another spelling of its name is the open
    // file, saved as a save saves it, and keeps its name.
    if (!FileName.isEmpty() && FDocument.DataModule().IsOpenFile(FileName))
        FileName = FDocument.DataModule().DatabaseFileName();
    QStringList NotKept;
    QStringList NotCarried;
    if (FileName.isEmpty() || !CanRun() || !WriteProject(FileName, NotKept, &NotCarried))
        return;
    // The project's files were saved along into the new file's folder,
    // which becomes the project folder with the file.
    FDocument.SetFileName(FileName);
    GSystemConfigHandler()->SetLastProjectFileName(FileName);
    FDocument.SetModified(!NotKept.isEmpty());
    FForm.UpdateTitle();
    if (!NotKept.isEmpty())
        ShowWarningBox(&FForm, PasswordsNotKeptText(FileName, NotKept), FForm.Title());
    ReportNotCarried(NotCarried);
}

void TProjectController::ReportNotCarried(const QStringList& AFiles)
{
    TListMessage::WarnWithLines(&FForm, FForm.Title(),
                                FForm.WindowText(QStringLiteral("Messages.SaveAsFilesNotCarried"),
                                                 QStringLiteral("以下文件不在工程所指的位置，没有随工程保存到新的文件夹；"
                                                                "工程仍指向原来的位置，文件放回那里后即可找到：")),
                                NativeNames(AFiles));
}

void TProjectController::ActionOpenProjectExecute()
{
    if (!CanRun() || AskSaveChanges() == idCancel)
        return;
    const QString FileName = ChooseFile(TFileDialogKind::Open,
                                        FForm.WindowText(QStringLiteral("dlgOpen.OpenProject.Title"), QStringLiteral("打开工程...")),
                                        GSystemConfigHandler()->GetProjectFileFilter());
    // The open file, however it is reached, is open already.
    if (FileName.isEmpty() || FDocument.DataModule().IsOpenFile(FileName) || !CanRun())
        return;
    // A file that does not open leaves the open project and its folder as they were.
    if (!LoadProject(FileName, true))
        return;
    GSystemConfigHandler()->SetLastProjectFileName(FileName);
    FDocument.SetModified(false);
    KeepAScreen();
    FForm.UpdateTitle();
    FForm.ShowScreenInfo();
}

void TProjectController::ActionNewProjectExecute()
{
    if (!CanRun() || AskSaveChanges() == idCancel)
        return;
    // The new project is this one screen, saved to the default file; a
    // cancelled dialog leaves the open project as it was.
    const TLedFactory* Screen = FForm.Insert().AddScreen(false, true, false, [this] {
        FForm.FreeScreens();
        StartDefaultProject();
    });
    if (Screen)
        ActionSaveProjectExecute();
}

void TProjectController::ActionResetExecute()
{
    if (!CanRun() || AskSaveChanges() == idCancel)
        return;
    FForm.FreeScreens();
    StartDefaultProject();
    FForm.Insert().AddScreen(false, true, true);
    ActionSaveProjectExecute();
    FForm.ShowScreenInfo();
}

void TProjectController::ActionExportProjectExecute()
{
    // The export copies the project as saved: the changes on screen are
    // offered for saving first; No exports the file as last saved. The
    // project stays open, and with it any password the save did not keep.
    if (!CanRun() || AskSaveChanges(false) == idCancel)
        return;
    const QString Folder = ChooseFile(TFileDialogKind::Export,
                                      FForm.WindowText(QStringLiteral("Messages.ExportProjectPrompt"), QStringLiteral("导出工程到...")), QString());
    if (Folder.isEmpty() || !CanRun())
        return;
    // The project file and the files its rows name in its folder go to the
    // same places in the chosen folder; nothing else of the folder goes.
    const QString FileName = FDocument.FileName();
    const QString Name = QFileInfo(FileName).fileName();
    const TProjectHandler Handler(FDocument.DataModule());
    QStringList Files;
    QStringList Outside;
    bool ByFullName = false;
    try {
        Files = Handler.NamedFiles(FileName, &Outside, &ByFullName);
    } catch (const ELedException& E) {
        ReportExportFailed(Folder, {E.Message(), {}});
        return;
    }
    Files.removeAll(Name);
    const QString Source = QFileInfo(FileName).absolutePath();
    // The open file is copied from what its connection reads of it, every
    // save of the window in it: a handle of the export's own would drop
    // SQLite's locks on the file when closed.
    QHash<QString, QByteArray> Given;
    Tdm& DataModule = FDocument.DataModule();
    if (DataModule.LeadsToOpenedFile(FileName) && !TFileSetCopy::IsSameFolder(Source, Folder)) {
        try {
            Given.insert(Name, DataModule.OpenFileContent());
        } catch (const ELedException& E) {
            ReportExportFailed(Folder, {E.Message(), {}});
            return;
        }
    }
    const TFileSetCopy Copy(Source, QStringList{Name} + Files, Folder, Given);
    if (!Copy.SameFolder()) {
        // An export never changes the project it copies.
        if (!Copy.Overlaps().isEmpty()) {
            ReportCopyOverlaps(Folder, Copy.Overlaps());
            return;
        }
        if (!AskToReplace(Copy.Replaced(), Folder))
            return;
        // The project file goes last: when it cannot be copied, the export
        // takes back every file it wrote, puts back every file it replaced
        // and removes the folders it made.
        QStringList Failures;
        TWriteOutcome Failed;
        {
            TCopyProgress Progress(FForm, FWorking, int(Copy.Files().size()));
            Failed = WriteAsOne(QStringLiteral("Export"), [&] {
                // Files that cannot be copied are named; the project file
                // that cannot be copied fails the export.
                Failures = Copy.Copy(Progress.Files(), {Name});
                // An older file names some of its files by their full names
                // in its folder: the export names its own copies of them,
                // changed in the new file before it takes the name (a
                // read-only project file's copy is read-only after).
                if (ByFullName) {
                    Copy.CopyFile(
                        Name,
                        [&](const QString& ANewFile, QFileDevice::Permissions&) {
                            Handler.NameFilesRelative(ANewFile, Source, QDir(Folder).filePath(Name));
                        },
                        true);
                } else {
                    Copy.CopyFile(Name);
                }
                Progress.Step();
            });
            if (!Failed.Failed.isEmpty())
                Copy.RemoveMadeFolders();
        }
        if (!Failed.Failed.isEmpty()) {
            ReportExportFailed(Folder, Failed);
            return;
        }
        ReportCopyFailures(Failures, Failed.NotPutBack);
    }
    ReportFilesLeftOutside(Outside);
}

bool TProjectController::AskToReplace(const QStringList& AFiles, const QString& AFolder)
{
    if (AFiles.isEmpty())
        return true;
    const QString Question =
        TListMessage::Text(GLanguageHandler()->GetTextFmt(QStringLiteral("TMainForm"), QStringLiteral("Messages.ReplaceFilesPrompt"),
                                                          QStringLiteral("文件夹 %s 中已有下列文件，继续将替换它们："),
                                                          {QDir::toNativeSeparators(QDir(AFolder).absolutePath())}),
                           NativeNames(AFiles)) +
        QStringLiteral("\r\n\r\n") + FForm.WindowText(QStringLiteral("Messages.ReplaceFilesGoOn"), QStringLiteral("继续吗？"));
    return ShowQuestionBox(&FForm, Question, FForm.Title()) == idYes;
}

void TProjectController::ReportExportFailed(const QString& AFolder, const TWriteOutcome& AOutcome)
{
    const QString Folder = QDir::toNativeSeparators(QDir(AFolder).absolutePath());
    TLogHandler::Log(QStringLiteral("The project was not exported to %1: %2").arg(AFolder, AOutcome.Failed));
    // A folder the undo could not bring back as it was is not said to be so.
    if (!AOutcome.NotPutBack.isEmpty()) {
        TListMessage::WarnWithLines(
            &FForm, FForm.Title(),
            GLanguageHandler()->GetTextFmt(QStringLiteral("TMainForm"), QStringLiteral("Messages.ExportProjectNotExported"),
                                           QStringLiteral("工程文件未能复制到 %s，工程没有导出："), {Folder}) +
                QStringLiteral("\r\n") + AOutcome.Failed + QStringLiteral("\r\n") + FilesNotPutBackText(),
            AOutcome.NotPutBack);
        return;
    }
    ShowWarningBox(&FForm,
                   GLanguageHandler()->GetTextFmt(QStringLiteral("TMainForm"), QStringLiteral("Messages.ExportProjectNotCopied"),
                                                  QStringLiteral("工程文件未能复制到 %s，工程没有导出，该文件夹保持原样："),
                                                  {Folder}) +
                       QStringLiteral("\r\n") + AOutcome.Failed,
                   FForm.Title());
}

void TProjectController::ReportFilesLeftOutside(const QStringList& AFiles, bool AExport)
{
    TListMessage::WarnWithLines(&FForm, FForm.Title(),
                                AExport ? FForm.WindowText(QStringLiteral("Messages.ExportLeavesFilesOutside"),
                                                           QStringLiteral("以下文件不在工程文件夹中，没有随工程导出："))
                                        : FForm.WindowText(QStringLiteral("Messages.ImportLeavesFilesOutside"),
                                                           QStringLiteral("以下文件不在工程文件夹中，没有随工程导入：")),
                                NativeNames(AFiles));
}

void TProjectController::ReportCopyFailures(const QStringList& AFailures, const QStringList& ANotPutBack)
{
    QStringList Parts{TListMessage::Text(
        FForm.WindowText(QStringLiteral("Messages.CopyProjectFilesFailed"), QStringLiteral("以下文件未能复制：")), AFailures)};
    Parts << TListMessage::Text(FilesNotPutBackText(), ANotPutBack);
    Parts.removeAll(QString());
    if (!Parts.isEmpty())
        ShowWarningBox(&FForm, Parts.join(QStringLiteral("\r\n\r\n")), FForm.Title());
}

TProjectController::TWriteOutcome TProjectController::CopyImportedProjectFile(const TFileSetCopy& ACopy, const QString& AName,
                                                   const QString& ASourceFolder, const QString& ATarget,
                                                   bool ANameRelative)
{
    Tdm& DataModule = FDocument.DataModule();
    const bool ReplacesOpen = DataModule.IsOpenFile(ATarget);
    // A file of the same bytes found there is left alone only where its
    // owner may write it: one its owner may not (an earlier import from the
    // same read-only medium) is written anew all the same, as every copy the
    // import places is.
    const QFileInfo Found(ATarget);
    const bool WriteAnew = ANameRelative || (Found.isFile() && !(Found.permissions() & QFileDevice::WriteOwner));
    std::optional<Tdm::TLetGo> LetGo;
    // The copy and the change of its rows are one: the rows change in the
    // new file, and the open project lets go of the file the copy replaces
    // only once nothing but the replacement is left to do.
    TWriteOutcome Outcome = WriteAsOne(QStringLiteral("Import"), [&] {
        ACopy.CopyFile(
            AName,
            [&](const QString& ANewFile, QFileDevice::Permissions& AMode) {
                // The imported file is the project the user goes on editing
                // and saving: its owner may write it, also where it came from
                // a medium no one may write. Its other permissions stay.
                AMode |= QFileDevice::WriteOwner;
                if (ANameRelative)
                    TProjectHandler(DataModule).NameFilesRelative(ANewFile, ASourceFolder, ATarget);
                if (ReplacesOpen)
                    LetGo = DataModule.LetGo();
            },
            WriteAnew);
    });
    if (Outcome.Failed.isEmpty())
        return Outcome;
    TLogHandler::Log(QStringLiteral("The project %1 was not imported: %2").arg(ASourceFolder + AName, Outcome.Failed));
    // The open project takes its file back only where it is again: a file
    // that could not be put back is never made anew under its name.
    QString Reason;
    if (LetGo && !TakeBackProjectFile(FForm, FDocument, *LetGo, &Reason)) {
        TLogHandler::Log(QStringLiteral("The open project %1 could not be opened again: %2").arg(LetGo->FileName, Reason));
        if (Outcome.NotPutBack.isEmpty())
            Outcome.NotPutBack << GLanguageHandler()->GetMessageFmt(
                QStringLiteral("Comm.ProjectFileNotReopened"), QStringLiteral("%s（未能重新打开：%s）"),
                {QDir::toNativeSeparators(LetGo->FileName), Reason});
    }
    return Outcome;
}

void TProjectController::ReportCopyOverlaps(const QString& AFolder, const QStringList& AFiles)
{
    const QString Folder = QDir::toNativeSeparators(QDir(AFolder).absolutePath());
    const QString Heading = GLanguageHandler()->GetTextFmt(
        QStringLiteral("TMainForm"), QStringLiteral("Messages.CopyOverlapsProject"),
        QStringLiteral("复制到 %s 会替换被复制的工程自身的下列文件，因此没有复制任何文件："), {Folder});
    TLogHandler::Log(QStringLiteral("The project was not copied into %1: it would replace %2")
                         .arg(Folder, AFiles.join(QStringLiteral(", "))));
    // The log has the whole list already: the message names the first files.
    ShowWarningBox(&FForm,
                   Heading + QStringLiteral("\r\n") + TListMessage::FirstLines(NativeNames(AFiles)).join(QStringLiteral("\r\n")),
                   FForm.Title());
}

void TProjectController::ReportImportFailed(const TWriteOutcome& AOutcome)
{
    // Files the undo could not bring back as they were (the open project's
    // own file among them, kept under another name) are named, and nothing
    // is said to be as it was.
    if (!AOutcome.NotPutBack.isEmpty()) {
        TListMessage::WarnWithLines(&FForm, FForm.Title(),
                                    FForm.WindowText(QStringLiteral("Messages.ImportProjectNotImported"),
                                                     QStringLiteral("工程文件未能复制到工程文件夹，工程没有导入：")) +
                                        QStringLiteral("\r\n") + AOutcome.Failed + QStringLiteral("\r\n") +
                                        FilesNotPutBackText(),
                                    AOutcome.NotPutBack);
        return;
    }
    ShowWarningBox(&FForm,
                   FForm.WindowText(QStringLiteral("Messages.ImportProjectNotCopied"),
                                    QStringLiteral("工程文件未能复制到工程文件夹，工程没有导入；没有复制任何文件，打开的工程保持原样：")) +
                       QStringLiteral("\r\n") + AOutcome.Failed,
                   FForm.Title());
}

QString TProjectController::FilesNotPutBackText() const
{
    return FForm.WindowText(QStringLiteral("Messages.FilesNotPutBack"), QStringLiteral("下列文件未能恢复原样："));
}

void TProjectController::ActionImportProjectExecute()
{
    // The imported project replaces the open one: its changes are offered
    // for saving first, as for a new or an opened project.
    if (!CanRun() || AskSaveChanges() == idCancel)
        return;
    const QString FileName =
        ChooseFile(TFileDialogKind::Import, FForm.WindowText(QStringLiteral("Messages.ImportProjectPrompt"), QStringLiteral("导入")),
                   GSystemConfigHandler()->GetProjectFileFilter());
    if (FileName.isEmpty() || !CanRun())
        return;
    // A file that does not open as a project changes nothing: not the open
    // project, not the project folder, not the last project. Its rows tell
    // which files of its folder are the project's.
    QStringList Files;
    // The files outside the chosen file's folder that the imported copy no
    // longer finds (named relative to that folder: "../", a link leading out).
    QStringList Lost;
    bool ByFullName = false;
    try {
        const TProjectHandler Handler(FDocument.DataModule());
        Handler.CheckProjectFile(FileName);
        Files = Handler.NamedFiles(FileName, nullptr, &ByFullName, &Lost);
    } catch (const ELedException& E) {
        ShowWarningBox(&FForm, E.Message(), FForm.Title());
        return;
    }
    const QString ProjectFolder = GSystemConfigHandler()->GetProjectFolder();
    const QString Name = QFileInfo(FileName).fileName();
    const QString Target = QDir(ProjectFolder).filePath(Name);
    Files.removeAll(Name);
    // The project file and its files come to the same places in the project
    // folder; nothing else of the chosen file's folder comes. A project in
    // the project folder already (reached by any path) needs no copy.
    const TFileSetCopy Copy(QFileInfo(FileName).absolutePath(), QStringList{Name} + Files, ProjectFolder);
    if (!Copy.SameFolder()) {
        // An import never changes the project it copies.
        if (!Copy.Overlaps().isEmpty()) {
            ReportCopyOverlaps(ProjectFolder, Copy.Overlaps());
            return;
        }
        if (!AskToReplace(Copy.Replaced(), ProjectFolder))
            return;
        QStringList Failures;
        TWriteOutcome Failed;
        {
            TCopyProgress Progress(FForm, FWorking, int(Copy.Files().size()));
            // The project file goes first: when it cannot be copied, nothing
            // is imported and the open project stays, changes and all. An
            // older file that names some of its files by their full names in
            // its folder names the copies instead.
            Failed = CopyImportedProjectFile(Copy, Name, AppPaths::WithSlash(QFileInfo(FileName).absolutePath()), Target,
                                             ByFullName);
            if (Failed.Failed.isEmpty()) {
                Progress.Step();
                Failures = Copy.Copy(Progress.Files(), {Name});
            }
        }
        // Told once the progress is hidden.
        if (!Failed.Failed.isEmpty()) {
            ReportImportFailed(Failed);
            return;
        }
        ReportCopyFailures(Failures, Failed.NotPutBack);
        ReportFilesLeftOutside(Lost, false);
    }
    if (!LoadProject(Target, true))
        return;
    GSystemConfigHandler()->SetLastProjectFileName(Target);
    FDocument.SetModified(false);
    KeepAScreen();
    FForm.UpdateTitle();
    FForm.ShowScreenInfo();
}
