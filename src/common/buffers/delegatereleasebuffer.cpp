/*
 * The parent's storage is checked before the base constructor takes its reference, so a released
 * parent raises BufferReleasedException rather than producing a view on null storage.
 */
#include "common/buffers/delegatereleasebuffer.h"

#include "common/buffers/bufferexceptions.h"

namespace {

const TBufferStorage& ParentStorage(const TBufferStorage& Data, bool Released)
{
    if (Released || !Data)
        throw BufferReleasedException();
    return Data;
}

} // namespace

DelegateReleaseBuffer::DelegateReleaseBuffer(const ByteArrayBuffer& AParent, int AOffset, int ACapacity)
    : ByteArrayBuffer(ParentStorage(AParent.FData, AParent.Released()), AOffset, ACapacity), FParent(&AParent)
{
}
