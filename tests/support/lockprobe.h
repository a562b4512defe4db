// Which other process holds a record lock on a file, seen from outside as
// another program sees it: a child process is forked, opens the file and
// asks the system (fcntl F_GETLK) which process holds a lock that a write
// lock on the given bytes would conflict with. A process never sees its own
// locks this way, hence the child. The child only makes system calls that
// are safe after a fork in a program with threads, and ends at once.
#pragma once

#include <QFile>
#include <QString>

#if defined(Q_OS_UNIX)
#include <fcntl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace LockProbe {

// The bytes SQLite's readers lock in a database file (its "shared" range:
// the pending byte + 2, 510 bytes); a connection holds a lock there for as
// long as it reads, and in WAL mode for as long as it is open.
constexpr long long KSqliteSharedFirst = 0x40000000LL + 2;
constexpr long long KSqliteSharedSize = 510;

// The process id of a process that holds a lock on ABytes bytes of AFileName
// from AStart which a write lock would conflict with; 0 when none does, -1
// when it cannot be told (the file does not open, no fork).
inline long long LockHolder(const QString& AFileName, long long AStart = KSqliteSharedFirst,
                            long long ABytes = KSqliteSharedSize)
{
#if defined(Q_OS_UNIX)
    const QByteArray Name = QFile::encodeName(AFileName);
    int Pipe[2];
    if (::pipe(Pipe) != 0)
        return -1;
    const pid_t Child = ::fork();
    if (Child < 0) {
        ::close(Pipe[0]);
        ::close(Pipe[1]);
        return -1;
    }
    if (Child == 0) {
        long long Holder = -1;
        const int Handle = ::open(Name.constData(), O_RDONLY);
        if (Handle >= 0) {
            struct flock Lock = {};
            Lock.l_type = F_WRLCK;
            Lock.l_whence = SEEK_SET;
            Lock.l_start = off_t(AStart);
            Lock.l_len = off_t(ABytes);
            if (::fcntl(Handle, F_GETLK, &Lock) == 0)
                Holder = Lock.l_type == F_UNLCK ? 0 : (long long)(Lock.l_pid);
        }
        const ssize_t Written = ::write(Pipe[1], &Holder, sizeof(Holder));
        ::_exit(Written == ssize_t(sizeof(Holder)) ? 0 : 1);
    }
    ::close(Pipe[1]);
    long long Holder = -1;
    if (::read(Pipe[0], &Holder, sizeof(Holder)) != ssize_t(sizeof(Holder)))
        Holder = -1;
    ::close(Pipe[0]);
    int Status = 0;
    ::waitpid(Child, &Status, 0);
    return Holder;
#else
    Q_UNUSED(AFileName);
    Q_UNUSED(AStart);
    Q_UNUSED(ABytes);
    return -1;
#endif
}

} // namespace LockProbe
