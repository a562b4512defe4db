/*
 * Caches one matrix per MatrixType, created through the class registry, together with a matching
 * render lock. FLock guards both tables. Render runs a matrix under its own kind's lock, so
 * renders of different kinds can proceed side by side.
 */
#include "card/matrix/typematrixpickermanager.h"

#include "card/matrix/matrixclasses.h"
#include "common/core/classregistry.h"

TypeMatrixPickerManager::TypeMatrixPickerManager()
{
    // The matrix classes must be registered before any GetMatrix looks one up by name.
    RegisterMatrixClasses();
}

TypeMatrixPickerManager::~TypeMatrixPickerManager() = default;

IMatrix& TypeMatrixPickerManager::GetMatrix(MatrixType AType)
{
    std::lock_guard Lock(FLock);
    const int Key = int(AType);
    auto It = FMatrices.find(Key);
    if (It == FMatrices.end()) {
        // If Create throws, nothing has been inserted yet, so a later call tries again.
        std::shared_ptr<IMatrix> Matrix = TClassRegistry<IMatrix>::Instance().Create(GetMatrixClassName(AType));
        It = FMatrices.insert(Key, std::move(Matrix));
        // The render lock is created together with the matrix, so Render always finds a lock for a
        // kind that GetMatrix returned.
        FRenderLocks.insert(Key, std::make_shared<std::mutex>());
    }
    return **It;
}

std::unique_ptr<BinaryMatrixInfo> TypeMatrixPickerManager::Render(MatrixType AType, const DataBase* AData,
                                                                  quint8 AColorKind, const TLedRect& ARect,
                                                                  const TMonitorInfo* AMonitor,
                                                                  const TColorFilterSettings& AFilter)
{
    IMatrix& Matrix = GetMatrix(AType);
    // The lock is copied out under FLock and then locked after FLock is released. A long render of
    // one kind therefore never blocks lookups of other kinds.
    std::shared_ptr<std::mutex> RenderLock;
    {
        std::lock_guard Lock(FLock);
        RenderLock = FRenderLocks.value(int(AType));
    }
    std::lock_guard Lock(*RenderLock);
    Matrix.SetMonitorInfo(AMonitor);
    Matrix.SetColorFilter(AFilter);
    // The monitor and filter are set under the same kind lock as the render, so another render
    // cannot swap them halfway.
    return Matrix.MakeMatrixInfo(AData, AColorKind, ARect);
}

TypeMatrixPickerManager& GetTypeMatrixPickerManager()
{
    static TypeMatrixPickerManager Manager;
    return Manager;
}
