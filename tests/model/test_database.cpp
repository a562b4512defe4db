/*
 * Checks that DataBase can serve as a polymorphic base, so dynamic_cast reaches a derived type
 * through a base pointer.
 */
#include "model/database.h"

#include <gtest/gtest.h>

TEST(DataBase, IsAPolymorphicBase)
{
    struct TDerived : DataBase {};
    std::unique_ptr<DataBase> Object = std::make_unique<TDerived>();
    EXPECT_NE(dynamic_cast<TDerived*>(Object.get()), nullptr);
}
