#include "render/datastructbinarywriter.h"

#include "common/bufferexceptions.h"
#include "common/ibuffer.h"

void DataStructBinaryWriter::WriteRectangle(IBuffer& ABuffer, const RECTANGULARPARADCB& ARect)
{
    constexpr int RecordSize = 8;
    // Checked first so that a short buffer never gets half a record.
    if (ABuffer.Capacity() - ABuffer.Position() < RecordSize)
        throw ELedException(BufferMessages::Range());
    ABuffer.PutInt16(ARect.X);
    ABuffer.PutInt16(ARect.Y);
    ABuffer.PutInt16(ARect.Width);
    ABuffer.PutInt16(ARect.Height);
}
