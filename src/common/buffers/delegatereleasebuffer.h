// A view on another buffer's storage, made by Duplicate and Slice. It holds
// its own reference to the storage, so it stays usable after its parent is
// freed or released.
#pragma once

#include "common/buffers/bytearraybuffer.h"

class DelegateReleaseBuffer : public ByteArrayBuffer
{
public:
    // The window [AOffset, AOffset + ACapacity) of AParent's storage (absolute
    // indexes). A window outside the storage raises the range message, a
    // released parent BufferReleasedException.
    DelegateReleaseBuffer(const ByteArrayBuffer& AParent, int AOffset, int ACapacity);

    QString ClassName() const override { return QStringLiteral("DelegateReleaseBuffer"); }

    // The buffer this view was made from; not owned, and not valid once that
    // buffer has been freed: compare it, do not use it then.
    const ByteArrayBuffer* Parent() const { return FParent; }

private:
    const ByteArrayBuffer* FParent;
};
