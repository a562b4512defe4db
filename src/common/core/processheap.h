// The program's heap, set up before start-up allocates much. Large blocks
// (pictures, window backing stores) come from the heap instead of a fresh
// mapping each, and the heap's first stretch is reserved at once and backed
// by transparent huge pages where the system allows them. A first write to
// a page costs a fault; on virtual machines one costs about 10 µs, and a
// start touches about a thousand of them: in huge pages that is one fault
// per 2 MB instead of one per 4 KB.
#pragma once

#include <cstddef>

class TProcessHeap
{
public:
    // Blocks up to this size come from the heap: glibc's own limit for its
    // adaptive threshold, which a long run reaches anyway.
    static constexpr size_t KHeapBlockLimit = size_t(32) << 20;
    // The stretch reserved (address space; pages become resident as they
    // are written).
    static constexpr size_t KReserved = size_t(24) << 20;

    // Call first thing in main, before any thread starts. Returns the bytes
    // reserved: 0 when the allocator is not glibc's own heap or the heap
    // cannot grow in one piece (nothing is reserved then).
    static size_t PrepareForStart();
};
