#include "model/project/projecthandler.h"

#include "common/config/apppaths.h"
#include "common/text/languagehandler.h"
#include "common/core/ledexception.h"
#include "common/files/filereplacejournal.h"
#include "common/files/foldermaker.h"
#include "common/files/heldfiles.h"
#include "common/files/regularfilereader.h"
#include "common/log/loghandler.h"
#include "common/files/safefilewriter.h"
#include "common/config/systemconfighandler.h"
#include "model/project/projectfiles.h"
#include "model/storage/derivedkeycache.h"
#include "model/storage/dm.h"
#include "model/storage/sqlfilelock.h"
#include "model/storage/sqltransaction.h"
#include "model/screen/ledfactory.h"
#include "model/screen/ledfactorylist.h"
#include "model/screen/monitorinfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QScopeGuard>
#include <sqlcipher/sqlite3.h>
#include <memory>
#include <optional>
#include <vector>

#if defined(Q_OS_UNIX)
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

QString ReasonOf(const std::exception& AError)
{
    if (const auto* Led = dynamic_cast<const ELedException*>(&AError))
        return Led->Message();
    return QString::fromUtf8(AError.what());
}

// The folder of AFileName with its trailing "/".
QString FolderOf(const QString& AFileName)
{
    return AppPaths::WithSlash(QFileInfo(AFileName).absolutePath());
}

QString SaveFailText(const QString& AFolder)
{
    return GLanguageHandler()->GetMessage(QStringLiteral("Comm.SaveProjectFail"), QStringLiteral("保存工程失败！")) +
           QStringLiteral("\r\n>>") + AFolder;
}

// The user's words for why a file does not open as a project; empty for
// none known.
QString ProblemText(Tdm::TFileProblem AProblem)
{
    TLanguageHandler* Texts = GLanguageHandler();
    switch (AProblem) {
    case Tdm::TFileProblem::None:
        break;
    case Tdm::TFileProblem::Missing:
        return Texts->GetMessage(QStringLiteral("Comm.ProjectFileMissing"), QStringLiteral("文件不存在。"));
    case Tdm::TFileProblem::NoPermission:
        return Texts->GetMessage(QStringLiteral("Comm.ProjectFileNoPermission"), QStringLiteral("没有读取该文件的权限。"));
    case Tdm::TFileProblem::NotAProject:
        return Texts->GetMessage(QStringLiteral("Comm.ProjectFileNotAProject"), QStringLiteral("该文件不是工程文件。"));
    case Tdm::TFileProblem::WrongKey:
        return Texts->GetMessage(QStringLiteral("Comm.ProjectFileWrongKey"),
                                 QStringLiteral("该工程文件用另一个密钥加密，当前的工程密钥打不开它。"));
    case Tdm::TFileProblem::CutShort:
        return Texts->GetMessage(QStringLiteral("Comm.ProjectFileCutShort"),
                                 QStringLiteral("该工程文件不完整（被截断）或已损坏。"));
    case Tdm::TFileProblem::InUse:
        return Texts->GetMessage(QStringLiteral("Comm.ProjectFileLocked"),
                                 QStringLiteral("工程文件正被其他程序使用，请稍后再试。"));
    case Tdm::TFileProblem::FolderNotWritable:
        return Texts->GetMessage(QStringLiteral("Comm.ProjectFolderNotWritableToOpen"),
                                 QStringLiteral("工程文件所在的文件夹不能写入，而打开该文件需要在它旁边建立文件（-shm 或 -journal）。"));
    case Tdm::TFileProblem::ReadOnlyMedium:
        return Texts->GetMessage(QStringLiteral("Comm.ProjectMediumReadOnly"),
                                 QStringLiteral("工程文件在只读的介质上，而打开该文件需要在它旁边建立文件（-shm 或 -journal）。"));
    case Tdm::TFileProblem::DiskFull:
        return Texts->GetMessage(QStringLiteral("Comm.ProjectDiskFullToOpen"),
                                 QStringLiteral("磁盘已满，打开工程文件时需要写入的内容无法写入。"));
    case Tdm::TFileProblem::DiskError:
        return Texts->GetMessage(QStringLiteral("Comm.ProjectDiskErrorToOpen"),
                                 QStringLiteral("读写磁盘时出错，工程文件无法打开。"));
    case Tdm::TFileProblem::Unreadable:
        return Texts->GetMessage(QStringLiteral("Comm.ProjectFileUnreadable"),
                                 QStringLiteral("数据库无法读取该工程文件。"));
    }
    return QString();
}

// AText, followed on a line of its own by AUnreadable (why what has the
// file's name now cannot be read) when there is such a reason.
QString WithUnreadable(const QString& AText, const QString& AUnreadable)
{
    return AUnreadable.isEmpty() ? AText : AText + QStringLiteral("\r\n") + AUnreadable;
}

// Why a save cannot go into a file another program has changed or replaced
// (with a named pipe or a device, say: AUnreadable tells what it is now).
QString FileChangedText(const QString& AUnreadable = QString())
{
    return WithUnreadable(GLanguageHandler()->GetMessage(
                              QStringLiteral("Comm.ProjectFileChanged"),
                              QStringLiteral("工程文件已被其他程序修改，不能保存到该文件。请另存为其他文件。")),
                          AUnreadable);
}

// Why a save into the open file AFileName is refused: another program has
// written into it since this program read it or last saved it.
QString FileWrittenElsewhereText(const QString& AFileName)
{
    return GLanguageHandler()->GetMessageFmt(
        QStringLiteral("Comm.ProjectFileWrittenElsewhere"),
        QStringLiteral("另一个程序在本程序打开或上次保存之后写入了工程文件 %s，保存会覆盖它写入的内容，因此工程没有保存。"
                       "请另存为其他文件。"),
        {QDir::toNativeSeparators(AFileName)});
}

// Why a save is not in the file: another program has put a file of its own
// under its name, moved it away or removed it while the save wrote it.
QString FileReplacedText(const QString& AUnreadable = QString())
{
    return WithUnreadable(GLanguageHandler()->GetMessage(
                              QStringLiteral("Comm.ProjectFileReplaced"),
                              QStringLiteral("工程文件已被其他程序替换、移走或删除，工程没有保存到该文件中。请另存为其他文件。")),
                          AUnreadable);
}

// The user's words for a file the database may only read, by SQLite's
// extended code ACode: why it may not write it.
QString ReadOnlyText(int ACode)
{
    TLanguageHandler* Texts = GLanguageHandler();
    switch (ACode) {
    case SQLITE_READONLY_DBMOVED:
        return FileReplacedText();
    case SQLITE_READONLY_ROLLBACK:
        return Texts->GetMessage(
            QStringLiteral("Comm.ProjectJournalReadOnly"),
            QStringLiteral("工程文件旁有一次未完成的写入留下的日志，须先撤销，但该文件只能读取，不能写入。"));
    case SQLITE_READONLY_RECOVERY:
    case SQLITE_READONLY_CANTLOCK:
        return Texts->GetMessage(QStringLiteral("Comm.ProjectWalReadOnly"),
                                 QStringLiteral("工程文件旁的预写日志（-wal、-shm）只能读取，工程文件无法写入。"));
    default:
        return Texts->GetMessage(QStringLiteral("Comm.ProjectFileReadOnly"),
                                 QStringLiteral("工程文件只能读取，不能写入。"));
    }
}

// The user's words for what the database reported with AError; empty where
// its own text is all there is to say.
QString DatabaseProblemText(const ESqlError& AError)
{
    TLanguageHandler* Texts = GLanguageHandler();
    switch (AError.PrimaryCode()) {
    case SQLITE_FULL:
        return Texts->GetMessage(QStringLiteral("Comm.ProjectDiskFull"), QStringLiteral("磁盘已满，工程文件无法写入。"));
    case SQLITE_IOERR:
        return Texts->GetMessage(QStringLiteral("Comm.ProjectDiskError"),
                                 QStringLiteral("读写磁盘时出错，工程文件无法写入。"));
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return Texts->GetMessage(QStringLiteral("Comm.ProjectFileInUse"),
                                 QStringLiteral("工程文件正被其他程序使用，请稍后再试或另存为其他文件。"));
    case SQLITE_READONLY:
        return ReadOnlyText(AError.Code());
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return ProblemText(Tdm::TFileProblem::CutShort);
    case SQLITE_NOMEM:
        return Texts->GetMessage(QStringLiteral("Comm.ProjectOutOfMemory"), QStringLiteral("内存不足，工程无法保存。"));
    default:
        return QString();
    }
}

// Why a save failed, for the user: the words for the database's code where
// there are any, then the text of AError itself.
QString SaveFailReason(const std::exception& AError)
{
    const auto* Sql = dynamic_cast<const ESqlError*>(&AError);
    const QString Words = Sql ? DatabaseProblemText(*Sql) : QString();
    return Words.isEmpty() ? ReasonOf(AError) : Words + QStringLiteral("\r\n") + ReasonOf(AError);
}

// "Comm.OpenProjectFail" + "\r\n>>" + the file, and the reason on a line of
// its own when one is known, followed by ADetail (the database's own text)
// on the next line when given.
QString OpenFailText(const QString& AFileName, Tdm::TFileProblem AProblem, const QString& ADetail = QString())
{
    QString Text = GLanguageHandler()->GetMessage(QStringLiteral("Comm.OpenProjectFail"), QStringLiteral("打开工程失败！")) +
                   QStringLiteral("\r\n>>") + QDir::toNativeSeparators(AFileName);
    const QString Reason = ProblemText(AProblem);
    if (!Reason.isEmpty())
        Text += QStringLiteral("\r\n") + Reason;
    if (!ADetail.isEmpty())
        Text += QStringLiteral("\r\n") + ADetail;
    return Text;
}

// OpenFailText for a read of AFileName that failed with AFailure: SQLite's
// reason where its code tells one (a lock, a folder or a medium that takes no
// files beside the file, a full disk, a damaged file), else what a look at
// the file finds. Where the file looks whole, rows this program cannot make
// sense of are damaged all the same, while a failure of the database is told
// in its own words: a good file is never called damaged for it.
QString ReadFailText(const Tdm& ADataModule, const QString& AFileName, const std::exception& AFailure)
{
    const auto* Sql = dynamic_cast<const ESqlError*>(&AFailure);
    Tdm::TFileProblem Problem = Sql ? Tdm::ProblemOf(*Sql, AFileName) : Tdm::TFileProblem::None;
    QString Detail;
    if (Problem == Tdm::TFileProblem::None)
        Problem = ADataModule.CheckProjectFile(AFileName, &Detail);
    if (Problem == Tdm::TFileProblem::None) {
        Problem = Sql ? Tdm::TFileProblem::Unreadable : Tdm::TFileProblem::CutShort;
        if (Sql)
            Detail = Sql->Message();
    }
    return OpenFailText(AFileName, Problem, Detail);
}

// Undoes AFiles, the files a save that failed with AError wrote. Where the
// undo could not put every file back, throws what the user is to be told
// of the save once it has ended: its reason, and the files not put back
// with where what each held is kept. Returns otherwise, for the caller to
// raise AError.
void UndoSavedFiles(TFileReplaceJournal& AFiles, const std::exception& AError)
{
    const std::vector<TFileReplaceJournal::TNotRestored> Left = AFiles.Rollback();
    if (Left.empty())
        return;
    const QStringList Lines = TFileReplaceJournal::NotRestoredLines(Left);
    for (const QString& Line : Lines)
        TLogHandler::Log(QStringLiteral("Project: not put back after a failed save: %1").arg(Line));
    throw ELedException(SaveFailReason(AError) + QStringLiteral("\r\n") +
                        GLanguageHandler()->GetMessage(QStringLiteral("Comm.FilesNotPutBack"),
                                                       QStringLiteral("下列文件未能恢复原样：")) +
                        QStringLiteral("\r\n") + Lines.join(QStringLiteral("\r\n")));
}

// Commits AFiles, the files a save wrote; the older files it leaves aside
// (whose replacement failed and which could not take their names back, or
// which could not be deleted) go to the log.
void CommitSavedFiles(TFileReplaceJournal& AFiles)
{
    for (const QString& Line : TFileReplaceJournal::NotRestoredLines(AFiles.Stranded()))
        TLogHandler::Log(QStringLiteral("Project: not put back after a save: %1").arg(Line));
    for (const QString& Kept : AFiles.Commit())
        TLogHandler::Log(QStringLiteral("Project: the old file %1 stays under its hidden name")
                             .arg(QDir::toNativeSeparators(Kept)));
}

// Whether AFileName holds a regular file that cannot be opened for writing.
// It is opened without waiting: a named pipe put under the name is never
// waited on. What holds no regular file is left to the save's check of the
// open file, which refuses it and says why. The file a connection of this
// program has open is not opened (its close would drop SQLite's locks): the
// system is asked whether it may be written, for every reason it has.
bool RegularFileRefusesWriting(const QString& AFileName)
{
    if (!TRegularFileReader::Check(AFileName, TRegularFileReader::KNoLimit).IsRead())
        return false;
#if defined(Q_OS_UNIX)
    if (THeldFiles::IsHeld(AFileName))
        return ::faccessat(AT_FDCWD, QFile::encodeName(AFileName).constData(), W_OK, AT_EACCESS) != 0;
    const int Handle = ::open(QFile::encodeName(AFileName).constData(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (Handle < 0)
        return true;
    ::close(Handle);
    return false;
#else
    QFile File(AFileName);
    return !File.open(QIODevice::ReadWrite);
#endif
}

// Raises an exception naming AFileName when it cannot be saved for want of
// permission: its folder must take new files (a save writes a journal or a
// new file beside it), and the open project's file (AInPlace), which is
// written where it is, must itself be writable. Tried, not read from the
// permission bits, so that every reason a system has counts.
void CheckWritable(const QString& AFileName, bool AInPlace)
{
    const QString Native = QDir::toNativeSeparators(AFileName);
    QFile Probe(TSafeFileWriter::NewSiblingName(AFileName));
    if (!Probe.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        throw ELedException(GLanguageHandler()->GetMessageFmt(
            QStringLiteral("Comm.ProjectFolderNotWritable"),
            QStringLiteral("文件夹不能写入，工程文件无法保存到那里：%s"), {Native}));
    }
    Probe.close();
    Probe.remove();
    if (AInPlace && RegularFileRefusesWriting(AFileName)) {
        throw ELedException(GLanguageHandler()->GetMessageFmt(QStringLiteral("Comm.ProjectFileNotWritable"),
                                                              QStringLiteral("工程文件不能写入：%s"), {Native}));
    }
}

// Writes every screen of AScreens under a new ScreenInfo ID, in list order.
// The IDs are taken once per table and counted on in memory.
void WriteScreens(TProjectDatabase& ADb, const TLedFactoryList& AScreens)
{
    const TProjectDatabase::TIdCounting Counting = ADb.CountIds();
    for (TLedFactory* Screen : AScreens) {
        ADb.Progress().Step(TWorkProgress::TStep::Milestone);
        Screen->SaveToDatabase(ADb, ADb.GetNextId(QStringLiteral("ScreenInfo")), false);
    }
}

// The open project file is emptied and written again in one transaction.
// The files the regions write meanwhile (colour files, item files) are
// replaced only when the rows are committed into the file under the name. A
// file another program has written over (or replaced, emptied, removed)
// since it was opened is left alone: its content is not ours to empty. So
// is one that another program (another copy of this one, say) has written
// into since this program read it or last saved it: its rows are not in
// the project in memory, and the save would drop them.
// What the save could not keep is added to ANotKept.
// With ACarry, the open file was read in another folder, ACarry->From, and
// another program has moved it (Tdm::Follow): the project's files are then
// carried from there into the file's folder, as a save into a new file in
// another folder carries them (TProjectFiles::CopyInto; those that moved
// along with the file keep their names), and the copied files' old and new
// names are returned.
struct TCarry
{
    QString From;
    QStringList& NotCarried;
    TFolderMaker& Folders;
};
QHash<QString, QString> SaveIntoOpenFile(Tdm& ADataModule, const TLedFactoryList& AScreens, const TWorkProgress& AProgress,
                                         QStringList& ANotKept, const TCarry* ACarry = nullptr)
{
    QHash<QString, QString> Moved;
    QStringList NotCarried;
    QString Unreadable;
    if (ADataModule.OpenFileChangedElsewhere(&Unreadable))
        throw ELedException(FileChangedText(Unreadable));
    const QString FileName = ADataModule.DatabaseFileName();
    TFileReplaceJournal Files;
    TProjectDatabase Db(ADataModule.Database().Connection(), AProgress);
    try {
        {
            // A write that fails is rolled back, and the file is this program's
            // own as before (the open file's watch sees to that).
            TSqlTransaction Transaction = Db.Transaction();
            // Asked inside the transaction, before anything is written: from here
            // to the commit no other connection can commit into the file.
            if (ADataModule.OpenFileWrittenElsewhere())
                throw ELedException(FileWrittenElsewhereText(FileName));
            // Writing the rows and committing them are the steps of the file's write
            // that a test may fail or disturb.
            TSafeFileWriter::CheckFailurePoint(TSafeFileWriter::TStep::Write, FileName);
            ADataModule.ClearTables();
            WriteScreens(Db, AScreens);
            if (ACarry)
                Moved = TProjectFiles::CopyInto(Db.Connection(), ACarry->From, FolderOf(FileName), &NotCarried,
                                                &ACarry->Folders, /*AMovedAlong=*/true);
            // A file of the project folder is named by its path in the folder,
            // also where a region was given its full name.
            TProjectFiles::MakeRelative(Db.Connection(), FolderOf(FileName));
            TSafeFileWriter::CheckFailurePoint(TSafeFileWriter::TStep::Sync, FileName);
            Transaction.Commit();
        }
        // Another program may have put a file of its own under the name once the
        // rows were being written: they went into the file that lost its name.
        // The files of the regions are then put back as they were.
        if (ADataModule.OpenFileChangedElsewhere(&Unreadable))
            throw ELedException(FileReplacedText(Unreadable));
    } catch (const std::exception& Error) {
        UndoSavedFiles(Files, Error);
        throw;
    }
    CommitSavedFiles(Files);
    ANotKept += Db.TakeNotKept();
    if (ACarry)
        ACarry->NotCarried += NotCarried;
    return Moved;
}

// The project is written into a new file beside AFileName through a
// connection of its own, which then replaces AFileName and becomes the open
// project. On failure the open project is as it was, and AFileName and every
// file the regions wrote are as they were.
// When AFileName lies in another folder than the project's, the files the
// rows name are copied along (their folders made through AFolders, which
// the caller removes when the save fails); the copied files' old and new
// names are returned; those that are not there to be copied are added to
// ANotCarried. What the save could not keep is added to ANotKept.
QHash<QString, QString> SaveIntoNewFile(Tdm& ADataModule, const TLedFactoryList& AScreens, const QString& AFileName,
                                        const TWorkProgress& AProgress, QStringList& ANotKept,
                                        QStringList& ANotCarried, TFolderMaker& AFolders)
{
    QHash<QString, QString> Moved;
    QStringList NotKept;
    QStringList NotCarried;
    const QString Temporary = TSafeFileWriter::NewSiblingName(AFileName);
    TFileReplaceJournal Files;
    try {
        // The new file is written through one connection and then opened
        // through another: its key is derived once for both.
        const QString Passphrase = GSystemConfigHandler()->GetProjectKey();
        const TSqlConnection::TDerivedKey Key = TSqlConnection::TDerivedKey::ForNewFile(Passphrase);
        {
            std::unique_ptr<TSqlConnection> Connection = ADataModule.OpenProjectFile(Temporary, &Key);
            TProjectDatabase Db(*Connection, AProgress);
            TSqlTransaction Transaction = Db.Transaction();
            WriteScreens(Db, AScreens);
            Moved = TProjectFiles::CopyInto(*Connection, GSystemConfigHandler()->GetProjectFolder(),
                                            FolderOf(AFileName), &NotCarried, &AFolders);
            // A file of the new folder is named by its path in it, also one
            // the project named by its full name before it was saved there.
            TProjectFiles::MakeRelative(*Connection, FolderOf(AFileName));
            Transaction.Commit();
            NotKept = Db.TakeNotKept();
        }
        // A journal beside the old file is another program's write in
        // progress, or one a crash cut short: not ours to delete, and SQLite
        // would play it back into the new file. The file stays as it is.
        const QString Journal = AFileName + QStringLiteral("-journal");
        if (QFileInfo::exists(Journal)) {
            throw ELedException(GLanguageHandler()->GetMessageFmt(
                QStringLiteral("Comm.ProjectJournalInTheWay"),
                QStringLiteral("该文件旁有其他程序写入时的日志文件，文件可能正被使用，不能替换：%s"),
                {QDir::toNativeSeparators(Journal)}));
        }
        {
            // Another program may be writing the file without a journal yet:
            // it holds the file's lock. The file is replaced under that lock
            // only: no write of another program is then under way on it, and
            // none begins before the name leads to the new file. Another
            // program that keeps its lock leaves the file as it is.
            std::optional<TSqlFileLock> Lock;
            if (QFileInfo(AFileName).isFile())
                Lock.emplace(AFileName);
            // The open project's connection lets go of the file it replaces.
            if (AFileName == ADataModule.DatabaseFileName())
                ADataModule.AdoptConnection(nullptr);
            TSafeFileWriter::ReplaceWith(Temporary, AFileName);
        }
        // A later open of the file in this run needs no derivation either.
        TDerivedKeyCache::Remember(Passphrase, AFileName, Key);
        // The saved file becomes the open project; it was written and committed
        // just now, so it is not checked page by page again. Opening it is a
        // step of the file's replacement that a test may fail or disturb.
        try {
            TSafeFileWriter::CheckFailurePoint(TSafeFileWriter::TStep::Open, AFileName);
            ADataModule.OpenWrittenFile(AFileName, &Key);
        } catch (const std::exception&) {
            // Only the file written here opens with its key. When another
            // program has put its own file under the name since, that file
            // is theirs and stays; this save is not in it.
            QString Unreadable;
            if (Tdm::FileSalt(AFileName, &Unreadable) != Key.Salt) {
                Files.Forget(AFileName);
                throw ELedException(FileChangedText(Unreadable));
            }
            throw;
        }
    } catch (const std::exception& Error) {
        QFile::remove(Temporary);
        QFile::remove(Temporary + QStringLiteral("-journal"));
        // The copies go, then the folders made for them; an older file under
        // the name is put back (its replacement may have failed, and the
        // old file not taken its name back at once).
        const auto RemoveFolders = qScopeGuard([&AFolders] { AFolders.RemoveMade(); });
        UndoSavedFiles(Files, Error);
        throw;
    }
    CommitSavedFiles(Files);
    ANotKept += NotKept;
    ANotCarried += NotCarried;
    return Moved;
}

} // namespace

QStringList TProjectHandler::SaveProject(TLedFactoryList& AScreens, const QString& AFileName,
                                         const TWorkProgress& AProgress)
{
    const QString Folder = FolderOf(AFileName);
    // The folders a failed save made go again.
    TFolderMaker Folders;
    try {
        Folders.Make(QDir::cleanPath(Folder));
    } catch (const EFileWriteError&) {
        Folders.RemoveMade();
        throw ELedException(
            GLanguageHandler()->GetMessage(QStringLiteral("Comm.CreateDirFail"), QStringLiteral("创建目录失败！")) +
            QStringLiteral("\r\n>>") + Folder);
    }
    QStringList NotKept;
    FNotCarried.clear();
    try {
        if (AFileName.isEmpty())
            throw ELedException(QStringLiteral("No project file name was given."));
        // The open file however its name is spelled: another path to its
        // folder, a linked folder. The file the open project was read from,
        // which another program moved or renamed to AFileName, is the open
        // file too: the save goes into it as into the open file, and the
        // project is held by its new name once the save is in.
        const bool IntoOpenFile = FDataModule.IsOpenFile(AFileName);
        const bool IntoMovedOpenFile = !IntoOpenFile && FDataModule.LeadsToOpenedFile(AFileName);
        CheckWritable(AFileName, IntoOpenFile || IntoMovedOpenFile);
        if (IntoMovedOpenFile) {
            // The project's files lie where the file was read, unless they
            // moved along with it; the save ends as a save into a new file
            // in its folder would, and the regions name the copies.
            const TCarry Carry{GSystemConfigHandler()->GetProjectFolder(), FNotCarried, Folders};
            Tdm::TFollowing Following = FDataModule.Follow(AFileName);
            const QHash<QString, QString> Moved = SaveIntoOpenFile(FDataModule, AScreens, AProgress, NotKept, &Carry);
            Following.Keep();
            TProjectFiles::Rebase(AScreens, Moved);
        } else if (IntoOpenFile) {
            SaveIntoOpenFile(FDataModule, AScreens, AProgress, NotKept);
        } else {
            // The regions name the copies of their files from now on.
            TProjectFiles::Rebase(AScreens, SaveIntoNewFile(FDataModule, AScreens, AFileName, AProgress, NotKept,
                                                            FNotCarried, Folders));
        }
    } catch (const std::exception& Error) {
        Folders.RemoveMade();
        TLogHandler::Log(QStringLiteral("Project: saving \"%1\" failed: %2")
                             .arg(QDir::toNativeSeparators(AFileName), ReasonOf(Error)));
        throw ELedException(SaveFailText(Folder) + QStringLiteral("\r\n") + SaveFailReason(Error));
    }
    if (FDataModule.IsConnected())
        FDataModule.Connection().ReleaseMemory();
    // The rows are committed; now each region's post-save work.
    for (TLedFactory* Screen : AScreens) {
        try {
            Screen->AfterSave();
        } catch (const std::exception& Error) {
            TLogHandler::Log(QStringLiteral("Project: after saving \"%1\": %2")
                                 .arg(QDir::toNativeSeparators(AFileName), ReasonOf(Error)));
        }
    }
    for (const QString& Text : NotKept)
        TLogHandler::Log(QStringLiteral("Project: saved \"%1\" without keeping: %2")
                             .arg(QDir::toNativeSeparators(AFileName), Text));
    for (const QString& Missing : std::as_const(FNotCarried))
        TLogHandler::Log(QStringLiteral("Project: saved \"%1\" without taking along \"%2\", which is not there")
                             .arg(QDir::toNativeSeparators(AFileName), QDir::toNativeSeparators(Missing)));
    return NotKept;
}

void TProjectHandler::CheckProjectFile(const QString& AFileName) const
{
    QString Detail;
    const Tdm::TFileProblem Problem = FDataModule.CheckProjectFile(AFileName, &Detail);
    if (Problem != Tdm::TFileProblem::None) {
        TLogHandler::Log(QStringLiteral("Project: \"%1\" does not open as a project (%2)")
                             .arg(QDir::toNativeSeparators(AFileName))
                             .arg(int(Problem)));
        throw ELedException(OpenFailText(AFileName, Problem, Detail));
    }
}

QStringList TProjectHandler::NamedFiles(const QString& AFileName, QStringList* AOutside, bool* AByFullName,
                                        QStringList* ALostToACopy) const
{
    const QString Folder = FolderOf(AFileName);
    try {
        if (AFileName == FDataModule.DatabaseFileName())
            return TProjectFiles::NamedInside(FDataModule.Connection(), Folder, AOutside, AByFullName, ALostToACopy);
        const std::unique_ptr<TSqlConnection> Connection =
            Tdm::OpenKeyed(AFileName, false, false, nullptr, /*AReadOnly=*/true);
        return TProjectFiles::NamedInside(*Connection, Folder, AOutside, AByFullName, ALostToACopy);
    } catch (const std::exception& Failure) {
        TLogHandler::Log(QStringLiteral("Project: the files of \"%1\" cannot be listed: %2")
                             .arg(QDir::toNativeSeparators(AFileName), ReasonOf(Failure)));
        throw ELedException(ReadFailText(FDataModule, AFileName, Failure));
    }
}

void TProjectHandler::NameFilesRelative(const QString& ACopy, const QString& AFolder, const QString& ATarget) const
{
    const QString Named = ATarget.isEmpty() ? ACopy : ATarget;
    try {
        const std::unique_ptr<TSqlConnection> Connection = Tdm::OpenKeyed(ACopy, false, false);
        TSqlTransaction Writing(*Connection);
        // Changing the rows is a write of the copy that a test may fail.
        TSafeFileWriter::CheckFailurePoint(TSafeFileWriter::TStep::Write, Named);
        TProjectFiles::MakeRelative(*Connection, AppPaths::WithSlash(QDir(AFolder).absolutePath()));
        Writing.Commit();
    } catch (const EFileWriteError& Failure) {
        TLogHandler::Log(QStringLiteral("Project: the file names of the copy \"%1\" cannot be made relative: %2")
                             .arg(QDir::toNativeSeparators(Named), Failure.Message()));
        throw;
    } catch (const std::exception& Failure) {
        TLogHandler::Log(QStringLiteral("Project: the file names of the copy \"%1\" cannot be made relative: %2")
                             .arg(QDir::toNativeSeparators(Named), ReasonOf(Failure)));
        throw EFileWriteError(GLanguageHandler()->GetMessageFmt(
            QStringLiteral("Comm.FileCannotWrite"), QStringLiteral("无法写入“%s”：%s"),
            {QDir::toNativeSeparators(Named), SaveFailReason(Failure)}));
    }
}

void TProjectHandler::OpenProject(TLedFactoryList& AScreens, const QString& AFileName, const TWorkProgress& AProgress)
{
    if (AFileName.isEmpty() || !QFileInfo(AFileName).isFile()) {
        TLogHandler::Log(QStringLiteral("Project: \"%1\" does not exist").arg(QDir::toNativeSeparators(AFileName)));
        throw ELedException(OpenFailText(AFileName, FDataModule.CheckProjectFile(AFileName)));
    }
    // The file is read through a connection of its own, which becomes the
    // open project only when the whole project could be read; the open file
    // itself is read through the open connection.
    std::unique_ptr<TSqlConnection> Connection;
    if (AFileName != FDataModule.DatabaseFileName()) {
        try {
            Connection = FDataModule.OpenProjectFile(AFileName);
        } catch (const std::exception& Failure) {
            TLogHandler::Log(QStringLiteral("Project: %1").arg(ReasonOf(Failure)));
            // A file another program holds is not looked at again: that
            // would wait for its lock once more.
            throw ELedException(ReadFailText(FDataModule, AFileName, Failure));
        }
    }
    std::optional<TProjectDatabase> Own;
    Own.emplace(Connection ? *Connection : FDataModule.Database().Connection(), AProgress);
    TProjectDatabase& Db = *Own;

    std::vector<std::unique_ptr<TLedFactory>> Screens;
    TOpenFileWatch::TReadPoint ReadAt;
    try {
        // One transaction for the whole read: SQLite keeps its lock and page
        // cache between the many statements, and the removal of clone rows
        // is kept only when the whole file could be read.
        TSqlTransaction Transaction = Db.Transaction();
        // What other programs have written so far is read now; a save tells
        // what they write later by this version.
        ReadAt = Tdm::ReadPoint(Db.Connection());
        QList<qint32> ScreenIds;
        {
            TSqlStatement Query = Db.Query(QStringLiteral("select ID from ScreenInfo order by ID"));
            while (Query.Step())
                ScreenIds.append(Query.Int(QStringLiteral("ID")));
        }
        for (const qint32 ScreenId : ScreenIds) {
            Db.Progress().Step(TWorkProgress::TStep::Milestone);
            auto Screen = std::make_unique<TLedFactory>(AScreens.ViewOwner());
            Screen->SetID(ScreenId);
            Screen->LoadFromDatabase(Db, ScreenId);
            if (Screen->MonitorInfo()->IsClone()) {
                // A copy made for a group send: its rows are dropped now.
                Screen->DeleteFromDatabase(Db, ScreenId);
                continue;
            }
            Screens.push_back(std::move(Screen));
        }
        Transaction.Commit();
        // The commit of dropped clone rows moved the file's change counter.
        ReadAt = Tdm::AfterOwnCommit(Db.Connection(), ReadAt);
        Db.Connection().ReleaseMemory();
    } catch (const std::exception& Failure) {
        TLogHandler::Log(QStringLiteral("Project: reading \"%1\" failed: %2")
                             .arg(QDir::toNativeSeparators(AFileName), ReasonOf(Failure)));
        throw ELedException(ReadFailText(FDataModule, AFileName, Failure));
    }
    Own.reset();
    if (Connection)
        FDataModule.AdoptConnection(std::move(Connection), ReadAt);
    else
        FDataModule.NoteOpenFileRead(ReadAt);
    for (auto& Screen : Screens)
        AScreens.Add(Screen.release());
}
