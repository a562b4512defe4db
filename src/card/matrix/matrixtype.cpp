/*
 * Turns a matrix kind into its enumerator's name and the class name built from it.
 */
#include "card/matrix/matrixtype.h"

#include <array>

QString GetMatrixTypeName(MatrixType AType)
{
    static const std::array<const char*, 11> Names = {
        "mtProgram", "mtText",   "mtTeleText", "mtClock",       "mtDial", "mtDynamicText",
        "mtDynamicBackground",   "mtTiming",   "mtLunar",       "mtTemperature", "mtChar"};
    const int Index = int(AType);
    // A value cast from outside 0..10 gets an empty name.
    if (Index < 0 || Index >= int(Names.size()))
        return {};
    return QString::fromLatin1(Names[size_t(Index)]);
}

QString GetMatrixClassName(MatrixType AType)
{
    // mid(2) drops "mt": mtDynamicText gives "DynamicTextMatrix"; an out-of-range kind gives
    // "Matrix".
    return QStringLiteral("%1Matrix").arg(GetMatrixTypeName(AType).mid(2));
}
