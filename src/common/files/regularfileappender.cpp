#include "common/files/regularfileappender.h"

#include "common/files/regularfilereader.h"
#include "common/files/safefilewriter.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#if defined(Q_OS_UNIX)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

using TState = TRegularFileReader::TState;

// How often the name is looked at: what it holds may change between the
// look and the open (a file made or removed meanwhile, something put there),
// and each change is looked at again, but not without end.
constexpr int KLooks = 3;

#if defined(Q_OS_UNIX)
// Opens ANative for appending without waiting; AMake makes it, and fails
// when anything has the name by then (a link to nothing is never followed
// to make its target). The handle, or -1 with errno set.
int OpenHandle(const QByteArray& ANative, bool AMake)
{
    const int Flags = O_WRONLY | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (AMake ? O_CREAT | O_EXCL : 0);
    return ::open(ANative.constData(), Flags, 0666);
}

// Whether AHandle is open on a regular file; it is made to wait on writes
// again, as a file opened plainly does.
bool KeepIfRegular(int AHandle)
{
    struct stat Opened = {};
    if (::fstat(AHandle, &Opened) != 0 || !S_ISREG(Opened.st_mode))
        return false;
    const int Flags = ::fcntl(AHandle, F_GETFL);
    if (Flags >= 0)
        ::fcntl(AHandle, F_SETFL, Flags & ~O_NONBLOCK);
    return true;
}

// Whether the failed open's errno AError says the name changed since it was
// looked at: made meanwhile, removed meanwhile, or a named pipe now.
bool ChangedMeanwhile(int AError, bool AMake)
{
    return (AMake && AError == EEXIST) || (!AMake && AError == ENOENT) || AError == ENXIO;
}
#endif

} // namespace

TRegularFileAppender::TResult TRegularFileAppender::Open(const QString& AFileName, QFile& AFile)
{
    AFile.close();
    TResult Result;
    for (int Look = 0; Look < KLooks; ++Look) {
        const TRegularFileReader::TResult Found = TRegularFileReader::Check(AFileName, TRegularFileReader::KNoLimit);
        if (Found.State == TState::Unreadable) {
            Result.Reason = Found.Reason;
            return Result;
        }
        if (Found.State == TState::NotRegular) {
            const QString Kept = TSafeFileWriter::FreeKeptName(AFileName);
            try {
                TSafeFileWriter::MoveEntry(AFileName, Kept);
            } catch (const EFileWriteError& Error) {
                Result.Reason = Error.Message();
                return Result;
            }
            Result.SetAsideAs = Kept;
            Result.Reason = Found.Reason;
            continue;
        }
        const bool Make = Found.State == TState::Missing;
#if defined(Q_OS_UNIX)
        const int Handle = OpenHandle(QFile::encodeName(AFileName), Make);
        if (Handle < 0) {
            const int Error = errno;
            if (ChangedMeanwhile(Error, Make))
                continue;
            Result.Reason = QString::fromLocal8Bit(std::strerror(Error));
            return Result;
        }
        if (!KeepIfRegular(Handle)) {
            // Put there since the look: it is looked at (and set aside) again.
            ::close(Handle);
            continue;
        }
        if (!AFile.open(Handle, QIODevice::WriteOnly | QIODevice::Append, QFileDevice::AutoCloseHandle)) {
            ::close(Handle);
            Result.Reason = AFile.errorString();
            return Result;
        }
#else
        Q_UNUSED(Make);
        AFile.setFileName(AFileName);
        if (!AFile.open(QIODevice::WriteOnly | QIODevice::Append)) {
            Result.Reason = AFile.errorString();
            return Result;
        }
#endif
        Result.Opened = true;
        if (Result.SetAsideAs.isEmpty())
            Result.Reason.clear();
        return Result;
    }
    // Changed at every look.
    Result.Reason = QString::fromLocal8Bit(std::strerror(EAGAIN));
    return Result;
}
