/*
 * Exposes at most the first Limit bytes of a seekable source as a read-only device. Reads go
 * through to the source at this device's own position.
 */
#include "common/files/boundeddevice.h"

#include <algorithm>

// The size is fixed here as the smaller of the source size and the limit, with negative values
// clamped to 0.
TBoundedDevice::TBoundedDevice(QIODevice& ASource, qint64 ALimit)
    : FSource(ASource), FSize(std::clamp<qint64>(ASource.size(), 0, std::max<qint64>(ALimit, 0)))
{
}

bool TBoundedDevice::open(OpenMode AMode)
{
    // Only ReadOnly, optionally with Unbuffered, is accepted, and only on a readable,
    // non-sequential source.
    if ((AMode & ~(QIODevice::Unbuffered | QIODevice::ReadOnly)) != QIODevice::NotOpen ||
        !(AMode & QIODevice::ReadOnly) || !FSource.isReadable() || FSource.isSequential())
        return false;
    return QIODevice::open(AMode);
}

qint64 TBoundedDevice::readData(char* AData, qint64 AMaxSize)
{
    const qint64 Count = std::min(AMaxSize, FSize - pos());
    if (Count <= 0)
        return 0;
    // The source is seeked whenever its position differs from this device's.
    if (FSource.pos() != pos() && !FSource.seek(pos()))
        return -1;
    return FSource.read(AData, Count);
}

qint64 TBoundedDevice::writeData(const char*, qint64)
{
    // Writes always fail.
    return -1;
}
