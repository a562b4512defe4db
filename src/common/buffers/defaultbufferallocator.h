// The allocator behind BufferFactory: rounds small requests up to a few fixed
// size classes and makes a new zero-filled buffer for every request (nothing
// is pooled or reused).
#pragma once

#include "common/buffers/bytearraybuffer.h"
#include "common/buffers/ibufferallocator.h"

#include <array>

class DefaultBufferAllocator : public IBufferAllocator
{
public:
    // The class of every buffer this allocator hands out.
    class PooledByteArrayBuffer : public ByteArrayBuffer
    {
    public:
        using ByteArrayBuffer::ByteArrayBuffer;
        QString ClassName() const override { return QStringLiteral("PooledByteArrayBuffer"); }

    protected:
        void FreeStorage() override { ByteArrayBuffer::FreeStorage(); }
    };

    // The size classes in bytes, smallest first.
    static constexpr std::array<int, 8> SizeClasses{256, 512, 768, 1024, 1280, 1536, 1792, 2048};

    // A Size up to 2048 gets the first size class that holds it, a larger one
    // exactly Size bytes. Raises "size,分配的缓冲容量必须大于0。" for a Size of 0
    // or less, and ELedException for a Size above
    // BufferFactory::GetMaxBufferLength().
    std::unique_ptr<IBuffer> Allocate(int Size) override;
};
