#include "effects/backgrounds/elements/locussteps.h"

#include <algorithm>

int TLocusSteps::PartsFor(int ADelta)
{
    if (ADelta > MaxForward)
        return (ADelta + MaxForward - 1) / MaxForward;
    if (ADelta < MaxBackward)
        return (-ADelta - MaxBackward - 1) / -MaxBackward;
    return 1;
}

int TLocusSteps::Append(TLocusParaList& ASteps, int AIconIndex, int ADeltaX, int ADeltaY, int AFlag, int ACount)
{
    int Added = 0;
    // A slide longer than the count field: whole slides of the same offsets first.
    if (AFlag == 0) {
        while (ACount > MaxCount) {
            LOCUSPARADCB Slide = LOCUSPARADCB::Create(AIconIndex);
            Slide.DeltaX = qint8(std::clamp(ADeltaX, MaxBackward, MaxForward));
            Slide.DeltaY = qint8(std::clamp(ADeltaY, MaxBackward, MaxForward));
            Slide.Count = qint16(MaxCount);
            ASteps.append(Slide);
            ACount -= MaxCount;
            ++Added;
        }
    }
    const int Parts = std::max(PartsFor(ADeltaX), PartsFor(ADeltaY));
    for (int K = 0; K < Parts; ++K) {
        const bool Last = K == Parts - 1;
        // Every part shows what the element shows after the move, so the
        // frames in between never fall back to another picture.
        LOCUSPARADCB Step = LOCUSPARADCB::Create(AIconIndex);
        Step.Flag = quint8(AFlag);
        // Nearly equal parts whose sum is the whole move.
        Step.DeltaX = qint8((ADeltaX * (K + 1)) / Parts - (ADeltaX * K) / Parts);
        Step.DeltaY = qint8((ADeltaY * (K + 1)) / Parts - (ADeltaY * K) / Parts);
        if (Last)
            Step.Count = qint16(std::clamp(ACount, 0, MaxCount));
        ASteps.append(Step);
        ++Added;
    }
    return Added;
}
