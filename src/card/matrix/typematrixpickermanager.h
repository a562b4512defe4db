// Keeps one matrix per kind of card dot data, created on first use by its
// class name through the class registry, and runs it for an area. One
// instance for the process (GetTypeMatrixPickerManager). Rendering for the
// card runs on one worker at a time; the manager guards its table, and a
// render of one kind is not interleaved with another render of that kind.
#pragma once

#include "card/matrix/imatrix.h"
#include "card/matrix/matrixtype.h"

#include <QHash>

#include <memory>
#include <mutex>

class TypeMatrixPickerManager
{
public:
    TypeMatrixPickerManager();
    ~TypeMatrixPickerManager();
    TypeMatrixPickerManager(const TypeMatrixPickerManager&) = delete;
    TypeMatrixPickerManager& operator=(const TypeMatrixPickerManager&) = delete;

    // The matrix of AType, created on first use and kept. Raises
    // EClassNotFound ("Class %s not found") for a kind without a class
    // (mtLunar); nothing is kept then.
    IMatrix& GetMatrix(MatrixType AType);
    // GetMatrix, SetMonitorInfo (AMonitor), SetColorFilter (AFilter),
    // MakeMatrixInfo. The caller owns the info; null when the matrix makes
    // none (no data given).
    std::unique_ptr<BinaryMatrixInfo> Render(MatrixType AType, const DataBase* AData, quint8 AColorKind,
                                             const TLedRect& ARect, const TMonitorInfo* AMonitor,
                                             const TColorFilterSettings& AFilter);

private:
    std::mutex FLock;
    QHash<int, std::shared_ptr<IMatrix>> FMatrices;
    // One lock per kind, so that two renders of the same kind do not mix
    // their screens.
    QHash<int, std::shared_ptr<std::mutex>> FRenderLocks;
};

// The process's manager, created on first use.
TypeMatrixPickerManager& GetTypeMatrixPickerManager();
