// The kinds of card dot data. The matrix class of a kind is named after the
// kind without its "mt" prefix, followed by "Matrix".
#pragma once

#include <QString>

enum class MatrixType : int
{
    mtProgram = 0,
    mtText = 1,
    mtTeleText = 2,
    mtClock = 3,
    mtDial = 4,
    mtDynamicText = 5,
    mtDynamicBackground = 6,
    mtTiming = 7,
    mtLunar = 8,
    mtTemperature = 9,
    mtChar = 10,
};

// "mtProgram" .. "mtChar"; an empty text for a value outside the kinds.
QString GetMatrixTypeName(MatrixType AType);
// The class name of a kind: "ProgramMatrix" for mtProgram.
QString GetMatrixClassName(MatrixType AType);
