#include "effects/transitions.h"

#include "common/classregistry.h"
#include "effects/animator01.h"
#include "effects/animator18.h"
#include "effects/animator27.h"
#include "effects/animator28.h"
#include "effects/animator33.h"
#include "effects/animator34.h"
#include "effects/animator39.h"
#include "effects/animator40.h"
#include "effects/animator888.h"
#include "effects/cornerrectangle.h"
#include "effects/cornertriangle.h"

namespace {

using TRegistry = TClassRegistry<Effect>;

template <typename TClass>
TRegistry::TFactory Own()
{
    return [] { return std::unique_ptr<Effect>(new TClass()); };
}

// A value of one of the transition families, which are not built yet: it is
// played by the immediate display.
const TRegistry::TFactory Family;

struct TTransitionEntry
{
    AnimateType Type;
    TRegistry::TFactory Factory; // empty for a family value
};

// Every transition, in the order the classes are registered: Animator01,
// Animator49 to Animator52, Animator06 to Animator48, Animator888 to Animator892.
const std::vector<TTransitionEntry>& Transitions()
{
    static const std::vector<TTransitionEntry> Table = {
        {AnimateType::Animator01, Own<Animator01>()},
        {AnimateType::Animator49, Family},
        {AnimateType::Animator50, Family},
        {AnimateType::Animator51, Family},
        {AnimateType::Animator52, Family},
        {AnimateType(6), Family}, // Animator06
        {AnimateType(7), Family}, // Animator07
        {AnimateType(8), Family}, // Animator08
        {AnimateType(9), Family}, // Animator09
        {AnimateType(10), Family}, // Animator10
        {AnimateType(11), Family}, // Animator11
        {AnimateType(12), Family}, // Animator12
        {AnimateType(13), Family}, // Animator13
        {AnimateType(14), Family}, // Animator14
        {AnimateType(15), Family}, // Animator15
        {AnimateType(16), Family}, // Animator16
        {AnimateType(17), Family}, // Animator17
        {AnimateType(18), Own<Animator18>()},
        {AnimateType(19), Family}, // Animator19
        {AnimateType(20), Family}, // Animator20
        {AnimateType(21), Family}, // Animator21
        {AnimateType(22), Family}, // Animator22
        {AnimateType(23), Family}, // Animator23
        {AnimateType(24), Family}, // Animator24
        {AnimateType(25), Family}, // Animator25
        {AnimateType(26), Family}, // Animator26
        {AnimateType(27), Own<Animator27>()},
        {AnimateType(28), Own<Animator28>()},
        {AnimateType(29), Family}, // Animator29
        {AnimateType(30), Family}, // Animator30
        {AnimateType(31), Family}, // Animator31
        {AnimateType(32), Family}, // Animator32
        {AnimateType(33), Own<Animator33>()},
        {AnimateType(34), Own<Animator34>()},
        {AnimateType(35), Family}, // Animator35
        {AnimateType(36), Family}, // Animator36
        {AnimateType(37), Family}, // Animator37
        {AnimateType(38), Family}, // Animator38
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
        {AnimateType::Animator889, Family},
        {AnimateType::Animator890, Family},
        {AnimateType::Animator891, Family},
        {AnimateType::Animator892, Family},
    };
    return Table;
}

} // namespace

void RegisterTransitions()
{
    // Registering a name again replaces its class by the same one, so a
    // second call changes nothing.
    TRegistry& Registry = TRegistry::Instance();
    for (const TTransitionEntry& Entry : Transitions()) {
        const QString Name = GetAnimateTypeName(Entry.Type);
        if (Entry.Factory)
            Registry.Register(Name, Entry.Factory);
        else
            Registry.Register<Animator01>(Name);
    }
}

bool HasOwnTransition(AnimateType Type)
{
    for (const TTransitionEntry& Entry : Transitions()) {
        if (Entry.Type == Type)
            return bool(Entry.Factory);
    }
    return false;
}

std::unique_ptr<Effect> CreateTransition(AnimateType Type)
{
    return TRegistry::Instance().Create(GetAnimateTypeName(Type));
}
