/*
 * Every draw and every pin change takes one function-local mutex, which also guards the pinned
 * generator pointer. A pin swaps in a seeded generator, and its destructor deletes it and puts
 * back the one it replaced.
 */
#include "common/core/ledrandom.h"

#include <QRandomGenerator>
#include <mutex>

namespace {

std::mutex& Lock()
{
    static std::mutex Mutex;
    return Mutex;
}

// The pinned generator in force; null: the process-wide one.
QRandomGenerator*& Pinned()
{
    static QRandomGenerator* Generator = nullptr;
    return Generator;
}

} // namespace

quint32 TLedRandom::Bounded(quint32 ARange)
{
    // A zero range returns 0 before locking and without touching any generator.
    if (ARange == 0)
        return 0;
    std::lock_guard Guard(Lock());
    QRandomGenerator* Generator = Pinned();
    return Generator ? Generator->bounded(ARange) : QRandomGenerator::global()->bounded(ARange);
}

TLedRandom::TPin::TPin(quint32 ASeed)
{
    std::lock_guard Guard(Lock());
    FPrevious = Pinned();
    // The replaced pointer is kept in the pin, so pins must end in reverse order of creation for
    // each destructor to restore the right generator.
    Pinned() = new QRandomGenerator(ASeed);
}

TLedRandom::TPin::~TPin()
{
    std::lock_guard Guard(Lock());
    delete Pinned();
    Pinned() = static_cast<QRandomGenerator*>(FPrevious);
}
