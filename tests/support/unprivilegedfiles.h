// Permissions for the file accesses of one test: while the object lives, the
// files the calling thread opens, creates and lists are checked as an
// ordinary user's would be, also where the tests run as root (who may read
// and write any file whatever its permission bits). As root, the thread's
// file-system user and group become "nobody"'s (65534) for that time; the
// files and folders the thread must still reach then need permissions for
// others. As any other user nothing changes: the bits hold already.
#pragma once

#include <QtGlobal>

#if defined(Q_OS_LINUX)
#include <sys/fsuid.h>
#include <unistd.h>
#endif

class TUnprivilegedFiles
{
public:
    TUnprivilegedFiles()
    {
#if defined(Q_OS_LINUX)
        if (::geteuid() == 0) {
            // Only this thread's file-system identity changes.
            FOldGroup = ::setfsgid(KNobody);
            FOldUser = ::setfsuid(KNobody);
            FActive = true;
        }
#endif
    }
    ~TUnprivilegedFiles()
    {
#if defined(Q_OS_LINUX)
        if (FActive) {
            ::setfsuid(FOldUser);
            ::setfsgid(FOldGroup);
        }
#endif
    }
    TUnprivilegedFiles(const TUnprivilegedFiles&) = delete;
    TUnprivilegedFiles& operator=(const TUnprivilegedFiles&) = delete;

private:
#if defined(Q_OS_LINUX)
    static constexpr int KNobody = 65534;
    int FOldUser = 0;
    int FOldGroup = 0;
    bool FActive = false;
#endif
};
