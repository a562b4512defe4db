// Renders one region (or program) through the matrix picker as the card-file
// builder does, and hands back the matrix info of the kind a test expects.
#pragma once

#include "card/matrix/typematrixpickermanager.h"
#include "model/screen/cardvalues.h"
#include "model/screen/monitorinfo.h"

#include <memory>

// The info made for AData on AMonitor's screen; null when the matrix made
// none or one of another kind.
template <typename TInfo>
std::unique_ptr<TInfo> RenderMatrix(MatrixType AType, const DataBase& AData, const TMonitorInfo& AMonitor)
{
    std::unique_ptr<BinaryMatrixInfo> Info = GetTypeMatrixPickerManager().Render(
        AType, &AData, GetScreenCardColorCode(AMonitor), AMonitor.GetBounds(), &AMonitor, GetColorFilter().Settings());
    auto* Kind = dynamic_cast<TInfo*>(Info.get());
    if (Kind)
        Info.release();
    return std::unique_ptr<TInfo>(Kind);
}
