// The program's one source of random numbers for colours and effects. It
// draws from the process-wide generator unless a fixed sequence is pinned
// (tests pin one so that random colours and effect choices repeat).
//
// Threads: safe from any thread; draws are serialised.
#pragma once

#include <QtGlobal>

class TLedRandom
{
public:
    // A uniform integer in 0 .. ARange - 1; 0 when ARange is 0.
    static quint32 Bounded(quint32 ARange);

    // While a pin lives every draw comes from a generator seeded with ASeed,
    // so the same seed gives the same draws; the destructor restores the
    // generator that was in force before. Pins nest.
    class TPin
    {
    public:
        explicit TPin(quint32 ASeed);
        ~TPin();
        TPin(const TPin&) = delete;
        TPin& operator=(const TPin&) = delete;

    private:
        void* FPrevious;
    };
};
