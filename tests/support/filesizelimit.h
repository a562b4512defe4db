// A full disk for the writes of one test: while the object lives, no file of
// the process may grow past the given size (writes past it fail as they do on
// a full disk). Does nothing where the system has no such limit.
#pragma once

#include <QtGlobal>

#if defined(Q_OS_UNIX)
#include <csignal>
#include <sys/resource.h>
#endif

class TFileSizeLimit
{
public:
    explicit TFileSizeLimit(unsigned long long Bytes)
    {
#if defined(Q_OS_UNIX)
        getrlimit(RLIMIT_FSIZE, &FOld);
        FOldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit Limit = FOld;
        Limit.rlim_cur = Bytes;
        setrlimit(RLIMIT_FSIZE, &Limit);
#else
        Q_UNUSED(Bytes);
#endif
    }
    ~TFileSizeLimit()
    {
#if defined(Q_OS_UNIX)
        setrlimit(RLIMIT_FSIZE, &FOld);
        std::signal(SIGXFSZ, FOldHandler);
#endif
    }
    TFileSizeLimit(const TFileSizeLimit&) = delete;
    TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

#if defined(Q_OS_UNIX)
private:
    rlimit FOld {};
    void (*FOldHandler)(int) = nullptr;
#endif
};
