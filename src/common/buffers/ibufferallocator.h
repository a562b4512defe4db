// Hands out byte buffers of at least a requested size.
#pragma once

#include "common/buffers/ibuffer.h"

#include <memory>

class IBufferAllocator
{
public:
    virtual ~IBufferAllocator() = default;

    // A new buffer with a capacity of at least Size bytes, Size 0 and Position
    // 0; the caller owns it. Raises ELedException for a Size it cannot serve.
    virtual std::unique_ptr<IBuffer> Allocate(int Size) = 0;
};
