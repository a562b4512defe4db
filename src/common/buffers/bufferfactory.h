// Where every byte buffer of the program comes from, and the two length
// limits of the card side.
#pragma once

#include "common/buffers/ibuffer.h"
#include "common/buffers/ibufferallocator.h"

#include <memory>

class BufferFactory
{
public:
    BufferFactory() = delete;

    // A new DefaultBufferAllocator; the caller owns it.
    static std::unique_ptr<IBufferAllocator> GetAllocator();
    // A new buffer of at least Size bytes from a DefaultBufferAllocator; the
    // caller owns it. Raises as DefaultBufferAllocator::Allocate does.
    static std::unique_ptr<IBuffer> Allocate(int Size);

    // The largest buffer (bytes) that a card file or a card frame may use.
    static constexpr int GetMaxBufferLength() { return 51200000; }
    // The length (bytes) of the array each UDP datagram is received into.
    static constexpr int GetUdpBufferLength() { return 10240; }
};
