#include "common/core/processheap.h"

#include <cstdint>
#include <cstdlib>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#include <utility>

namespace {

constexpr uintptr_t KHugePage = uintptr_t(2) << 20;
// Above the sizes the allocator keeps per thread and in its fast lists.
constexpr size_t KKeeperBytes = 64 << 10;
constexpr int KKeeperTries = 8;
// The keeper lives for the run.
void* GKeeper = nullptr;

} // namespace

size_t TProcessHeap::PrepareForStart()
{
    if (mallopt(M_MMAP_THRESHOLD, int(KHeapBlockLimit)) != 1)
        return 0;
    // The heap grows by the reserve in one step. A block allocated after it
    // keeps the reserve, once freed, below the heap's end, where it is never
    // given back; later blocks are cut from its start. The first blocks
    // asked for may be earlier free ones; those are given back. (Volatile: a
    // block allocated and freed unused may be left out entirely.)
    void* volatile Reserve = std::malloc(KReserved);
    const uintptr_t ReserveAt = uintptr_t(Reserve);
    void* Tried[KKeeperTries] = {};
    void* Keeper = nullptr;
    for (int Try = 0; Try < KKeeperTries && ReserveAt != 0 && !Keeper; ++Try) {
        Tried[Try] = std::malloc(KKeeperBytes);
        if (uintptr_t(Tried[Try]) > ReserveAt)
            std::swap(Keeper, Tried[Try]);
    }
    for (void* Block : Tried)
        std::free(Block);
    const uintptr_t After = uintptr_t(sbrk(0));
    std::free(Reserve);
    // Both blocks in the heap's one piece, the keeper after the reserve.
    if (!Keeper || ReserveAt + KReserved > uintptr_t(Keeper) || uintptr_t(Keeper) >= After) {
        std::free(Keeper);
        return 0;
    }
    // Huge pages up to the last 2 MB boundary below the keeper, whose pages
    // stay small ones: only the stretch in use becomes resident.
    const uintptr_t Start = (ReserveAt + KHugePage - 1) & ~(KHugePage - 1);
    const uintptr_t End = uintptr_t(Keeper) & ~(KHugePage - 1);
    GKeeper = Keeper;
    if (End > Start)
        madvise(reinterpret_cast<void*>(Start), End - Start, MADV_HUGEPAGE); // advice only
    return KReserved;
}
