/*
 * Checks that VertAlignmentFromInt maps 0, 1 and 2 to top, centre and bottom.
 */
#include "render/richtext/vertalignment.h"

#include <gtest/gtest.h>

TEST(VertAlignment, StoredValues)
{
    EXPECT_EQ(VertAlignmentFromInt(0), vaTop);
    EXPECT_EQ(VertAlignmentFromInt(1), vaCenter);
    EXPECT_EQ(VertAlignmentFromInt(2), vaBottom);
    // Values past either end fall back to vaTop.
    EXPECT_EQ(VertAlignmentFromInt(7), vaTop);
    EXPECT_EQ(VertAlignmentFromInt(-1), vaTop);
}
