// How one build of card files is made. A value handed down the build (never
// a process-wide switch), so two builds never disturb each other.
#pragma once

#include "common/colour/colorfilter.h"
#include "common/core/ledexception.h"

#include <atomic>
#include <functional>
#include <optional>

struct TBinaryFileBuildOptions
{
    // The files go to a USB disk: the content container builds each of its
    // files in both word orders.
    bool ForUsbDisk = false;
    // Dot words are written most significant byte first (the card model
    // decides); records, counts and offsets stay little-endian.
    bool BigEndianWords = false;
    // The colour filter the content is rendered with; none: the screen's own
    // (TMonitorInfo::ColorFilterSettings, taken when the content container
    // starts its build, then handed down as this value), never the shared
    // filter another screen set.
    std::optional<TColorFilterSettings> ColorFilter;
};

// A build that was stopped through its TBuildWatch.
class EBuildCancelled : public ELedException
{
public:
    EBuildCancelled() : ELedException(QStringLiteral("The build was cancelled.")) {}
};

// How the one who started a content build follows and stops it: the build
// reports and looks at the flag after each program and each region, on the
// thread that builds.
struct TBuildWatch
{
    // Set from any thread to stop the build; null: it cannot be stopped.
    const std::atomic<bool>* Cancelled = nullptr;
    // ADone of ACount programs and regions are built; empty: not reported.
    std::function<void(int ADone, int ACount)> Progress;

    // Progress (when set), then raises EBuildCancelled when the flag is set.
    void Step(int ADone, int ACount) const
    {
        if (Progress)
            Progress(ADone, ACount);
        ThrowIfCancelled();
    }
    void ThrowIfCancelled() const
    {
        if (Cancelled && Cancelled->load())
            throw EBuildCancelled();
    }
};
