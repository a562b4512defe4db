// A cap on the memory a process may take for its data (the system's data
// limit, which counts every private writable mapping): a read that must stay
// bounded but grows without end then fails at once for want of memory,
// instead of taking the machine's memory until a test's wait runs out.
// Sanitizer builds reserve their shadow memory as such data; there the cap
// is not set.
#pragma once

#include <QtGlobal>

#if defined(Q_OS_LINUX)
#include <sys/resource.h>
#endif

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
#define LEDSIGN_MEMORY_CAP_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define LEDSIGN_MEMORY_CAP_SANITIZED 1
#endif

namespace MemoryCap {

// About ten times what the program takes for a whole start.
constexpr qint64 KProgramBytes = qint64(1) << 30;

#if defined(Q_OS_LINUX) && !defined(LEDSIGN_MEMORY_CAP_SANITIZED)
// Lowers the soft limit of AResource to ABytes where the hard limit allows.
inline void Cap(int AResource, qint64 ABytes)
{
    struct rlimit Limit = {};
    if (::getrlimit(AResource, &Limit) != 0)
        return;
    if (Limit.rlim_max == RLIM_INFINITY || rlim_t(ABytes) < Limit.rlim_max)
        Limit.rlim_cur = rlim_t(ABytes);
    ::setrlimit(AResource, &Limit);
}
#else
inline void Cap(int, qint64) {}
#endif

// Caps the calling process (or, from a child-process modifier, the program
// it is about to become) at ABytes of data. Safe in a child between fork and
// exec.
inline void Apply(qint64 ABytes = KProgramBytes)
{
#if defined(Q_OS_LINUX)
    Cap(RLIMIT_DATA, ABytes);
#else
    (void)ABytes;
#endif
}

// Caps the address space of the calling process (or of the program it is
// about to become) at ABytes: every mapping counts, shared and read-only
// ones too. Safe in a child between fork and exec; not set in sanitizer
// builds either.
inline void ApplyAddressSpace(qint64 ABytes)
{
#if defined(Q_OS_LINUX)
    Cap(RLIMIT_AS, ABytes);
#else
    (void)ABytes;
#endif
}

} // namespace MemoryCap
