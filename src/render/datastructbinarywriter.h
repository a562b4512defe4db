// Writes the card's fixed-size records into a card-file buffer at its current
// position, advancing it. The card files switch their buffers to
// little-endian, so every 16- and 32-bit field lands least significant byte
// first. A buffer too small for the record raises the buffer's range error
// and is left as it was.
#pragma once

#include "render/rectangularparadcb.h"

class IBuffer;

class DataStructBinaryWriter
{
public:
    DataStructBinaryWriter() = delete;

    // X, Y, Width, Height as 16-bit values (8 bytes).
    static void WriteRectangle(IBuffer& ABuffer, const RECTANGULARPARADCB& ARect);
};
