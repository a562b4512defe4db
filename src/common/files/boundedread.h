// Reading a whole file or device that must not exceed a size limit, without
// setting aside the limit's worth of memory first. QIODevice::read(Limit)
// allocates Limit bytes before it reads one: a 4 MB limit costs every small
// settings file a 4 MB buffer, and freeing such a block makes the allocator
// keep later large blocks for the rest of the run.
#pragma once

#include <QByteArray>

class QIODevice;

class TBoundedRead
{
public:
    TBoundedRead() = delete;

    // Reads ADevice from its position to its end, but never more than
    // ALimit + 1 bytes: a result longer than ALimit tells the caller that
    // the source is too large. Memory grows with what is read, in steps of
    // the device's remaining size (when it has one) or of StepBytes.
    static QByteArray ReadAtMost(QIODevice& ADevice, qint64 ALimit);

    static constexpr qint64 StepBytes = 64 * 1024;
};
