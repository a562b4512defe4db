// What the send dialog shows of a content upload: the percentage of the
// current file and the time left for it, from the rate measured so far
// (bytes acknowledged per second since the upload began). Before a rate can
// be measured the link's nominal rate (baud / 8) stands in.
#pragma once

#include <QtGlobal>

class TSendProgress
{
public:
    // ANominalBytesPerSecond: the stand-in rate (at least 1 is used).
    explicit TSendProgress(int ANominalBytesPerSecond = 57600 / 8);

    // One acknowledged packet: ADone of ACount packets of the current file
    // acknowledged, ABytesLeft of it still to go, AElapsedMs since the upload
    // began.
    void Update(int ADone, int ACount, int ABytesLeft, qint64 AElapsedMs);

    // 0..100; a value beyond 100 shows as 0.
    int Percent() const { return FPercent; }
    // Whole seconds left for the current file, at least 0.
    int SecondsLeft() const { return FSecondsLeft; }
    qint64 AcknowledgedBytes() const { return FAcknowledged; }

private:
    int FNominal;
    int FPercent = 0;
    int FSecondsLeft = 0;
    int FLastDone = 0;
    int FLastLeft = 0;
    qint64 FAcknowledged = 0;
};
