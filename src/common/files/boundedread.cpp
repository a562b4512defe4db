/*
 * Reads a device to its end, stopping one byte past a limit, and grows the buffer only as data
 * arrives instead of reserving the whole limit first.
 */
#include "common/files/boundedread.h"

#include <QIODevice>

#include <algorithm>

QByteArray TBoundedRead::ReadAtMost(QIODevice& ADevice, qint64 ALimit)
{
    // A negative limit counts as zero, so Wanted is at least 1; with ALimit 100, reading stops
    // after 101 bytes.
    const qint64 Wanted = std::max<qint64>(ALimit, 0) + 1;
    QByteArray Data;
    while (Data.size() < Wanted) {
        // One byte past the remaining size shows at once that a file grew.
        const qint64 Remaining = ADevice.isSequential() ? 0 : ADevice.size() - ADevice.pos();
        const qint64 Step = std::min(Wanted - Data.size(), std::max(Remaining + 1, StepBytes));
        const qsizetype Before = Data.size();
        Data.resize(Before + Step);
        const qint64 Got = ADevice.read(Data.data() + Before, Step);
        // Trims the unused tail; a failed read (-1) adds nothing and ends the loop.
        Data.resize(Before + std::max<qint64>(Got, 0));
        if (Got <= 0)
            break;
    }
    return Data;
}
