#include "common/files/regularfilereader.h"

#include "common/files/boundedread.h"
#include "common/files/heldfiles.h"
#include "common/files/realfolder.h"
#include "common/text/languagehandler.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#if defined(Q_OS_UNIX)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

using TState = TRegularFileReader::TState;
using TResult = TRegularFileReader::TResult;

TResult Refused(TState AState, const char* AKey, const QString& ADefault, const QVariantList& AArgs = {})
{
    TResult Result;
    Result.State = AState;
    Result.Cause = {QLatin1String(AKey), ADefault, AArgs};
    Result.Reason = Result.Cause.Text();
    return Result;
}

TResult Missing()
{
    return Refused(TState::Missing, "Comm.FileMissing", QStringLiteral("它不存在"));
}

TResult TooLarge(qint64 AMaxBytes)
{
    return Refused(TState::Unreadable, "Comm.FileTooLarge", QStringLiteral("它大于 %s 字节"),
                   {QString::number(AMaxBytes)});
}

TResult NotRegular()
{
    return Refused(TState::NotRegular, "Comm.FileNotRegular", QStringLiteral("它不是普通文件（而是设备、管道或套接字）"));
}

TResult IsFolder()
{
    return Refused(TState::NotRegular, "Comm.FileIsFolder", QStringLiteral("它是文件夹"));
}

TResult ReadError(const QString& ADetail)
{
    return Refused(TState::Unreadable, "Comm.FileReadError", QStringLiteral("读取出错：%s"), {ADetail});
}

TResult Outside(const QString& ALeadsTo)
{
    return Refused(TState::Unreadable, "Comm.FileOutsideFolder", QStringLiteral("它在文件夹之外（指向 %s）"),
                   {QDir::toNativeSeparators(ALeadsTo)});
}

// A file this process holds open through a database connection: opening it
// here and closing it again would drop the locks the connection holds on it
// (THeldFiles), so it is never opened by name.
TResult HeldOpen()
{
    return Refused(TState::Unreadable, "Comm.FileHeldOpen",
                   QStringLiteral("本程序正以数据库打开它，不能再另行打开"));
}

// The file judged to be at AJudgedAt, in the real folder ARealFolder, is not
// the one opened: where the path leads now tells why.
TResult NotAsJudged(const QString& AJudgedAt, const QString& ARealFolder)
{
    const QString LeadsTo = TRealFolder::RealPathOf(AJudgedAt);
    if (!TRealFolder::IsIn(LeadsTo, ARealFolder))
        return Outside(LeadsTo);
    return Refused(TState::Unreadable, "Comm.FileSwapped", QStringLiteral("它在读取时被换成了另一个文件"));
}

#if defined(Q_OS_UNIX)
// Where the path APath leads now, every link resolved; empty when it leads
// nowhere. The system's own call: it runs for every file a copy reads.
QString RealPathNow(const QByteArray& APath)
{
    char* Real = ::realpath(APath.constData(), nullptr);
    if (!Real)
        return QString();
    const QString Path = QFile::decodeName(Real);
    ::free(Real);
    return Path;
}

// A failed open or status call, whose errno was AErrno.
TResult SystemFailure(int AErrno)
{
    if (AErrno == EACCES || AErrno == EPERM)
        return Refused(TState::Unreadable, "Comm.FileNoPermission", QStringLiteral("没有读取它的权限"));
    return ReadError(QString::fromLocal8Bit(std::strerror(AErrno)));
}
#endif

} // namespace

TResult TRegularFileReader::Check(const QString& AFileName, qint64 AMaxBytes)
{
#if defined(Q_OS_UNIX)
    const QByteArray Native = QFile::encodeName(AFileName);
    struct stat Entry = {};
    if (::lstat(Native.constData(), &Entry) != 0) {
        if (errno == ENOENT)
            return Missing();
        return SystemFailure(errno);
    }
    struct stat Target = {};
    if (::stat(Native.constData(), &Target) != 0) {
        const int Error = errno;
        if (S_ISLNK(Entry.st_mode) && Error == ENOENT) {
            return Refused(TState::NotRegular, "Comm.FileDanglingLink",
                           QStringLiteral("它是一个链接，链接指向的文件不存在：%s"),
                           {QDir::toNativeSeparators(QFileInfo(AFileName).symLinkTarget())});
        }
        return SystemFailure(Error);
    }
    if (S_ISDIR(Target.st_mode))
        return IsFolder();
    if (!S_ISREG(Target.st_mode))
        return NotRegular();
    if (Target.st_size > AMaxBytes)
        return TooLarge(AMaxBytes);
#else
    const QFileInfo Info(AFileName);
    if (!Info.exists() && !Info.isSymLink())
        return Missing();
    if (Info.isDir())
        return IsFolder();
    if (!Info.isFile())
        return NotRegular();
    if (Info.size() > AMaxBytes)
        return TooLarge(AMaxBytes);
#endif
    TResult Result;
    Result.State = TState::Read;
    return Result;
}

namespace {

#if defined(Q_OS_UNIX)
// Hands the open AHandle of a regular file (AOpened, its fstat) to AFile for
// reading, or closes it and says why not: a file past AMaxBytes, a handle
// QFile does not take. AResult when AFile took it.
TResult TakeHandle(int AHandle, const struct stat& AOpened, qint64 AMaxBytes, QFile& AFile, const TResult& AResult)
{
    if (AOpened.st_size > AMaxBytes) {
        ::close(AHandle);
        return TooLarge(AMaxBytes);
    }
    if (!AFile.open(AHandle, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(AHandle);
        return ReadError(AFile.errorString());
    }
    return AResult;
}
#endif

} // namespace

TResult TRegularFileReader::Open(const QString& AFileName, qint64 AMaxBytes, QFile& AFile)
{
    AFile.close();
    TResult Result = Check(AFileName, AMaxBytes);
    if (!Result.IsRead())
        return Result;
    if (THeldFiles::IsHeld(AFileName))
        return HeldOpen();
#if defined(Q_OS_UNIX)
    // Without waiting: whatever was put under the name since is not a
    // regular file, and is refused below instead of holding the caller.
    const int Handle = ::open(QFile::encodeName(AFileName).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (Handle < 0)
        return SystemFailure(errno);
    struct stat Opened = {};
    if (::fstat(Handle, &Opened) != 0 || !S_ISREG(Opened.st_mode)) {
        ::close(Handle);
        return NotRegular();
    }
    return TakeHandle(Handle, Opened, AMaxBytes, AFile, Result);
#else
    AFile.setFileName(AFileName);
    if (!AFile.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return ReadError(AFile.errorString());
#endif
    return Result;
}

TResult TRegularFileReader::OpenJudged(const QString& AFileName, const QString& AJudgedAt, const QString& ARealFolder,
                                       qint64 AMaxBytes, QFile& AFile)
{
    AFile.close();
    TResult Result = Check(AFileName, AMaxBytes);
    if (!Result.IsRead())
        return Result;
    if (THeldFiles::IsHeld(AJudgedAt))
        return HeldOpen();
#if defined(Q_OS_UNIX)
    const QByteArray Judged = QFile::encodeName(AJudgedAt);
    // A link put at the last name since is not followed (the open fails).
    const int Handle = ::open(Judged.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW);
    if (Handle < 0) {
        const int Error = errno;
        if (Error == ELOOP)
            return NotAsJudged(AJudgedAt, ARealFolder);
        return SystemFailure(Error);
    }
    struct stat Opened = {};
    if (::fstat(Handle, &Opened) != 0 || !S_ISREG(Opened.st_mode)) {
        ::close(Handle);
        return NotRegular();
    }
    // The file opened is the one the judged path names, and the path still
    // leads into the folder: no folder of it was swapped for a link out
    // before the open (nor back again since).
    struct stat Named = {};
    if (::stat(Judged.constData(), &Named) != 0 || Named.st_dev != Opened.st_dev || Named.st_ino != Opened.st_ino
        || !TRealFolder::IsIn(RealPathNow(Judged), ARealFolder)) {
        ::close(Handle);
        return NotAsJudged(AJudgedAt, ARealFolder);
    }
    return TakeHandle(Handle, Opened, AMaxBytes, AFile, Result);
#else
    AFile.setFileName(AJudgedAt);
    if (!AFile.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return ReadError(AFile.errorString());
    if (!TRealFolder::IsIn(TRealFolder::RealPathOf(AJudgedAt), ARealFolder)) {
        AFile.close();
        return NotAsJudged(AJudgedAt, ARealFolder);
    }
#endif
    return Result;
}

TResult TRegularFileReader::Read(const QString& AFileName, qint64 AMaxBytes)
{
    QFile File;
    TResult Result = Open(AFileName, AMaxBytes, File);
    if (!Result.IsRead())
        return Result;
    Result.Content = TBoundedRead::ReadAtMost(File, AMaxBytes);
    if (Result.Content.size() > AMaxBytes)
        return TooLarge(AMaxBytes);
    return Result;
}

QString TRegularFileReader::TCause::Text() const
{
    return IsEmpty() ? QString() : GLanguageHandler()->GetMessageFmt(Key, Default, Args);
}

QString TRegularFileReader::OutsideReason(const QString& ALeadsTo)
{
    return Outside(ALeadsTo).Reason;
}

QString TRegularFileReader::TooLargeReason(qint64 AMaxBytes)
{
    return TooLarge(AMaxBytes).Reason;
}

QString TRegularFileReader::CannotReadText(const QString& AFileName, const QString& AReason)
{
    return GLanguageHandler()->GetMessageFmt(QStringLiteral("Comm.FileSourceUnreadable"),
                                             QStringLiteral("无法读取“%s”：%s"),
                                             {QDir::toNativeSeparators(AFileName), AReason});
}

QString TRegularFileReader::Refusal(const QString& AFileName)
{
    QFile File;
    const TResult Opened = Open(AFileName, KNoLimit, File);
    return Opened.IsRead() ? QString() : CannotReadText(AFileName, Opened.Reason);
}

bool TRegularFileReader::SameContent(const QString& A, const QString& B)
{
    QFile First;
    QFile Second;
    if (!Open(A, KNoLimit, First).IsRead() || !Open(B, KNoLimit, Second).IsRead() || First.size() != Second.size())
        return false;
    for (;;) {
        const QByteArray Chunk = First.read(1 << 16);
        if (Chunk != Second.read(1 << 16))
            return false;
        // The end, or a read that fails (never taken for the same).
        if (Chunk.isEmpty())
            return First.atEnd() && Second.atEnd();
    }
}

bool TRegularFileReader::Holds(const QString& AFileName, const QByteArray& AContent)
{
    QFile File;
    if (!Open(AFileName, KNoLimit, File).IsRead() || File.size() != AContent.size())
        return false;
    qint64 At = 0;
    for (;;) {
        const QByteArray Chunk = File.read(1 << 16);
        if (Chunk.isEmpty())
            return File.atEnd() && At == AContent.size();
        if (QByteArrayView(AContent).sliced(At, std::min<qint64>(Chunk.size(), AContent.size() - At)) != Chunk)
            return false;
        At += Chunk.size();
    }
}
