#include "common/files/safefilewriter.h"

#include "common/files/filereplacejournal.h"
#include "common/files/realfolder.h"
#include "common/files/regularfilereader.h"
#include "common/text/languagehandler.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <utility>

#if defined(Q_OS_UNIX)
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>
#elif defined(Q_OS_WIN)
#include <io.h>
#endif

namespace {

std::mutex HookLock;
TSafeFileWriter::TFailureHook& Hook()
{
    static TSafeFileWriter::TFailureHook Instance;
    return Instance;
}

// The program's text "Comm." + AKey in the user's language (ADefault, the
// Chinese one, where the language file has none), formatted with AArgs.
QString Text(const char* AKey, const QString& ADefault, const QVariantList& AArgs = {})
{
    return GLanguageHandler()->GetMessageFmt(QStringLiteral("Comm.") + QLatin1String(AKey), ADefault, AArgs);
}

EFileWriteError Failure(const QString& AFileName, const QString& AReason)
{
    return EFileWriteError(
        Text("FileCannotWrite", QStringLiteral("无法写入“%s”：%s"), {QDir::toNativeSeparators(AFileName), AReason}));
}

// Why a copy fails: its source ASource cannot be read for AReason.
QString SourceUnreadable(const QString& ASource, const QString& AReason)
{
    return TRegularFileReader::CannotReadText(ASource, AReason);
}

EFileWriteError RemoveFailure(const QString& AFileName, const QString& AReason)
{
    return EFileWriteError(
        Text("FileCannotRemove", QStringLiteral("无法删除“%s”：%s"), {QDir::toNativeSeparators(AFileName), AReason}));
}

// The system's reason for the failed call on AFile, whose errno was
// AErrno: Qt's text when it has one, else the system's own.
QString SystemReason(const QFileDevice& AFile, int AErrno)
{
    const QFileDevice::FileError Error = AFile.error();
    if (Error != QFileDevice::NoError && Error != QFileDevice::UnspecifiedError && !AFile.errorString().isEmpty())
        return AFile.errorString();
    if (AErrno != 0)
        return QString::fromLocal8Bit(std::strerror(AErrno));
    return AFile.errorString();
}

// Writes ASize bytes from AData into AFile (opened unbuffered) to their end.
// A full disk first takes part of a write, which Qt returns without an error
// text; the next write then fails with the system's reason, which the
// failure names.
void WriteAll(QFile& AFile, const char* AData, qint64 ASize, const QString& ATarget)
{
    while (ASize > 0) {
        errno = 0;
        const qint64 Written = AFile.write(AData, ASize);
        if (Written <= 0)
            throw Failure(ATarget, SystemReason(AFile, errno));
        AData += Written;
        ASize -= Written;
    }
}

std::filesystem::path FileSystemPath(const QString& AFileName)
{
    return std::filesystem::path(AFileName.toStdU16String());
}

// Forces the data of the open file to the disk; false when the system
// reports an error (a full disk can show only here on network and some
// local file systems).
bool SyncHandle(int AHandle)
{
#if defined(Q_OS_UNIX)
    return ::fsync(AHandle) == 0;
#elif defined(Q_OS_WIN)
    return ::_commit(AHandle) == 0;
#else
    Q_UNUSED(AHandle);
    return true;
#endif
}

bool SyncFile(const QString& AFileName)
{
    QFile File(AFileName);
#if defined(Q_OS_UNIX)
    // A handle for reading syncs the file as well: the new file may have a
    // mode that lets no one write it.
    if (!File.open(QIODevice::ReadOnly))
        return false;
#else
    if (!File.open(QIODevice::ReadWrite))
        return false;
#endif
    return SyncHandle(File.handle());
}

// Makes the entries of AFolder durable; false only when the system reports
// that it could not (a system or file system that cannot sync a folder
// passes).
bool SyncFolderEntries(const QString& AFolder)
{
#if defined(Q_OS_UNIX)
    const int Handle = ::open(QFile::encodeName(AFolder).constData(), O_RDONLY | O_DIRECTORY);
    if (Handle < 0)
        return true;
    const bool Synced = ::fsync(Handle) == 0 || errno == EINVAL || errno == ENOTSUP || errno == EROFS;
    ::close(Handle);
    return Synced;
#else
    Q_UNUSED(AFolder);
    return true;
#endif
}

// A hidden name beside ATarget ending in ASuffix at which no file exists yet.
QString SiblingName(const QString& ATarget, const QString& ASuffix)
{
    const QFileInfo Info(ATarget);
    const QString Stem = Info.absolutePath() + QStringLiteral("/.") + Info.fileName();
    for (;;) {
        const QString Name =
            Stem + QStringLiteral(".%1.").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')) + ASuffix;
        if (!QFileInfo::exists(Name))
            return Name;
    }
}

// The folder of AFileName and its name in it: split at the last "/" of a
// full name (many thousands of files are copied at a time), else as
// QFileInfo makes it absolute.
std::pair<QString, QString> FolderAndName(const QString& AFileName)
{
    const qsizetype Slash = AFileName.lastIndexOf(QLatin1Char('/'));
    if (Slash > 0 && AFileName.startsWith(QLatin1Char('/')) && Slash + 1 < AFileName.size())
        return {AFileName.left(Slash), AFileName.mid(Slash + 1)};
    const QFileInfo Info(AFileName);
    return {Info.absolutePath(), Info.fileName()};
}

// A hidden name beside ATarget for a new file, not looked at: OpenNew
// creates it only where nothing has it.
QString UncheckedNewName(const QString& ATarget)
{
    const auto [Folder, Name] = FolderAndName(ATarget);
    return Folder + QStringLiteral("/.") + Name +
           QStringLiteral(".%1.new").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
}

// Opens AFile as a new file beside ATarget for writing (unbuffered), created
// where nothing has its name: a name another file took meanwhile is passed
// over for the next. False, with AFile's error, when no new file can be made.
bool OpenNew(QFile& AFile, const QString& ATarget)
{
    for (int Tries = 0; Tries < 64; ++Tries) {
        AFile.setFileName(UncheckedNewName(ATarget));
        if (AFile.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
            return true;
        if (!TSafeFileWriter::NameTaken(AFile.fileName()))
            return false;
    }
    return false;
}

// Closes and removes the new file of a failed write; false when it stays.
bool DiscardNewFile(QFile& AFile, const QString& ANewName)
{
    AFile.close();
    // No new file was made.
    if (ANewName.isEmpty())
        return true;
    return QFile::remove(ANewName) || !QFileInfo::exists(ANewName);
}

// Whether the failure hook fails AStep for ATarget.
bool HookFails(TSafeFileWriter::TStep AStep, const QString& ATarget)
{
    TSafeFileWriter::TFailureHook Copy;
    {
        std::lock_guard<std::mutex> Guard(HookLock);
        Copy = Hook();
    }
    return Copy && Copy(AStep, ATarget);
}

// Renames ANewFile over ATarget, through the open journal when there is one.
void Rename(const QString& ANewFile, const QString& ATarget)
{
    // The failure hook fails the rename onto the target itself, as a file
    // system that refuses it does: after the journal kept the old file aside.
    const bool Refused = HookFails(TSafeFileWriter::TStep::Replace, ATarget);
#if defined(Q_OS_LINUX)
    // Where nothing has the target's name, the new file takes it without
    // replacing anything; the system refuses (and the steps below follow)
    // where something has it, also one that appeared just now.
    if (!Refused && ::renameat2(AT_FDCWD, QFile::encodeName(ANewFile).constData(), AT_FDCWD,
                                QFile::encodeName(ATarget).constData(), RENAME_NOREPLACE) == 0) {
        if (TFileReplaceJournal* Journal = TFileReplaceJournal::Current())
            Journal->NoteNew(ATarget);
        SyncFolderEntries(FolderAndName(ATarget).first);
        return;
    }
#endif
    // A folder of the target's name is never replaced (a journal would
    // otherwise move it aside with everything in it).
    if (QFileInfo(ATarget).isDir())
        throw Failure(ATarget, Text("FileFolderInTheWay", QStringLiteral("有同名的文件夹挡在那里")));
    TFileReplaceJournal* Journal = TFileReplaceJournal::Current();
    if (Journal) {
        QString Reason;
        if (!Journal->KeepAside(ATarget, TFileReplaceJournal::TChange::Replace, &Reason))
            throw Failure(ATarget, Text("FileCannotKeepOld", QStringLiteral("原来的文件无法移到一旁保留（%s）"), {Reason}));
    }
    std::error_code Code;
    if (Refused)
        Code = std::error_code(ENOSPC, std::generic_category());
    else
        std::filesystem::rename(FileSystemPath(ANewFile), FileSystemPath(ATarget), Code);
    if (Code) {
        // The target is to be as it was: the old file the journal kept aside
        // for the rename takes its name back. Where it cannot yet, the
        // journal keeps it (its Rollback tries again, its Commit leaves it
        // and names it), and whoever ends the journal tells where it is
        // then: the failure names only its own reason.
        if (Journal)
            Journal->PutBack(ATarget);
        throw Failure(ATarget, QString::fromLocal8Bit(Code.message()));
    }
    // Best effort here: the callers that must know sync the folder themselves.
    SyncFolderEntries(FolderAndName(ATarget).first);
}

// The end of a copy whose content AFile (the new file ANewName beside
// ATarget) has written: synced, closed, handed to ABeforeReplace, given its
// mode AMode and renamed over ATarget. Throws EFileWriteError.
void FinishCopy(QFile& ACopy, const QString& ANewName, const QString& ATarget, QFileDevice::Permissions AMode,
                const TSafeFileWriter::TBeforeReplace& ABeforeReplace)
{
    // Synced through the handle that wrote it: the copy may not be opened
    // for writing again once it has the source's mode (a read-only picture,
    // a project file from a read-only medium).
    TSafeFileWriter::CheckFailurePoint(TSafeFileWriter::TStep::Sync, ATarget);
    if (!SyncHandle(ACopy.handle()))
        throw Failure(ATarget, Text("FileDataNotSynced", QStringLiteral("数据无法写入磁盘（%s）"),
                                    {QString::fromLocal8Bit(std::strerror(errno))}));
    ACopy.close();
    if (ACopy.error() != QFileDevice::NoError)
        throw Failure(ATarget, ACopy.errorString());
    if (ABeforeReplace)
        ABeforeReplace(ANewName, AMode);
    // The mode last: what the copy holds is written by then, and the copy
    // never has its name without the mode it is to have.
    if (!QFile::setPermissions(ANewName, AMode))
        throw Failure(ATarget, Text("FileModeNotKept", QStringLiteral("无法给副本设置原文件的权限")));
    Rename(ANewName, ATarget);
}

} // namespace

void TSafeFileWriter::RefuseReadOnly(const QString& AFileName)
{
    const QFileInfo Info(AFileName);
    if (Info.isFile() && !(Info.permissions() & QFileDevice::WriteOwner))
        throw Failure(AFileName, Text("FileReadOnly", QStringLiteral("文件是只读的")));
}

bool TSafeFileWriter::NameTaken(const QString& APath)
{
#if defined(Q_OS_UNIX)
    struct stat Entry = {};
    if (::lstat(QFile::encodeName(APath).constData(), &Entry) == 0)
        return true;
    // A name the system will not look at (no permission) may well be taken.
    return errno != ENOENT && errno != ENOTDIR;
#else
    const QFileInfo Info(APath);
    return Info.exists() || Info.isSymLink();
#endif
}

void TSafeFileWriter::SetFailureHook(TFailureHook AHook)
{
    std::lock_guard<std::mutex> Guard(HookLock);
    Hook() = std::move(AHook);
}

void TSafeFileWriter::CheckFailurePoint(TStep AStep, const QString& ATarget)
{
    // The system's own words for a full disk.
    if (HookFails(AStep, ATarget))
        throw Failure(ATarget, QString::fromLocal8Bit(std::strerror(ENOSPC)));
}

void TSafeFileWriter::SyncFolder(const QString& AFolder)
{
    CheckFailurePoint(TStep::Sync, AFolder);
    if (!SyncFolderEntries(AFolder))
        throw Failure(AFolder, Text("FileFolderNotSynced", QStringLiteral("文件夹的内容无法写入磁盘")));
}

QString TSafeFileWriter::NewSiblingName(const QString& ATarget)
{
    return SiblingName(ATarget, QStringLiteral("new"));
}

QString TSafeFileWriter::OldSiblingName(const QString& ATarget)
{
    return SiblingName(ATarget, QStringLiteral("old"));
}

QString TSafeFileWriter::FreeKeptName(const QString& AFileName)
{
    const QString Base = AFileName + QStringLiteral(".bad");
    QString Kept = Base;
    for (int Number = 2; QFileInfo::exists(Kept) || QFileInfo(Kept).isSymLink(); ++Number)
        Kept = Base + QString::number(Number);
    return Kept;
}

void TSafeFileWriter::WriteFile(const QString& AFileName, const QByteArray& AData)
{
    if (AFileName.isEmpty())
        throw Failure(AFileName, Text("FileNoName", QStringLiteral("没有给出文件名")));
    QFile File;
    QString NewName;
    try {
        CheckFailurePoint(TStep::Open, AFileName);
        if (!OpenNew(File, AFileName))
            throw Failure(AFileName, File.errorString());
        NewName = File.fileName();
        // A replaced regular file keeps its permissions; a file that replaces
        // anything else (a device, a named pipe, a link to nothing) has the
        // usual mode of a new file, not the mode of what the name pointed to.
        const QFileInfo Old(AFileName);
        if (Old.isFile())
            File.setPermissions(Old.permissions());
        CheckFailurePoint(TStep::Write, AFileName);
        WriteAll(File, AData.constData(), AData.size(), AFileName);
        CheckFailurePoint(TStep::Flush, AFileName);
        if (!File.flush())
            throw Failure(AFileName, SystemReason(File, errno));
        CheckFailurePoint(TStep::Sync, AFileName);
        if (!SyncHandle(File.handle()))
            throw Failure(AFileName, Text("FileDataNotSynced", QStringLiteral("数据无法写入磁盘（%s）"),
                                          {QString::fromLocal8Bit(std::strerror(errno))}));
        File.close();
        if (File.error() != QFileDevice::NoError)
            throw Failure(AFileName, File.errorString());
        if (QFileInfo(NewName).size() != AData.size())
            throw Failure(AFileName, Text("FileIncomplete", QStringLiteral("新文件不完整")));
        Rename(NewName, AFileName);
    } catch (EFileWriteError& Error) {
        if (!DiscardNewFile(File, NewName))
            Error.SetLeftBehind(NewName);
        throw;
    } catch (...) {
        DiscardNewFile(File, NewName);
        throw;
    }
}

void TSafeFileWriter::ReplaceWith(const QString& ANewFile, const QString& ATarget)
{
    CheckFailurePoint(TStep::Sync, ATarget);
    if (!SyncFile(ANewFile))
        throw Failure(ATarget, Text("FileNewNotSynced", QStringLiteral("新文件无法写入磁盘")));
    Rename(ANewFile, ATarget);
}

void TSafeFileWriter::CopyFile(const QString& ASource, const QString& ATarget, qint64 AMaxBytes,
                               const TBeforeReplace& ABeforeReplace, TRealFolder* AWithin)
{
    QFile Copy;
    QString NewName;
    try {
        // Where the source really lies, judged before anything else; what
        // is read below is the file judged here.
        QString Judged;
        if (AWithin) {
            QString OutsideAt;
            const QString Source = QDir::isAbsolutePath(ASource) ? ASource : QFileInfo(ASource).absoluteFilePath();
            if (AWithin->RelativeOf(Source, &OutsideAt, &Judged).isEmpty())
                throw Failure(ATarget, SourceUnreadable(ASource, TRegularFileReader::OutsideReason(OutsideAt)));
        }
        CheckFailurePoint(TStep::Write, ATarget);
        QFile Source;
        const TRegularFileReader::TResult Opened =
            AWithin ? TRegularFileReader::OpenJudged(ASource, Judged, AWithin->RealPath(), AMaxBytes, Source)
                    : TRegularFileReader::Open(ASource, AMaxBytes, Source);
        if (!Opened.IsRead())
            throw Failure(ATarget, SourceUnreadable(ASource, Opened.Reason));
        QFileDevice::Permissions Mode = Source.permissions();
        if (!OpenNew(Copy, ATarget))
            throw Failure(ATarget, Copy.errorString());
        NewName = Copy.fileName();
        // Piece by piece, so that a full disk names its reason as a write does.
        constexpr qint64 KPieceSize = 256 * 1024;
        QByteArray Piece(KPieceSize, Qt::Uninitialized);
        qint64 Copied = 0;
        for (;;) {
            const qint64 Read = Source.read(Piece.data(), KPieceSize);
            if (Read < 0) {
                throw Failure(ATarget, SourceUnreadable(ASource, Source.errorString()));
            }
            if (Read == 0)
                break;
            Copied += Read;
            // A file that grew since it was opened is not copied past the bound.
            if (Copied > AMaxBytes)
                throw Failure(ATarget, SourceUnreadable(ASource, TRegularFileReader::TooLargeReason(AMaxBytes)));
            WriteAll(Copy, Piece.constData(), Read, ATarget);
        }
        // The copy holds what the source holds at its end.
        if (Copied != Source.size())
            throw Failure(ATarget, Text("FileCopyIncomplete", QStringLiteral("副本不完整")));
        FinishCopy(Copy, NewName, ATarget, Mode, ABeforeReplace);
    } catch (EFileWriteError& Error) {
        if (!DiscardNewFile(Copy, NewName))
            Error.SetLeftBehind(NewName);
        throw;
    } catch (...) {
        DiscardNewFile(Copy, NewName);
        throw;
    }
}

void TSafeFileWriter::CopyContent(const QByteArray& AContent, QFileDevice::Permissions AMode, const QString& ATarget,
                                  const TBeforeReplace& ABeforeReplace)
{
    QFile Copy;
    QString NewName;
    try {
        CheckFailurePoint(TStep::Write, ATarget);
        if (!OpenNew(Copy, ATarget))
            throw Failure(ATarget, Copy.errorString());
        NewName = Copy.fileName();
        WriteAll(Copy, AContent.constData(), AContent.size(), ATarget);
        FinishCopy(Copy, NewName, ATarget, AMode, ABeforeReplace);
    } catch (EFileWriteError& Error) {
        if (!DiscardNewFile(Copy, NewName))
            Error.SetLeftBehind(NewName);
        throw;
    } catch (...) {
        DiscardNewFile(Copy, NewName);
        throw;
    }
}

void TSafeFileWriter::MoveEntry(const QString& AFrom, const QString& ATo)
{
    CheckFailurePoint(TStep::Replace, ATo);
    std::error_code Code;
    std::filesystem::rename(FileSystemPath(AFrom), FileSystemPath(ATo), Code);
    if (Code)
        throw Failure(ATo, QString::fromLocal8Bit(Code.message()));
}

void TSafeFileWriter::Remove(const QString& AFileName)
{
    if (!QFileInfo::exists(AFileName))
        return;
    CheckFailurePoint(TStep::Remove, AFileName);
    if (TFileReplaceJournal* Journal = TFileReplaceJournal::Current()) {
        QString Reason;
        if (!Journal->KeepAside(AFileName, TFileReplaceJournal::TChange::Remove, &Reason))
            throw RemoveFailure(AFileName, Reason);
        return;
    }
    QFile File(AFileName);
    errno = 0;
    if (!File.remove())
        throw RemoveFailure(AFileName, SystemReason(File, errno));
}
