/*
 * Each call builds a fresh DefaultBufferAllocator; Allocate borrows one just to make the buffer.
 */
#include "common/buffers/bufferfactory.h"

#include "common/buffers/defaultbufferallocator.h"

std::unique_ptr<IBufferAllocator> BufferFactory::GetAllocator()
{
    return std::make_unique<DefaultBufferAllocator>();
}

std::unique_ptr<IBuffer> BufferFactory::Allocate(int Size)
{
    return GetAllocator()->Allocate(Size);
}
