/*
 * Keeps one table that pairs AnimateType values with factories for the transition classes. The
 * table is used to register each class in TClassRegistry<Effect> under its type's name, and to
 * answer which types have a class. CreateTransition does not read the table: it asks the registry
 * by name, so it only finds classes that RegisterTransitions has registered. The table is built on
 * the first call of Transitions() and shared after that.
 */
#include "effects/transitions/transitions.h"

#include "common/core/classregistry.h"
#include "effects/transitions/animators/animator01.h"
#include "effects/transitions/animators/animator18.h"
#include "effects/transitions/animators/animator27.h"
#include "effects/transitions/animators/animator28.h"
#include "effects/transitions/animators/animator33.h"
#include "effects/transitions/animators/animator34.h"
#include "effects/transitions/animators/animator39.h"
#include "effects/transitions/animators/animator40.h"
#include "effects/transitions/animators/animator888.h"
#include "effects/transitions/blind.h"
#include "effects/transitions/box.h"
#include "effects/transitions/consecutivemove.h"
#include "effects/transitions/cornerrectangle.h"
#include "effects/transitions/cornertriangle.h"
#include "effects/transitions/curtainfall.h"
#include "effects/transitions/curtainup.h"
#include "effects/transitions/intersperse.h"
#include "effects/transitions/laser.h"
#include "effects/transitions/overlap.h"
#include "effects/transitions/pageturning.h"
#include "effects/transitions/rhombus.h"
#include "effects/transitions/rollingblind.h"
#include "effects/transitions/scallops.h"

namespace {

using TRegistry = TClassRegistry<Effect>;

// The lambda captures nothing and makes a new TClass on every call. It hands the object over as a
// unique_ptr<Effect>, so the caller owns each transition it creates.
template <typename TClass>
TRegistry::TFactory Own()
{
    return [] { return std::unique_ptr<Effect>(new TClass()); };
}

// One row of the table: the type whose name is used as the registry key, and the factory
// registered under it.
struct TTransitionEntry
{
    AnimateType Type;
    TRegistry::TFactory Factory;
};

// Every transition, in the order the classes are registered: Animator01,
// Animator49 to Animator52, Animator06 to Animator48, Animator888 to Animator892.
const std::vector<TTransitionEntry>& Transitions()
{
    // A function-local static, built once on first use and kept until exit. The table holds 53
    // rows. Rows written as AnimateType(6) to AnimateType(48) cast the number straight to the
    // enum, so each one depends on the enumerator with that value.
    static const std::vector<TTransitionEntry> Table = {
        {AnimateType::Animator01, Own<Animator01>()},
        {AnimateType::Animator49, Own<Animator49>()},
        {AnimateType::Animator50, Own<Animator50>()},
        {AnimateType::Animator51, Own<Animator51>()},
        {AnimateType::Animator52, Own<Animator52>()},
        {AnimateType(6), Own<Animator06>()},
        {AnimateType(7), Own<Animator07>()},
        {AnimateType(8), Own<Animator08>()},
        {AnimateType(9), Own<Animator09>()},
        {AnimateType(10), Own<Animator10>()},
        {AnimateType(11), Own<Animator11>()},
        {AnimateType(12), Own<Animator12>()},
        {AnimateType(13), Own<Animator13>()},
        {AnimateType(14), Own<Animator14>()},
        {AnimateType(15), Own<Animator15>()},
        {AnimateType(16), Own<Animator16>()},
        {AnimateType(17), Own<Animator17>()},
        {AnimateType(18), Own<Animator18>()},
        {AnimateType(19), Own<Animator19>()},
        {AnimateType(20), Own<Animator20>()},
        {AnimateType(21), Own<Animator21>()},
        {AnimateType(22), Own<Animator22>()},
        {AnimateType(23), Own<Animator23>()},
        {AnimateType(24), Own<Animator24>()},
        {AnimateType(25), Own<Animator25>()},
        {AnimateType(26), Own<Animator26>()},
        {AnimateType(27), Own<Animator27>()},
        {AnimateType(28), Own<Animator28>()},
        {AnimateType(29), Own<Animator29>()},
        {AnimateType(30), Own<Animator30>()},
        {AnimateType(31), Own<Animator31>()},
        {AnimateType(32), Own<Animator32>()},
        {AnimateType(33), Own<Animator33>()},
        {AnimateType(34), Own<Animator34>()},
        {AnimateType(35), Own<Animator35>()},
        {AnimateType(36), Own<Animator36>()},
        {AnimateType(37), Own<Animator37>()},
        {AnimateType(38), Own<Animator38>()},
        {AnimateType(39), Own<Animator39>()},
        {AnimateType(40), Own<Animator40>()},
        {AnimateType(41), Own<Animator41>()},
        {AnimateType(42), Own<Animator42>()},
        {AnimateType(43), Own<Animator43>()},
        {AnimateType(44), Own<Animator44>()},
        {AnimateType(45), Own<Animator45>()},
        {AnimateType(46), Own<Animator46>()},
        {AnimateType(47), Own<Animator47>()},
        {AnimateType(48), Own<Animator48>()},
        {AnimateType::Animator888, Own<Animator888>()},
        {AnimateType::Animator889, Own<Animator889>()},
        {AnimateType::Animator890, Own<Animator890>()},
        {AnimateType::Animator891, Own<Animator891>()},
        {AnimateType::Animator892, Own<Animator892>()},
    };
    return Table;
}

} // namespace

void RegisterTransitions()
{
    // Registering a name again replaces its class by the same one, so a
    // second call changes nothing.
    TRegistry& Registry = TRegistry::Instance();
    // Rows are registered in table order, each under GetAnimateTypeName of its type. Two types
    // with the same name would share one registry entry, and the later row would be the one
    // registered.
    for (const TTransitionEntry& Entry : Transitions()) {
        const QString Name = GetAnimateTypeName(Entry.Type);
        Registry.Register(Name, Entry.Factory);
    }
}

bool HasOwnTransition(AnimateType Type)
{
    // A linear scan of the table that never touches the registry, so the answer is the same before
    // and after RegisterTransitions.
    for (const TTransitionEntry& Entry : Transitions()) {
        if (Entry.Type == Type)
            return true;
    }
    return false;
}

std::unique_ptr<Effect> CreateTransition(AnimateType Type)
{
    // The lookup goes by name, so it needs RegisterTransitions to have run; each call returns a
    // new object from the registered factory.
    return TRegistry::Instance().Create(GetAnimateTypeName(Type));
}
