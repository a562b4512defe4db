/*
 * Checks the name-keyed factory for TShape. Two derived types are registered and created by name,
 * and Names() lists them in registration order. An unknown name raises EClassNotFound with its
 * message. Registering a name again swaps its type but keeps its place, and Unregister drops the
 * name.
 */
#include "common/core/classregistry.h"

#include <gtest/gtest.h>

namespace {

struct TShape
{
    virtual ~TShape() = default;
    virtual QString Name() const = 0;
};
struct TSquare : TShape { QString Name() const override { return QStringLiteral("square"); } };
struct TRound : TShape { QString Name() const override { return QStringLiteral("round"); } };

} // namespace

TEST(ClassRegistry, CreatesByNameAndReportsUnknownNames)
{
    // TShape lives in an unnamed namespace, so no other file can register into this registry, and
    // Names() can be expected to hold exactly these entries.
    auto& Registry = TClassRegistry<TShape>::Instance();
    Registry.Register<TSquare>(QStringLiteral("Square"));
    Registry.Register<TRound>(QStringLiteral("Round"));
    EXPECT_EQ(Registry.Create(QStringLiteral("Square"))->Name(), QStringLiteral("square"));
    EXPECT_EQ(Registry.Names(), QStringList({"Square", "Round"}));
    try {
        Registry.Create(QStringLiteral("Auto"));
        FAIL() << "expected EClassNotFound";
    } catch (const EClassNotFound& E) {
        EXPECT_EQ(E.Message(), QStringLiteral("Class Auto not found"));
    }
    Registry.Register<TSquare>(QStringLiteral("Round")); // replacing keeps the order
    EXPECT_EQ(Registry.Create(QStringLiteral("Round"))->Name(), QStringLiteral("square"));
    Registry.Unregister(QStringLiteral("Round"));
    EXPECT_FALSE(Registry.IsRegistered(QStringLiteral("Round")));
    EXPECT_EQ(Registry.Names(), QStringList({"Square"}));
}
