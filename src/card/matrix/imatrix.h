// The one interface of the matrices: each turns one region (or a program)
// into its matrix info for the card. Matrices are created by class name
// through the class registry and kept by TypeMatrixPickerManager.
#pragma once

#include "card/matrix/binary/binarymatrixinfo.h"
#include "common/colour/colorfilter.h"
#include "common/graphics/ledrect.h"

#include <memory>

class DataBase;
class TMonitorInfo;

class IMatrix
{
public:
    virtual ~IMatrix() = default;

    // The info of AData (a region, or a program for the program and
    // background matrices); null when AData is null or of another kind.
    // AColorKind is the screen's colour mode + 1; ARect the screen's bounds.
    // Raises ELedException when the area cannot be packed for the card.
    virtual std::unique_ptr<BinaryMatrixInfo> MakeMatrixInfo(const DataBase* AData, quint8 AColorKind,
                                                             const TLedRect& ARect) = 0;
    // The screen the next MakeMatrixInfo packs for (not owned).
    virtual void SetMonitorInfo(const TMonitorInfo* AMonitor) = 0;
    // The colour filter the next MakeMatrixInfo filters with: the build's
    // value, never the shared filter.
    virtual void SetColorFilter(const TColorFilterSettings& AFilter) = 0;
};
