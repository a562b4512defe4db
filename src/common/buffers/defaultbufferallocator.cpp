#include "common/buffers/defaultbufferallocator.h"

#include "common/buffers/bufferfactory.h"
#include "common/core/ledexception.h"

#include <algorithm>

std::unique_ptr<IBuffer> DefaultBufferAllocator::Allocate(int Size)
{
    if (Size <= 0)
        throw ELedException(QStringLiteral("size,分配的缓冲容量必须大于0。"));
    // The card-file and frame builders check their sizes before asking; the
    // allocator refuses too, so that no caller can ask for unbounded memory.
    if (Size > BufferFactory::GetMaxBufferLength())
        throw ELedException(
            QStringLiteral("size,分配的缓冲容量不能大于%1。").arg(BufferFactory::GetMaxBufferLength()));
    int Capacity = Size;
    if (Size <= SizeClasses.back())
        Capacity = *std::lower_bound(SizeClasses.begin(), SizeClasses.end(), Size);
    return std::make_unique<PooledByteArrayBuffer>(Capacity);
}
