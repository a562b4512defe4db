#include "card/send/sendprogress.h"

#include <algorithm>

TSendProgress::TSendProgress(int ANominalBytesPerSecond) : FNominal(std::max(ANominalBytesPerSecond, 1)) {}

void TSendProgress::Update(int ADone, int ACount, int ABytesLeft, qint64 AElapsedMs)
{
    const double Ratio = ACount > 0 ? double(ADone) / double(ACount) * 100.0 : 0.0;
    FPercent = int(Ratio);
    if (FPercent > 100 || FPercent < 0)
        FPercent = 0;

    // Within one file the bytes left shrink by what the card acknowledged.
    // The first packet of each file is not counted (its size is not
    // reported), which errs towards a longer estimate.
    if (ADone > FLastDone && ADone > 1)
        FAcknowledged += std::max(FLastLeft - ABytesLeft, 0);
    FLastDone = ADone;
    FLastLeft = ABytesLeft;

    const double Rate = (FAcknowledged > 0 && AElapsedMs > 0) ? double(FAcknowledged) * 1000.0 / double(AElapsedMs)
                                                               : double(FNominal);
    FSecondsLeft = std::max(int(double(std::max(ABytesLeft, 0)) / Rate), 0);
}
