// The heap set up at start: one reserved stretch, large blocks from it.
#include "common/core/processheap.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <malloc.h>
#include <unistd.h>

TEST(ProcessHeap, LargeBlocksComeFromTheReservedStretch)
{
    const size_t Reserved = TProcessHeap::PrepareForStart();
    if (Reserved == 0)
        GTEST_SKIP() << "the allocator is not glibc's own heap (a sanitizer build)";
    EXPECT_EQ(Reserved, TProcessHeap::KReserved);
    const char* const End = static_cast<char*>(sbrk(0));
    const char* const Top = End - Reserved - (1 << 20);

    // A window's backing store and a picture: inside the stretch, not in a
    // mapping of their own, and usable.
    const size_t Mapped = mallinfo2().hblkhd;
    for (const size_t Size : {size_t(2) << 20, size_t(8) << 20}) {
        char* const Block = static_cast<char*>(std::malloc(Size));
        ASSERT_NE(Block, nullptr);
        EXPECT_GE(Block, Top);
        EXPECT_LE(Block + Size, End);
        std::memset(Block, 0x5A, Size);
        EXPECT_EQ(Block[Size - 1], 0x5A);
        std::free(Block);
    }
    EXPECT_EQ(mallinfo2().hblkhd, Mapped);
    // Freeing them gave nothing back: the stretch stays for the run.
    EXPECT_EQ(static_cast<char*>(sbrk(0)), End);
}
