#include "card/matrix/matrixclasses.h"

#include "card/matrix/programmatrix.h"
#include "card/matrix/teletextmatrix.h"
#include "card/matrix/textmatrix.h"
#include "common/classregistry.h"

#include <mutex>

void RegisterMatrixClasses()
{
    static std::once_flag Once;
    std::call_once(Once, [] {
        auto& Registry = TClassRegistry<IMatrix>::Instance();
        Registry.Register<ProgramMatrix>(QStringLiteral("ProgramMatrix"));
        Registry.Register<TextMatrix>(QStringLiteral("TextMatrix"));
        Registry.Register<TeleTextMatrix>(QStringLiteral("TeleTextMatrix"));
    });
}
