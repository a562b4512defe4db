/*
 * Builds a program file's matrix info with only the program's running border frames; data that is
 * not a TProgramInfo gives null.
 */
#include "card/matrix/programmatrix.h"

#include "model/program/programinfo.h"
#include "model/screen/cardvalues.h"

std::unique_ptr<BinaryMatrixInfo> ProgramMatrix::MakeMatrixInfo(const DataBase* AData, quint8 AColorKind,
                                                                const TLedRect&)
{
    const auto* Program = dynamic_cast<const TProgramInfo*>(AData);
    if (!Program)
        return nullptr;
    auto Info = std::make_unique<BinaryMatrixInfo>();
    MakeBorderMatrix(GetProgramFlashBorder(*Program), *Info, AColorKind);
    Info->BodyLength = ClampBodyLength(GetTotalByteSize(Info->BorderFrames) + 10);
    return Info;
}
