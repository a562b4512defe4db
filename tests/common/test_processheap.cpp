// The heap set up at start: one reserved stretch, large blocks from it.
#include "common/core/processheap.h"

#include "support/freshprocess.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <malloc.h>
#include <unistd.h>

namespace {

const char* const KFreshProcess = "LEDSIGN_TEST_FRESH_PROCESS";

} // namespace

// The set-up belongs to the start of a process, before the heap holds freed
// blocks of its own: the test runs again alone in a process of its own.
TEST(ProcessHeap, LargeBlocksComeFromTheReservedStretch)
{
    if (!qEnvironmentVariableIsSet(KFreshProcess)) {
        FreshProcess::ExpectCasePasses(KFreshProcess, QStringLiteral("1"),
                                       QStringLiteral("ProcessHeap.LargeBlocksComeFromTheReservedStretch"), true);
        return;
    }

    // A sanitizer's allocator, standing in for glibc's, takes no settings.
    if (mallopt(M_MMAP_THRESHOLD, 128 << 10) != 1)
        GTEST_SKIP() << "the allocator is not glibc's own";
    const size_t Reserved = TProcessHeap::PrepareForStart();
    ASSERT_EQ(Reserved, TProcessHeap::KReserved);
    const char* const End = static_cast<char*>(sbrk(0));
    const char* const Start = End - Reserved - (1 << 20);

    // A window's backing store and a picture: inside the stretch, not in a
    // mapping of their own, and usable.
    const size_t Mapped = mallinfo2().hblkhd;
    for (const size_t Size : {size_t(2) << 20, size_t(8) << 20}) {
        char* const Block = static_cast<char*>(std::malloc(Size));
        ASSERT_NE(Block, nullptr);
        EXPECT_GE(Block, Start);
        EXPECT_LE(Block + Size, End);
        std::memset(Block, 0x5A, Size);
        EXPECT_EQ(Block[Size - 1], 0x5A);
        std::free(Block);
    }
    EXPECT_EQ(mallinfo2().hblkhd, Mapped);
    // Freeing them gave nothing back: the stretch stays for the run.
    EXPECT_EQ(static_cast<char*>(sbrk(0)), End);
}
