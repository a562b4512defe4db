/*
 * Checks the name GetAnimateTypeName returns for each value; values past the last type, or
 * negative, give an empty name.
 */
#include "effects/transitions/animatetype.h"

#include <gtest/gtest.h>

TEST(AnimateType, NamesFollowTheClassNames)
{
    struct Case { int Value; const char* Name; };
    // Names do not follow the numbers: 2 gives Animator49.
    const Case Cases[] = {{0, "Auto"}, {1, "Animator01"}, {2, "Animator49"}, {5, "Animator52"}, {6, "Animator06"},
                          {48, "Animator48"}, {49, "Animator888"}, {53, "Animator892"}, {54, ""}, {-1, ""}};
    for (const Case& C : Cases)
        EXPECT_EQ(GetAnimateTypeName(C.Value), QString::fromLatin1(C.Name)) << C.Value;
}
