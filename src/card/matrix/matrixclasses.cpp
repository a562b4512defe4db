/*
 * Registers ten matrix classes with the process-wide IMatrix class registry, each under the name
 * GetMatrixClassName gives for its kind, so a matrix can be made from its class name alone.
 * RegisterMatrixClasses must run before any look-up by name.
 */
#include "card/matrix/matrixclasses.h"

#include "card/matrix/charmatrix.h"
#include "card/matrix/clockmatrix.h"
#include "card/matrix/dialmatrix.h"
#include "card/matrix/dynamicbackgroundmatrix.h"
#include "card/matrix/dynamictextmatrix.h"
#include "card/matrix/programmatrix.h"
#include "card/matrix/temperaturematrix.h"
#include "card/matrix/timingmatrix.h"
#include "card/matrix/teletextmatrix.h"
#include "card/matrix/textmatrix.h"
#include "common/core/classregistry.h"

#include <mutex>

void RegisterMatrixClasses()
{
    // std::call_once runs the block a single time per process, even when several threads call at
    // once, so repeated calls register nothing twice.
    static std::once_flag Once;
    std::call_once(Once, [] {
        auto& Registry = TClassRegistry<IMatrix>::Instance();
        Registry.Register<ProgramMatrix>(QStringLiteral("ProgramMatrix"));
        Registry.Register<TextMatrix>(QStringLiteral("TextMatrix"));
        Registry.Register<TeleTextMatrix>(QStringLiteral("TeleTextMatrix"));
        Registry.Register<ClockMatrix>(QStringLiteral("ClockMatrix"));
        Registry.Register<DialMatrix>(QStringLiteral("DialMatrix"));
        Registry.Register<DynamicTextMatrix>(QStringLiteral("DynamicTextMatrix"));
        Registry.Register<DynamicBackgroundMatrix>(QStringLiteral("DynamicBackgroundMatrix"));
        Registry.Register<TimingMatrix>(QStringLiteral("TimingMatrix"));
        Registry.Register<TemperatureMatrix>(QStringLiteral("TemperatureMatrix"));
        Registry.Register<CharMatrix>(QStringLiteral("CharMatrix"));
    });
}
